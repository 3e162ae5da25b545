#pragma once
// The state of the reader's split view: the current chapter in the selected version (primary pane)
// beside the same chapter in a second version (secondary pane), found through the book-name mapping;
// the splitter's ratio and lock; the proportional scroll synchronisation of the two panes; the
// chapter swipe; and the version sheets of the panes.
//
// Synchronisation: a position change of one pane's scroll controller queues a sync that, at most once
// per frame (the next turn of the event loop), moves the other pane to the same relative position.
// While the user drags one pane, only that pane leads. The follower's own change is ignored.

#include "models/Verse.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;
class ScrollController;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("utils/ScrollController.h")

class SplitViewWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString primaryVersion READ primaryVersion NOTIFY changed)
    Q_PROPERTY(QString secondaryVersion READ secondaryVersion NOTIFY changed)
    Q_PROPERTY(bool isVerticalSplit READ isVerticalSplit NOTIFY changed)
    Q_PROPERTY(QString primaryChapterKey READ primaryChapterKey NOTIFY panesChanged)
    Q_PROPERTY(QString secondaryChapterKey READ secondaryChapterKey NOTIFY panesChanged)
    Q_PROPERTY(double splitRatio READ splitRatio NOTIFY changed)
    Q_PROPERTY(bool splitterMovable READ splitterMovable NOTIFY changed)
    Q_PROPERTY(ScrollController *primaryController READ primaryController NOTIFY panesChanged)
    Q_PROPERTY(ScrollController *secondaryController READ secondaryController NOTIFY panesChanged)

public:
    enum Pane { Primary, Secondary };
    Q_ENUM(Pane)

    static constexpr double minRatio = 0.15;
    static constexpr double maxRatio = 0.85;

    explicit SplitViewWidgetState(QObject *parent = nullptr);
    ~SplitViewWidgetState() override;

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    QString primaryVersion() const;
    QString secondaryVersion() const;
    bool isVerticalSplit() const;
    const QString &primaryChapterKey() const { return m_primaryKey; }
    const QString &secondaryChapterKey() const { return m_secondaryKey; }
    const QList<Verse> &primaryVerses() const { return m_primaryVerses; }
    const QList<Verse> &secondaryVerses() const { return m_secondaryVerses; }
    double splitRatio() const { return m_splitRatio; }
    bool splitterMovable() const { return m_splitterMovable; }
    ScrollController *primaryController() const { return m_controllers[Primary]; }
    ScrollController *secondaryController() const { return m_controllers[Secondary]; }

    // The target offset that puts the target list at the source list's relative position.
    static double syncedScrollOffset(double sourceMax, double sourceMin, double sourceOffset, double targetMax,
                                     double targetMin);
    // The chapter key of the secondary version for the primary pane's book and chapter.
    static QString secondaryChapterKeyFor(const MainProvider &provider, const QString &secondaryVersion,
                                          const QString &book, int chapter);
    // The language of a version: its manifest entry's, else the first listed version's, else "en".
    static QString versionLanguage(const MainProvider &provider, const QString &versionId);

    // The splitter.
    Q_INVOKABLE void toggleSplitterLock();
    // A drag on the control bar by delta along the split axis, of the available extent.
    Q_INVOKABLE void dragSplitter(double delta, double extent);
    Q_INVOKABLE void toggleOrientation();

    // A scroll of the pane began or went on under the user's drag; a scroll of it ended.
    Q_INVOKABLE void paneDragged(int pane);
    Q_INVOKABLE void paneScrollEnded(int pane);
    // Moves the follower now, when a sync is pending (the frame callback; tests call it).
    Q_INVOKABLE void flushScrollSync();
    bool isSyncPending() const { return m_pendingPane.has_value(); }

    // The chapter swipe over the split view.
    Q_INVOKABLE void dragStarted();
    Q_INVOKABLE void dragUpdated(double dx, double dy);
    Q_INVOKABLE bool dragEnded(double velocity);

    // The version sheet of a pane, and the version chosen in it.
    Q_INVOKABLE void showVersionSheet(int pane);
    Q_INVOKABLE void choosePaneVersion(int pane, const QString &versionId);

signals:
    void changed();
    // A pane's chapter, verses or scroll controller changed.
    void panesChanged();
    void versionSheetRequested(int pane, const QString &title, const QString &selectedId, const QString &otherId);

private:
    void refresh();
    void bindScrollControllers();
    void removeScrollSync();
    void onPaneScroll(Pane pane);
    void queueSync(Pane pane);

    QPointer<MainProvider> m_provider;
    QString m_primaryKey;
    QString m_secondaryKey;
    QString m_primaryHistoryId;   // "version|key" last added to the history, per pane
    QString m_secondaryHistoryId;
    QList<Verse> m_primaryVerses;
    QList<Verse> m_secondaryVerses;
    double m_splitRatio = 0.5;
    bool m_splitterMovable = false;

    QPointer<ScrollController> m_controllers[2];
    QString m_bindingKey;
    std::optional<Pane> m_pendingPane;
    std::optional<Pane> m_dragLeadPane;
    double m_pendingOffset = 0;
    bool m_syncScheduled = false;
    bool m_applyingSync = false;
    double m_swipeDx = 0;
    double m_swipeDy = 0;
    QString m_layoutId; // versions and orientation last announced
};
