/*
 * Takes the reader page from start() through preferences, provider set-up and the move to a first
 * chapter, then keeps its body in step with the provider. Provider notifications arrive in
 * refreshBody(), which has workOutBody() choose what the reading area shows and emits only when
 * the outcome differs. When the chapter's verses are missing, workOutBody() calls
 * ensureChapterLoaded(), whose coroutine comes back through refreshBody() once the fetch ends.
 * While m_isLoading is set the body stays at Loading, so no chapter is shown, recorded or stored
 * before start-up ends. The provider has to be set before start(), which runs its chain only once
 * and ends in the failure message without one.
 */
#include "pages/reader/HomePageState.h"

#include "l10n/AppMessages.h"
#include "models/ChapterKey.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "platform/WakeLock.h"
#include "providers/ColorProvider.h"
#include "providers/MainProvider.h"
#include "providers/VersionSwitch.h"
#include "providers/NavigationService.h"
#include "services/ReadLastIndex.h"
#include "services/StreakService.h"
#include "services/SyncService.h"
#include "utils/BookNameMapping.h"
#include "utils/FrameScheduler.h"
#include "widgets/common/MessageHost.h"
#include "widgets/tour/TourController.h"
#include "widgets/tour/TourKeys.h"

#include <algorithm>
#include <cmath>

namespace {
const Logger &homePageLog()
{
    static const Logger logger(QStringLiteral("HomePage"));
    return logger;
}

namespace homeKey {
// These names tie the page to values already on disk: under a changed name the old value is no
// longer found and loadPreferences() falls back to its defaults.
const QString fontSize = QStringLiteral("fontSize");
const QString selectedVersion = QStringLiteral("selectedVersion");
const QString lastBook = QStringLiteral("lastBook");
const QString lastChapter = QStringLiteral("lastChapter");
} // namespace homeKey

constexpr int failureSnackBarMs = 4000;
} // namespace

HomePageState::HomePageState(QObject *parent) : QObject(parent) {}

HomePageState::~HomePageState()
{
    // The flag is set through a static call and so outlives the page; tourChanged() can no longer
    // switch it off once the page is gone.
    TourKeys::setActive(false);
    // Before start-up has ended no chapter was shown, so there is no offset of this page to store
    // and the stored one is left as it is.
    if (!m_isLoading)
        storeScrollPosition();
}

void HomePageState::setProvider(MainProvider *provider)
{
    if (provider == m_provider)
        return;
    // Cuts every connection from the old provider to this page; otherwise a provider no longer in
    // use would still trigger refreshes.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (m_provider) {
        // A change may alter the chapter, so the body is worked out again. A selection change
        // cannot, so it is only passed on, for properties such as hasBackAction that depend on the
        // selection.
        connect(m_provider, &MainProvider::changed, this, [this] { refreshBody(); });
        connect(m_provider, &MainProvider::selectionChanged, this, &HomePageState::changed);
    }
    emit changed();
    // With a null provider this returns at once, and the body and shown chapter keep their last
    // values.
    refreshBody();
}

QVariant HomePageState::initialVerseValue() const
{
    return m_initialVerse ? QVariant::fromValue(*m_initialVerse) : QVariant();
}

void HomePageState::setInitialVerse(const QVariant &verse)
{
    // Anything that is not a Verse, null and undefined from QML included, clears the initial verse
    // instead of yielding a default-built one. Both branches are optionals, which selects the
    // other overload.
    setInitialVerse(verse.canConvert<Verse>() && !verse.isNull() ? std::optional<Verse>(verse.value<Verse>())
                                                                  : std::nullopt);
}

void HomePageState::setInitialVerse(const std::optional<Verse> &verse)
{
    m_initialVerse = verse;
    emit changed();
}

void HomePageState::setStartTour(bool start)
{
    if (!setIfChanged(m_startTour, start))
        return;
    emit changed();
    // A host that hands the flag over after the page started (the desktop workspace) still asks.
    if (m_started)
        maybeStartTour();
}

void HomePageState::setFullScreenReading(bool enabled)
{
    if (setIfChanged(m_fullScreenReading, enabled))
        emit changed();
}

void HomePageState::setDesktopLayout(bool enabled)
{
    if (setIfChanged(m_desktopLayout, enabled))
        emit changed();
}

