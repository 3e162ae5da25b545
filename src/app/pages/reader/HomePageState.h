#pragma once
// The state of the reader page: its start-up (to an initial verse or the last reading position), the
// chapter it shows (or why it shows none), the chapter swipe, the chrome flags driven by scrolling and
// full-screen reading, the verse tap with its double tap, pause and resume, and the split-view and
// history actions of its bars. All reading data lives in MainProvider; the page only asks it.
//
// The shown chapter is worked out again whenever MainProvider notifies; the chapter shown (or the
// version showing it) changing is what puts it first in the reading history.
//
// "lastScrollPosition" keeps the offset of the chapter list: stored when a scroll ends, on pause, when
// the page goes away and, with the new chapter's offset, when the chapter changes.

#include "models/Verse.h"
#include "utils/PageController.h"
#include "utils/ScrollController.h"
#include "utils/VerseNavigation.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;
class TourController;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("widgets/tour/TourController.h")

class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QVariant initialVerse READ initialVerseValue WRITE setInitialVerse NOTIFY changed)
    Q_PROPERTY(bool startTour READ startTour WRITE setStartTour NOTIFY changed)
    // Read from the appearance settings and the window by the view.
    Q_PROPERTY(bool fullScreenReading READ fullScreenReading WRITE setFullScreenReading NOTIFY changed)
    Q_PROPERTY(bool desktopLayout READ desktopLayout WRITE setDesktopLayout NOTIFY changed)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int navIndex READ navIndex NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY changed)
    Q_PROPERTY(bool headerExpanded READ headerExpanded NOTIFY changed)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY changed)
    Q_PROPERTY(bool isLoadingChapter READ isLoadingChapter NOTIFY changed)
    Q_PROPERTY(int body READ bodyValue NOTIFY changed) // a Body value
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString shownChapterKey READ shownChapterKey NOTIFY chapterChanged)
    Q_PROPERTY(QString shownVersion READ shownVersion NOTIFY chapterChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    // The back action has something of the page's own to close (handleBack).
    Q_PROPERTY(bool hasBackAction READ hasBackAction NOTIFY changed)
    // The scroll position of the shown chapter's list.
    Q_PROPERTY(ScrollController *shownController READ shownScrollController NOTIFY chapterChanged)
    // The interactive tour this page started (none before it asked for one); while it is active the
    // reader's controls carry their tour keys and the tour lies over the page.
    Q_PROPERTY(TourController *tourController READ tourController NOTIFY changed)
    Q_PROPERTY(bool tourActive READ tourActive NOTIFY changed)
    // The page asked for the tour and it has not ended yet (it shows after the next frame): the
    // reader's prompts wait meanwhile.
    Q_PROPERTY(bool tourPending READ tourPending NOTIFY changed)
    // The reader's page controller (the version sheet switches the reader through it).
    Q_PROPERTY(PageController *pageController READ pageController CONSTANT)

public:
    // What the reading area shows: a progress indicator, the empty text, the chapter, the split view.
    enum Body { Loading, Empty, Chapter, Split };
    Q_ENUM(Body)
    enum class Lifecycle { Resumed, Inactive, Paused };

    static constexpr double swipeMinVelocity = 350;
    static constexpr double swipeDominance = 1.5;
    static constexpr qint64 doubleTapMs = 300;
    static inline const QString scrollPositionKey = QStringLiteral("lastScrollPosition");

    explicit HomePageState(QObject *parent = nullptr);
    ~HomePageState() override;

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    const std::optional<Verse> &initialVerse() const { return m_initialVerse; }
    QVariant initialVerseValue() const;
    void setInitialVerse(const QVariant &verse);
    void setInitialVerse(const std::optional<Verse> &verse);
    bool startTour() const { return m_startTour; }
    void setStartTour(bool start);
    bool fullScreenReading() const { return m_fullScreenReading; }
    void setFullScreenReading(bool enabled);
    bool desktopLayout() const { return m_desktopLayout; }
    void setDesktopLayout(bool enabled);
    PageController *pageController() { return &m_pageController; }

    bool isLoading() const { return m_isLoading; }
    int navIndex() const { return m_navIndex; }
    double fontSize() const { return m_fontSize; }
    bool chromeVisible() const { return m_chromeVisible; }
    bool headerExpanded() const { return m_headerExpanded; }
    bool isFullScreen() const { return m_isFullScreen; }
    bool isLoadingChapter() const { return m_isLoadingChapter; }
    Body body() const { return m_body; }
    int bodyValue() const { return int(m_body); }
    static QString emptyText();
    const QString &shownChapterKey() const { return m_shownKey; }
    const QString &shownVersion() const { return m_shownVersion; }
    const QList<Verse> &shownVerses() const { return m_shownVerses; }
    const QString &failureText() const { return m_failureText; }
    bool hasBackAction() const;
    ScrollController *shownScrollController() const;
    bool tourRequested() const { return m_tourRequested; }
    TourController *tourController() const { return m_tourController; }
    bool tourActive() const;
    bool tourPending() const { return m_tourRequested && (!m_tourController || tourActive()); }
    int streakChecksStarted() const { return m_streakChecks; }
    int bookLoadsStarted() const { return m_bookLoads; }

    // The start-up chain; the view starts it once it has set the fields. Never fails outward: a failure
    // shows "Failed to initialize app: …". Loading ends once, either way.
    Q_INVOKABLE void start();
    QCoro::Task<> initializeApp();

    // Previous or next chapter (the swipe, the chapter buttons, Left and Right): clears the selection.
    Q_INVOKABLE void navigate(bool next);
    QCoro::Task<> navigateAndWait(bool next);

    // Pointers and horizontal drags on the single view.
    Q_INVOKABLE void pointerDown();
    Q_INVOKABLE void pointerUp();
    Q_INVOKABLE void dragStarted();
    Q_INVOKABLE void dragUpdated(double dx, double dy);
    // velocity: along the drag's axis, logical pixels per second (0 when none). True when it swiped.
    Q_INVOKABLE bool dragEnded(double velocity);
    // Whether a drag ending at that velocity with that movement is a chapter swipe.
    static bool isChapterSwipe(double velocity, double dx, double dy);

    // Vertical scrolling of the chapter list.
    Q_INVOKABLE void scrollStarted();
    Q_INVOKABLE void scrollEnded(double offset);
    // delta: positive while scrolling down; outOfRange: the position is in the overscroll area.
    Q_INVOKABLE void scrollUpdated(double delta, double offset, bool outOfRange);

    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void restoreChrome();
    // A tap on the verse at that row of the shown chapter.
    Q_INVOKABLE void tapVerse(int row);
    Q_INVOKABLE void handleVerseTap(const Verse &verse, int globalIndex);
    // The page's back action; false when it had nothing of its own to close.
    Q_INVOKABLE bool handleBack();

    // The window: shown (not hidden, not minimised) and active.
    Q_INVOKABLE void setWindowState(bool shown, bool active);
    void didChangeAppLifecycleState(Lifecycle state);

    // Stores the shown chapter list's offset as "lastScrollPosition".
    Q_INVOKABLE void storeScrollPosition();

    // Split view off, or the version sheet for the second version.
    Q_INVOKABLE void toggleSplitView();
    // The version chosen in that sheet: loaded, then split view on with it.
    Q_INVOKABLE void chooseSecondVersion(const QString &versionId);
    // Clears the selection and asks for the history sheet with the selected version's history.
    Q_INVOKABLE void showHistorySheet();
    Q_INVOKABLE void showVersionSheet();
    Q_INVOKABLE void showSearchPage();
    // Clears the selection and asks for the books panel.
    Q_INVOKABLE void showBooksPage();
    // The books panel opens on the book and chapter last chosen there, else on the current verse's
    // ("" and 0 without one).
    Q_INVOKABLE QString booksPanelBook() const;
    Q_INVOKABLE int booksPanelChapter() const;
    // A chapter chosen in the books panel: kept for the panel, and the reader goes there when the
    // version has it.
    Q_INVOKABLE void chooseChapter(const QString &book, int chapter);

signals:
    void changed();
    // The chapter shown (its key, version or verses) changed.
    void chapterChanged();
    void loadingFinished();
    // The view shows a version sheet: the reader's own when the title is empty, else the sheet with
    // that title, the id shown as selected and the one to leave out.
    void versionSheetRequested(const QString &title, const QString &selectedId, const QString &otherId);
    void historySheetRequested(const QStringList &history);
    void searchRequested();
    void booksRequested();

private:
    QCoro::Task<> loadPreferences();
    QCoro::Task<> setupProviders();
    void loadInitialData();
    void initializeData();
    void loadLastPosition();
    void navigateToInitialVerse(const Verse &verse);
    void checkAndUpdateStreak();
    // Asks once for the first-run tour when the page was built with startTour: stores
    // "has_seen_tutorial" (written before the tour shows), shows the Bible tab, and after the next
    // frame starts a tour of its own.
    void maybeStartTour();
    void tourChanged();
    void handleError(const QString &error);
    // Works out what the reading area shows; a load of the chapter's book that failed is started
    // again unless retryFailedLoad is false (the refresh right after that failure).
    void refreshBody(bool retryFailedLoad = true);
    void workOutBody(bool retryFailedLoad);
    void ensureChapterLoaded(const QString &chapterKey);
    void setChrome(bool visible, bool expanded, bool fullScreen);

    QPointer<MainProvider> m_provider;
    QString m_booksPanelBook;
    int m_booksPanelChapter = -1;
    std::optional<Verse> m_initialVerse;
    bool m_startTour = false;
    bool m_fullScreenReading = false;
    bool m_desktopLayout = false;
    PageController m_pageController;

    bool m_started = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    QString m_storedLastBook;
    int m_storedLastChapter = 1;
    std::optional<qint64> m_storedIndex;
    bool m_isLoading = true;
    int m_navIndex = 1;
    double m_fontSize = 16.0;
    bool m_tourRequested = false;
    TourController *m_tourController = nullptr; // a child of the page
    bool m_chromeVisible = true;
    bool m_headerExpanded = true;
    bool m_isFullScreen = false;
    int m_pointerCount = 0;
    double m_swipeDx = 0;
    double m_swipeDy = 0;
    ReadingScrollIntent m_scrollIntent;
    bool m_isLoadingChapter = false;
    std::optional<qint64> m_lastVerseTapMs;
    Lifecycle m_lifecycle = Lifecycle::Resumed;
    int m_streakChecks = 0;
    int m_bookLoads = 0;

    Body m_body = Loading;
    QString m_shownKey;
    QString m_shownVersion;
    int m_shownIndex = -1;
    QList<Verse> m_shownVerses;
    QString m_failedBook; // "version|book" of the last load that failed, until the next rebuild
    QString m_failureText;
};
