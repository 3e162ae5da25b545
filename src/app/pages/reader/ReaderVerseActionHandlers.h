#pragma once
// The reader page's handlers of the verse actions, one set for the selection toolbar, its More sheet
// and the chapter views: copy (the platform clipboard, "3 verses copied", the selection kept), share
// (ShareService, the selection cleared), highlight and remove highlight, tags, memorize, the checks of
// report and community, the inline cross references of a verse (offering the database download when it
// is missing, and a new download when it cannot be opened) and the jump to a study verse key.
//
// Actions whose views come with other screens stop at what they hand over (the label, the passages,
// the verse card's text); the page opens the view. Every step after a wait checks that the page is
// still shown.

#include "models/Verse.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ChapterModel;
class MainProvider;
class PageController;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("utils/PageController.h")
Q_MOC_INCLUDE("widgets/reader/ChapterModel.h")

class ReaderVerseActionHandlers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    // The page: shown while the handlers may touch it; the download dialog opens over its window.
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(PageController *pageController READ pageController WRITE setPageController NOTIFY changed)
    // The verses that have cross references (the chapter views' marks); empty until read.
    Q_PROPERTY(int crossReferenceKeyCount READ crossReferenceKeyCount NOTIFY crossReferenceKeysChanged)
    // The cross-reference database is there but could not be opened: the page offers a new download.
    Q_PROPERTY(bool crossReferencesUnusable READ crossReferencesUnusable NOTIFY changed)

public:
    static constexpr int noCrossReferencesMs = 2000;
    static constexpr int messageMs = 4000;

    explicit ReaderVerseActionHandlers(QObject *parent = nullptr);

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);
    PageController *pageController() const { return m_pageController; }
    void setPageController(PageController *controller);
    int crossReferenceKeyCount() const { return int(m_crossReferenceKeys.size()); }
    bool crossReferencesUnusable() const { return m_unusable; }

    Q_INVOKABLE bool hasSelection() const;
    Q_INVOKABLE int selectionSize() const;

    // Copy: the formatted selection on the clipboard, "Verse copied" / "3 verses copied"; selection kept.
    Q_INVOKABLE void copySelectedVerses();
    // Share as text: ShareService, then the selection is cleared at once.
    Q_INVOKABLE void shareSelectedVerses();
    // Marks every selected verse with the palette colour at the position, then clears the selection.
    Q_INVOKABLE void highlight(int position);
    // Unmarks every selected verse, then clears the selection.
    Q_INVOKABLE void removeHighlight();
    // "Add tag": the key whose tags the dialog starts from ("" without a selection), and its answer.
    Q_INVOKABLE QString tagSelectorKey() const;
    Q_INVOKABLE void applyTags(const QStringList &tags);
    // "Report": the verse to report ({book, chapter, verse, verseEnd, text}) when the selection is
    // consecutive verses of one chapter; otherwise the refusal is shown and the map is empty.
    Q_INVOKABLE QVariantMap reportedVerse() const;
    // "Community": the passage to post, or the refusal shown and an empty map.
    Q_INVOKABLE QVariantMap communityPassage() const;
    // "Image": {text, reference} of the verse card; empty without a selection.
    Q_INVOKABLE QVariantMap verseCard() const;
    // The first selected verse ({book, chapter, verse, verseEnd, text, key}), for the note dialog,
    // Strong's and the commentary; empty without a selection.
    Q_INVOKABLE QVariantMap firstSelectedVerse() const;
    // The selection as given to the comparison and the assistant.
    Q_INVOKABLE QVariantList selectedVerses() const;
    // "Ask": the label and the related passages; aiChatPrepared follows (while the page is shown).
    Q_INVOKABLE void prepareAiChat();
    Q_INVOKABLE void clearSelection();

    // The cross references of a verse of a chapter view: shown under it, hidden when shown already.
    Q_INVOKABLE void showCrossReferences(const QVariant &verse, int globalIndex);
    QCoro::Task<> showCrossReferencesFor(Verse verse, int globalIndex);
    // The database could not be opened: it is set aside and downloaded again, then the verse retried.
    Q_INVOKABLE void downloadCrossReferencesAgain();
    // Reads the verses that have cross references; with none and no database on the device, fetches the
    // database in the background first.
    Q_INVOKABLE void loadCrossReferenceKeys();
    QCoro::Task<> reloadCrossReferenceKeys();
    QCoro::Task<> loadCrossReferenceKeysAtStart();
    // Hands the marks to a chapter view's model.
    Q_INVOKABLE void applyCrossReferenceKeys(ChapterModel *model) const;
    // A card's or a study tool's jump: the verse a study verse key names (a range at its first verse).
    Q_INVOKABLE void navigateToVerse(const QString &studyKey);

    // Whether the selected verses are consecutive verses of one chapter (a range counting to its end),
    // checked on a copy sorted by book name, chapter and verse.
    static bool isConsecutive(const QList<Verse> &selection);
    // The verse a report covers: one verse as it is; several as one with their lines.
    static Verse reportVerse(const QList<Verse> &selection);

signals:
    void changed();
    void crossReferenceKeysChanged();
    // The assistant's label ("Genesis 1:1–3") and passages ([{reference, text}]).
    void aiChatPrepared(const QString &label, const QVariantList &passages, const QVariantList &verses);
    // The cross references were read (a block shown or hidden) or nothing was found: for tests.
    void crossReferencesHandled();

private:
    bool pageShown() const;
    QString versionLanguage() const;
    QCoro::Task<> prepareAiChatTask();
    QCoro::Task<> downloadAgainTask();
    void setUnusable(bool unusable);

    QPointer<MainProvider> m_provider;
    QPointer<QQuickItem> m_page;
    QPointer<PageController> m_pageController;
    QSet<QString> m_crossReferenceKeys;
    bool m_unusable = false;
    std::optional<std::pair<Verse, int>> m_retryVerse; // the verse whose lookup found the file unusable
};