QString HomePageState::emptyText()
{
    return AppMessages::instance().text(QStringLiteral("reader_no_verses"));
}

// ---- start-up ----

void HomePageState::start()
{
    if (m_started)
        return;
    // Set before the chain runs, so a second call does nothing even while the first is still
    // suspended.
    m_started = true;
    // The task is not awaited: it runs up to its first suspension and then control comes back
    // here, so the tour can be asked for while the preferences are still loading.
    initializeApp();
    maybeStartTour();
}

QCoro::Task<> HomePageState::initializeApp()
{
    // The page can be destroyed while a step is suspended. The guarded pointer is tested after
    // each await, before any member is touched.
    QPointer<HomePageState> self(this);
    std::optional<QString> failure;
    try {
        co_await loadPreferences();
        if (!self)
            co_return;
        co_await setupProviders();
        if (!self)
            co_return;
        loadInitialData();
    } catch (const std::exception &e) {
        // Only the text is kept here. The exception may arrive when the page is already gone, so
        // the members are left alone until self has been tested below.
        failure = AppMessages::instance().failureText(e);
    }
    if (!self)
        co_return;
    if (failure) {
        homePageLog().error(QStringLiteral("Initialization error: ") + *failure);
        handleError(*failure);
    }
    // Has to drop before refreshBody(), because workOutBody() answers Loading as long as it is
    // set. This is reached after a failure too, so the progress indicator ends either way, and
    // loadingFinished() comes when the body is already settled.
    m_isLoading = false;
    emit changed();
    refreshBody();
    emit loadingFinished();
}

QCoro::Task<> HomePageState::loadPreferences()
{
    QPointer<HomePageState> self(this);
    PreferenceStore &prefs = PreferenceStore::instance();
    m_fontSize = prefs.getNumber(homeKey::fontSize).value_or(16.0);
    if (ColorProvider *colors = ProvidedInstance<ColorProvider>::get())
        colors->setFontSize(m_fontSize);
    emit changed();

    // The stored position is read before anything below moves the reader (which saves its own).
    m_storedLastBook = prefs.getString(homeKey::lastBook).value_or(QString());
    m_storedLastChapter = int(prefs.getInt(homeKey::lastChapter).value_or(1));
    m_storedIndex = ReadLastIndex::execute();

    if (!m_provider)
        throw AppError(QStringLiteral("No reading state"));
    // A guarded copy, since the provider can be destroyed or replaced during the await. If it is
    // gone, this returns quietly and setupProviders() throws unless another has taken its place.
    QPointer<MainProvider> provider = m_provider;
    const QString version = prefs.getString(homeKey::selectedVersion).value_or(QStringLiteral("AMH"));
    co_await provider->setSelectedVersion(version);
    if (!self || !provider)
        co_return;
    provider->initialize();

    const QString genesis = (version == u"AMH" ? getBookNameInLanguage(QStringLiteral("Genesis"), QStringLiteral("am"))
                                               : QStringLiteral("Genesis"))
                          + QStringLiteral(" 1");
    const QStringList &keys = provider->chapterKeys();
    // The prefix "Genesis 1" also fits "Genesis 10", so the result is chapter 1 only because the
    // first match is taken and the keys run in chapter order. Without a match the index is 0.
    const auto first = std::find_if(keys.cbegin(), keys.cend(), [&genesis](const QString &key) { return key.startsWith(genesis); });
    const int genesisIndex = first == keys.cend() ? 0 : int(first - keys.cbegin());
    // Only a starting point: initializeData() moves the reader on to the initial verse or the last
    // position when the version has chapters.
    provider->setCurrentIndex(m_storedIndex ? int(*m_storedIndex) : genesisIndex);
}

QCoro::Task<> HomePageState::setupProviders()
{
    // The exception is held in the task and comes out at the co_await in initializeApp(), where it
    // becomes the failure message.
    if (!m_provider)
        throw AppError(QStringLiteral("No reading state"));
    m_provider->setPageController(&m_pageController);
    m_provider->initialize();
    co_return;
}

void HomePageState::loadInitialData()
{
    if (!m_provider->isInitialized())
        m_provider->initialize();
    initializeData();
    // Reached only when initializeData() did not throw; a version without chapters returns
    // normally and still counts as a visit.
    checkAndUpdateStreak();
}

void HomePageState::initializeData()
{
    MainProvider &provider = *m_provider;
    try {
        if (!provider.isInitialized())
            provider.initialize();
        // Nothing to move to, so this is no failure: the reader stays where it is and
        // workOutBody() later settles on Empty.
        if (provider.chapterKeys().isEmpty()) {
            homePageLog().warning(QStringLiteral("The version has no chapters to show"));
            return;
        }
        if (m_initialVerse)
            navigateToInitialVerse(*m_initialVerse);
        else
            loadLastPosition();
    } catch (const std::exception &e) {
        homePageLog().error(QStringLiteral("Data initialization error: ") + errorText(e));
        // With chapters at hand a failed move falls back to the first one. Without them there is
        // no fallback, and the original exception goes on to initializeApp().
        if (provider.chapterKeys().isEmpty())
            throw;
        NavigationService::navigateToChapter(provider, 0, provider.chapterKeys().first(), &m_pageController);
    }
}

void HomePageState::loadLastPosition()
{
    MainProvider &provider = *m_provider;
    // Held by value, so keys.first() in the fallbacks stays valid whatever a navigation does to
    // the provider's own list. The list is not empty here: initializeData() has checked that.
    const QStringList keys = provider.chapterKeys();
    try {
        int target = -1;
        // Book and chapter are tried before the stored index, because an index only fits the
        // chapter list it was taken from.
        if (!m_storedLastBook.isEmpty()) {
            const std::optional<BibleVersion> version = provider.availableVersion(provider.selectedVersion());
            target = findChapterIndex(keys, m_storedLastBook, m_storedLastChapter,
                                      version ? version->language : QStringLiteral("am"));
        }
        if (target == -1) {
            const qint64 stored = m_storedIndex.value_or(0);
            // A stored index of 1200 in a list of 1189 keys gives 0, as does a negative or missing
            // one.
            target = stored >= 0 && stored < keys.size() ? int(stored) : 0;
        }
        // The fallback above is always in range, so this only catches an unusable index from
        // findChapterIndex().
        if (target < 0 || target >= keys.size()) {
            homePageLog().warning(QStringLiteral("Invalid target index: %1, falling back to 0").arg(target));
            NavigationService::navigateToChapter(provider, 0, keys.first(), &m_pageController);
            return;
        }
        NavigationService::navigateToChapter(provider, target, keys.at(target), &m_pageController);
        // Still the offset of the last session, as workOutBody() does not reach
        // storeScrollPosition() during start-up. It must be in the controller before start-up
        // ends: the first chapter shown stores its controller's offset back under the same key.
        const double offset = PreferenceStore::instance().getNumber(scrollPositionKey).value_or(0);
        // The list takes the offset when it attaches.
        provider.scrollControllerFor(provider.selectedVersion(), target)->setOffset(offset);
    } catch (const std::exception &e) {
        homePageLog().error(QStringLiteral("Error loading last position: ") + errorText(e));
        NavigationService::navigateToChapter(provider, 0, keys.first(), &m_pageController);
    }
}

void HomePageState::navigateToInitialVerse(const Verse &verse)
{
    // The verse is highlighted after the frame and revealed once its chapter list is attached.
    NavigationService::navigateToVerse(*m_provider, verse, &m_pageController);
}

void HomePageState::checkAndUpdateStreak()
{
    ++m_streakChecks;
    if (StreakService::checkAndUpdateStreak()) // a failure is logged by the streak and goes no further
        homePageLog().info(QStringLiteral("Reading streak checked"));
}

void HomePageState::maybeStartTour()
{
    // m_tourRequested is never reset, so one page asks at most once, whether the call comes from
    // start() or from setStartTour().
    if (tourActive() || !m_startTour || m_tourRequested)
        return;
    m_tourRequested = true;
    PreferenceStore &store = PreferenceStore::instance();
    store.setBool(QStringLiteral("has_seen_tutorial"), true);
    store.whenWritten(this, [](bool written) {
        if (!written)
            homePageLog().warning(QStringLiteral("Storing has_seen_tutorial failed; it is written with the next change"));
    });
    m_navIndex = 1;
    emit changed();
    FrameScheduler::afterFrame(this, [this] {
        if (tourActive())
            return;
        m_tourController = new TourController(this);
        // Connected before start(), so that the change to an active tour already reaches
        // tourChanged().
        connect(m_tourController, &TourController::changed, this, &HomePageState::tourChanged);
        m_tourController->start();
    });
}

bool HomePageState::tourActive() const
{
    return m_tourController && m_tourController->isActive();
}

void HomePageState::tourChanged()
{
    // Switched before the signal, so that bindings evaluated on changed() find the keys in the
    // state that tourActive() reports.
    TourKeys::setActive(tourActive());
    emit changed();
}

void HomePageState::handleError(const QString &error)
{
    homePageLog().error(QStringLiteral("Failed to initialize app: ") + error);
    m_failureText = AppMessages::instance().text(QStringLiteral("reader_init_failed"), {{QStringLiteral("error"), error}});
    MessageHost::instance().showSnackBar(m_failureText, failureSnackBarMs, MessageHost::Error);
    emit changed();
}

// ---- the reading area ----

void HomePageState::refreshBody(bool retryFailedLoad)
{
    if (!m_provider)
        return;
    if (m_refreshing) {
        // A change while the body is worked out (a book load that finished before its await suspended)
        // is looked at again once this pass is done, not dropped.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // Taken once before all passes, so the signals below compare the first state with the last and
    // go out at most once, however often the loop runs.
    const Body before = m_body;
    const QString beforeKey = m_shownKey;
    const QString beforeVersion = m_shownVersion;
    const qsizetype beforeVerseCount = m_shownVerses.size();
    do {
        m_refreshAgain = false;
        workOutBody(retryFailedLoad);
        // Only the first pass may retry. A load that fails without suspending asks for another
        // pass, and retrying there would start the same load again without end.
        retryFailedLoad = false;
    } while (m_refreshAgain && m_provider);
    m_refreshing = false;
    // A chapter of 31 verses giving way to Loading counts as a change, 31 to 0, although
    // m_shownKey still names that chapter.
    const bool shownChanged = m_shownKey != beforeKey || m_shownVersion != beforeVersion
        || m_shownVerses.size() != beforeVerseCount;
    if (m_body != before || shownChanged)
        emit changed();
    if (shownChanged)
        emit chapterChanged();
}

void HomePageState::workOutBody(bool retryFailedLoad)
{
    MainProvider &provider = *m_provider;
    const QStringList &keys = provider.chapterKeys();
    if (m_isLoading || provider.isLoading() || !provider.isInitialized()) {
        m_body = Loading;
    } else if (provider.verses().isEmpty() || keys.isEmpty()) {
        m_body = Empty;
    } else {
        // The provider's index may lie outside the list: with 66 keys, 70 becomes 65 and -1
        // becomes 0. The branch above has ruled out an empty list, for which the clamp would have
        // no valid range.
        const int index = std::clamp(provider.currentIndex(), 0, int(keys.size()) - 1);
        const QString key = keys.at(index);
        const QString version = provider.selectedVersion();
        const QList<Verse> verses = provider.versesByChapter().value(key);
        if (provider.isSplitView()) {
            m_body = Split; // the split view keeps the history of its panes
            m_shownVerses.clear();
        } else if (!verses.isEmpty()) {
            m_body = Chapter;
            m_shownVerses = verses;
            // Worked out before the three fields are overwritten. A refresh of the same chapter
            // therefore neither adds to the history nor stores an offset.
            const bool isNewChapter = key != m_shownKey || version != m_shownVersion || index != m_shownIndex;
            m_shownKey = key;
            m_shownVersion = version;
            m_shownIndex = index;
            if (isNewChapter) {
                provider.history().add(version, key);
                // Relies on m_body and the shown fields being set already, because
                // storeScrollPosition() picks its controller from them.
                storeScrollPosition();
            }
        } else {
            const QString book = ChapterKey::bookOf(key);
            const QString loadId = version + QLatin1Char('|') + book;
            // Settled means another fetch is not due: the book is there but lacks this chapter, or
            // its last load failed. A retry only concerns the failed case, since
            // ensureChapterLoaded() returns for a loaded book.
            const bool settled = provider.isBookLoaded(version, book) || m_failedBook == loadId;
            if (!m_isLoadingChapter && (!settled || retryFailedLoad))
                ensureChapterLoaded(key);
            // Asked afresh instead of using settled, because ensureChapterLoaded() may have
            // finished, or failed, before it returned.
            m_body = m_isLoadingChapter || !(provider.isBookLoaded(version, book) || m_failedBook == loadId) ? Loading : Empty;
            m_shownVerses.clear();
        }
    }
    if (m_body != Chapter && m_body != Split)
        m_shownVerses.clear();
}

void HomePageState::ensureChapterLoaded(const QString &chapterKey)
{
    // One load at a time. If the reader moves to another book meanwhile, the refresh at the end of
    // this load finds that book missing and starts its load.
    if (m_isLoadingChapter || !m_provider)
        return;
    // A key needs a book and a chapter: "Genesis 1" has two parts and goes on, "Genesis" alone has
    // one and is not loaded.
    if (chapterKey.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() <= 1)
        return;
    const QString book = ChapterKey::bookOf(chapterKey);
    const QString version = m_provider->selectedVersion();
    if (m_provider->isBookLoaded(version, book))
        return;
    m_isLoadingChapter = true;
    m_failedBook.clear();
    ++m_bookLoads;
    // Everything is passed as a parameter, which the coroutine frame keeps. Captures would belong
    // to the temporary lambda, which is destroyed at the end of this statement while the fetch may
    // still be suspended.
    [](QPointer<HomePageState> self, QPointer<MainProvider> provider, QString book, QString version) -> QCoro::Task<> {
        bool failed = false;
        try {
            if (provider)
                co_await provider->fetchBook(version, book);
        } catch (const std::exception &e) {
            failed = true;
            homePageLog().error(QStringLiteral("Failed to load ") + book + QStringLiteral(": ") + errorText(e));
        }
        if (!self)
            co_return;
        // Cleared before the refresh, which would otherwise still answer Loading.
        self->m_isLoadingChapter = false;
        // A load that failed, or that merged nothing, is not started again until the next rebuild.
        if (failed || !provider || !provider->isBookLoaded(version, book))
            self->m_failedBook = version + QLatin1Char('|') + book;
        // No retry here, or a failed load would be started again at once.
        self->refreshBody(false);
        // refreshBody() stays silent when the body comes out the same, but isLoadingChapter has
        // changed in any case.
        emit self->changed();
    }(this, m_provider, book, version);
}

// ---- chapter moves ----

void HomePageState::navigate(bool next)
{
    navigateAndWait(next);
}

QCoro::Task<> HomePageState::navigateAndWait(bool next)
{
    if (!m_provider)
        co_return;
    m_provider->clearSelectedVerses();
    co_await NavigationService::handleNavigation(next, *m_provider, &m_pageController);
}

void HomePageState::pointerDown()
{
    m_pointerCount = m_pointerCount < 0 ? 1 : m_pointerCount + 1;
}

void HomePageState::pointerUp()
{
    // Never below 0, so a release without a matching press does not distort the count for the next
    // gesture.
    m_pointerCount = std::max(0, m_pointerCount - 1);
}

void HomePageState::dragStarted()
{
    m_swipeDx = 0;
    m_swipeDy = 0;
}

void HomePageState::dragUpdated(double dx, double dy)
{
    m_swipeDx += dx;
    m_swipeDy += dy;
}

bool HomePageState::isChapterSwipe(double velocity, double dx, double dy)
{
    // At velocity -400, a movement of 90 across and 40 down is a swipe, as 90 exceeds 1.5 * 40 =
    // 60. With 60 down it is not: 90 does not exceed 90.
    return velocity != 0 && std::abs(velocity) >= swipeMinVelocity && std::abs(dx) > swipeDominance * std::abs(dy);
}

bool HomePageState::dragEnded(double velocity)
{
    if (m_pointerCount >= 2 || !isChapterSwipe(velocity, m_swipeDx, m_swipeDy))
        return false;
    // A negative velocity leads to the next chapter, a positive one to the previous.
    navigate(velocity < 0);
    return true;
}

// ---- chrome ----

void HomePageState::scrollStarted()
{
    m_scrollIntent.reset();
}

void HomePageState::scrollEnded(double offset)
{
    m_scrollIntent.reset();
    // The controller gets the offset first, because storeScrollPosition() reads it from there.
    if (ScrollController *controller = shownScrollController())
        controller->setOffset(offset);
    storeScrollPosition();
}

void HomePageState::scrollUpdated(double delta, double offset, bool outOfRange)
{
    if (m_desktopLayout || outOfRange || m_pointerCount > 1)
        return;
    const ReadingScrollIntent::Decision decision = m_scrollIntent.update(delta, offset);
    if (decision == ReadingScrollIntent::Decision::None)
        return;
    const bool show = decision == ReadingScrollIntent::Decision::Show;
    // Without full-screen reading only the header follows the scrolling and the chrome keeps its
    // state. With it both follow, and they are compared separately because toggleFullScreen()
    // changes the chrome but not the header.
    if (show != m_headerExpanded || (m_fullScreenReading && show != m_chromeVisible))
        setChrome(m_fullScreenReading ? show : m_chromeVisible, show, m_isFullScreen);
}

void HomePageState::setChrome(bool visible, bool expanded, bool fullScreen)
{
    // The three flags are written only here, so one call that changes several of them emits a
    // single signal, and a call that changes none emits nothing.
    if (visible == m_chromeVisible && expanded == m_headerExpanded && fullScreen == m_isFullScreen)
        return;
    m_chromeVisible = visible;
    m_headerExpanded = expanded;
    m_isFullScreen = fullScreen;
    emit changed();
}

void HomePageState::toggleFullScreen()
{
    if (!m_fullScreenReading)
        return;
    const bool fullScreen = !m_isFullScreen;
    setChrome(!fullScreen, m_headerExpanded, fullScreen);
}

void HomePageState::restoreChrome()
{
    setChrome(true, true, false);
}

void HomePageState::tapVerse(int row)
{
    if (row < 0 || row >= m_shownVerses.size())
        return;
    handleVerseTap(m_shownVerses.at(row), row + m_shownIndex * int(m_shownVerses.size()));
}

void HomePageState::handleVerseTap(const Verse &verse, int globalIndex)
{
    if (!m_provider)
        return;
    if (m_fullScreenReading) {
        const qint64 now = Clock::nowMs();
        // Taps at 1000 and 1250 ms are a double tap, taps at 1000 and 1300 are not. The first tap
        // of a pair has already toggled its verse; the second returns before doing so.
        if (m_lastVerseTapMs && now - *m_lastVerseTapMs < doubleTapMs) {
            // Forgotten, so that a quick third tap starts a new pair instead of switching back.
            m_lastVerseTapMs.reset();
            toggleFullScreen();
            return;
        }
        m_lastVerseTapMs = now;
    }
    homePageLog().info(QStringLiteral("Verse tapped: %1 %2:%3 (%4), index %5, split view %6")
                           .arg(verse.book())
                           .arg(verse.chapter())
                           .arg(verse.verse())
                           .arg(m_provider->selectedVersion())
                           .arg(globalIndex)
                           .arg(m_provider->isSplitView() ? m_provider->secondaryVersion() : QStringLiteral("off")));
    m_provider->toggleVerse(false, verse);
    homePageLog().info(QStringLiteral("Selected verses count: %1").arg(m_provider->selectedVerses().size()));
}

bool HomePageState::hasBackAction() const
{
    return (m_provider && !m_provider->selectedVerses().isEmpty()) || !m_chromeVisible || m_isFullScreen;
}

bool HomePageState::handleBack()
{
    if (m_provider && !m_provider->selectedVerses().isEmpty()) {
        m_provider->clearSelectedVerses();
        return true;
    }
    // Amounts to "chrome hidden or full screen", the same test as in hasBackAction(). The two must
    // agree, or the page would claim a back action it does not carry out.
    if ((m_chromeVisible && m_isFullScreen) || !m_chromeVisible) {
        restoreChrome();
        return true;
    }
    return false;
}

// ---- pause and resume ----

void HomePageState::setWindowState(bool shown, bool active)
{
    didChangeAppLifecycleState(!shown ? Lifecycle::Paused : active ? Lifecycle::Resumed : Lifecycle::Inactive);
}

void HomePageState::didChangeAppLifecycleState(Lifecycle state)
{
    // Repeated reports of one state are dropped, so setWindowState() may be called on every window
    // change without storing or syncing again.
    if (state == m_lifecycle)
        return;
    const Lifecycle before = m_lifecycle;
    m_lifecycle = state;
    if (state == Lifecycle::Paused) {
        storeScrollPosition();
        WakeLock::setEnabled(false);
        if (SyncService *sync = ProvidedInstance<SyncService>::get())
            sync->pushQuiet();
    } else if (state == Lifecycle::Resumed && before == Lifecycle::Paused) {
        checkAndUpdateStreak();
        if (ColorProvider *colors = ProvidedInstance<ColorProvider>::get())
            colors->applyWakeLockSetting();
    }
}

ScrollController *HomePageState::shownScrollController() const
{
    // Null until a chapter has been shown. Later it still answers for the last chapter shown, even
    // when the body has gone to Loading or Empty.
    if (!m_provider || m_shownIndex < 0 || m_shownVersion.isEmpty())
        return nullptr;
    return m_provider->scrollControllerFor(m_shownVersion, m_shownIndex);
}

void HomePageState::storeScrollPosition()
{
    // In split view the reading position is the primary pane's: the selected version's chapter.
    ScrollController *controller = m_body == Split && m_provider
        ? m_provider->scrollControllerFor(m_provider->selectedVersion(), m_provider->currentIndex())
        : shownScrollController();
    // Without a controller the value stored earlier is kept rather than replaced by 0.
    if (controller)
        PreferenceStore::instance().setDouble(scrollPositionKey, controller->offset());
}

// ---- the bars' actions ----

void HomePageState::toggleSplitView()
{
    if (!m_provider)
        return;
    m_provider->clearSelectedVerses();
    if (m_provider->isSplitView()) {
        m_provider->setSplitView(false);
        return;
    }
    emit versionSheetRequested(AppMessages::instance().text(QStringLiteral("reader_select_second_version")), m_provider->secondaryVersion(),
                               m_provider->selectedVersion());
}

void HomePageState::chooseSecondVersion(const QString &versionId)
{
    if (!m_provider || versionId.isEmpty())
        return;
    try {
        // Comes before the switch to split view, so a version that fails to initialize leaves the
        // view as it was.
        VersionSwitch::initializeVersion(versionId, *m_provider);
    } catch (const std::exception &) {
        return; // logged by the version service; split view stays off
    }
    m_provider->setSplitView(true, versionId);
}

void HomePageState::showHistorySheet()
{
    if (!m_provider)
        return;
    m_provider->clearSelectedVerses();
    emit historySheetRequested(m_provider->history().recent(m_provider->selectedVersion()));
}

void HomePageState::showVersionSheet()
{
    if (!m_provider)
        return;
    m_provider->clearSelectedVerses();
    emit versionSheetRequested(QString(), m_provider->selectedVersion(), QString());
}

void HomePageState::showSearchPage()
{
    if (m_provider)
        m_provider->clearSelectedVerses();
    emit searchRequested();
}

void HomePageState::showBooksPage()
{
    if (m_provider)
        m_provider->clearSelectedVerses();
    emit booksRequested();
}

QString HomePageState::booksPanelBook() const
{
    if (!m_booksPanelBook.isEmpty())
        return m_booksPanelBook;
    return m_provider && m_provider->currentVerse() ? m_provider->currentVerse()->book() : QString();
}

int HomePageState::booksPanelChapter() const
{
    // -1 stands for nothing chosen yet, so 0 counts as a choice here.
    if (m_booksPanelChapter >= 0)
        return m_booksPanelChapter;
    return m_provider && m_provider->currentVerse() ? m_provider->currentVerse()->chapter() : 0;
}

void HomePageState::chooseChapter(const QString &book, int chapter)
{
    // Kept before the version is consulted, so the panel reopens on this choice even when the
    // version has no such chapter.
    m_booksPanelBook = book;
    m_booksPanelChapter = chapter;
    if (!m_provider)
        return;
    const QString key = book + QLatin1Char(' ') + QString::number(chapter);
    // The key must match exactly, such as "Genesis 3", with the book spelled as in the version's
    // own keys. Otherwise the index is -1 and the reader stays where it is.
    const qsizetype index = m_provider->chapterKeys().indexOf(key);
    if (index >= 0)
        NavigationService::navigateToChapter(*m_provider, int(index), key, &m_pageController);
}
