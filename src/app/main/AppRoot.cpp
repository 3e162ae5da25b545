#include "main/AppRoot.h"

#include "main/DailyVerseRescheduler.h"
#include "pages/notes/NoteDialogState.h"
#include "pages/notes/NotesPageState.h"
#include "pages/splash/SplashScreenState.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/ShareService.h"
#include "platform/UserNotices.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/ColorProvider.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "providers/ReadingPlanProvider.h"
#include "services/AppUpdateService.h"
#include "services/AudioDownloadService.h"
#include "services/AuthService.h"
#include "services/NotificationService.h"
#include "services/ReportService.h"
#include "services/StreakService.h"
#include "services/SyncService.h"
#include "services/UnwrittenRecords.h"
#include "styles/AppTheme.h"
#include "widgets/common/MessageHost.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QQuickItem>

namespace {
// The stored appearance settings (the first frame was drawn with the defaults).
QCoro::Task<> initializeAppearance(QPointer<ColorProvider> colors)
{
    if (colors)
        colors->initialize();
    co_return;
}

// The stored session, and with one a sync whose state is shown.
QCoro::Task<> initializeAccount(QPointer<AuthService> auth, QPointer<SyncService> sync)
{
    if (!auth)
        co_return;
    co_await auth->init();
    if (auth && auth->hasToken() && sync)
        co_await sync->runSync();
}

QCoro::Task<> flushReports(QPointer<AppRoot> root)
{
    if (root)
        co_await root->reports()->flushPending();
}

QCoro::Task<> initNotifications()
{
    NavigationService::followNotificationTaps();
    co_await NotificationService::instance().initNotifications();
}

// The daily verses in the version the reader has selected.
QCoro::Task<> scheduleDailyVerses(QPointer<MainProvider> reading)
{
    if (!reading)
        co_return;
    QCoro::Task<> scheduling =
        NotificationService::instance().scheduleDailyVerseNotifications(reading->selectedVersion(), reading->availableVersions());
    co_await std::move(scheduling);
}

// A notification that launched the application is asked for and not used.
QCoro::Task<> handleLaunchDetails()
{
    co_await NotificationService::instance().launchDetails();
}

QCoro::Task<> initializeStreak()
{
    StreakService::initializeStreak();
    debugLog(QStringLiteral("Streak service initialized successfully"));
    co_return;
}

// A newer build is offered over the page on top of the application's navigator, when there is
// one still shown.
QCoro::Task<> checkForUpdate(QPointer<AppRoot> root)
{
    const std::optional<AppUpdateInfo> update = co_await AppUpdateService::checkForUpdate();
    if (!update || !root)
        co_return;
    QQuickItem *page = root->currentRoutePage();
    if (page)
        co_await UpdateSheetState::openOver(page, *update);
}
} // namespace

namespace {
QCoro::Task<> reloadUserDataOf(QPointer<MainProvider> reading)
{
    if (reading)
        co_await reading->reloadUserData();
}
} // namespace

AppRoot::AppRoot(QObject *parent) : QObject(parent)
{
    // What the stored data and the session have to tell the user appears over every screen, in the
    // interface language (also the notices of the stored data read before this point).
    UserNotices::deliverTo([](const UserNotice &notice) {
        MessageHost *host = &MessageHost::instance();
        QMetaObject::invokeMethod(host, [host, notice] {
            host->showNotice(notice.key, notice.params, MessageHost::storedDataNoticeDurationMs, MessageHost::Info);
        });
    });
    // What a share did ("Copied to the clipboard …") is said at every share.
    connect(&ShareService::instance(), &ShareService::notice, this, [](const QString &key) {
        MessageHost::instance().showNotice(key, {}, MessageHost::noticeDurationMs, MessageHost::Info);
    });
    m_colors = new ColorProvider(this);
    m_main = new MainProvider(MainProvider::InitialLoad::Start, this);
    // A note's save does not wait for its write: a write that fails is told when the writer fails.
    connect(&m_main->notes(), &NoteStore::notWritten, this, [](const QString &key, bool removed) {
        AppFeedback::error(removed ? NotesPageState::notDeletedMessage(key) : NoteDialogState::notSavedMessage());
    });
    // Nor does a change of the cards, the prayers or the custom plans.
    connect(&UnwrittenRecords::instance(), &UnwrittenRecords::notWritten, this, [](const QString &message) {
        AppFeedback::error(message);
    });
    m_auth = new AuthService(this);
    m_sync = new SyncService(m_auth, PreferenceStore::instance(), this);
    m_reports = std::make_unique<ReportService>(m_auth);
    m_community = new CommunityProvider(m_auth, this);

    QPointer<SyncService> sync(m_sync);
    m_auth->setOnSignedIn([sync] {
        if (sync)
            sync->runSync(); // not waited for
    });
    QPointer<MainProvider> reading(m_main);
    m_sync->setOnDataApplied([reading] { return reloadUserDataOf(reading); });
}

AppRoot::~AppRoot()
{
    UserNotices::deliverTo(nullptr);
    SplashScreenState::setReadiness({});
    // The provisions withdraw what was provided while the objects still exist.
    m_provided.clear();
}

template<typename T>
void AppRoot::provide(T *object)
{
    m_provided.push_back(ProvidedInstance<T>::provideScoped(object));
}

void AppRoot::buildRoot()
{
    provide(m_colors);
    provide(m_main);
    // The records' stores, which the views of marks, tags and notes read.
    provide(&m_main->marks());
    provide(&m_main->notes());
    provide(fonts());
    QPointer<CommunityProvider> community(m_community);
    m_readingPlans = new ReadingPlanProvider(
        [community](QString groupId, int day, bool complete) -> QCoro::Task<> {
            return community->groups()->markGroupDay(std::move(groupId), day, complete);
        },
        this);
    provide(m_readingPlans);
    provide(m_auth);
    provide(m_sync);
    provide(m_community);
    provide(m_reports.get());
    // The reader's audio pill and chapter view read the audio holders at once.
    provide(audioPlayer());
    provide(audioDownloads());

    // The frame's theme, from the appearance and the reading font.
    m_theme = new AppTheme(m_colors, m_fonts, this);
    provide(m_theme);

    QPointer<MainProvider> reading(m_main);
    SplashScreenState::setReadiness([reading] { return reading && reading->isInitialized(); });
}

FontProvider *AppRoot::fonts()
{
    if (!m_fonts)
        m_fonts = new FontProvider(this);
    return m_fonts;
}

AudioPlayerProvider *AppRoot::audioPlayer()
{
    if (!m_audioPlayer)
        m_audioPlayer = new AudioPlayerProvider(m_main, this);
    return m_audioPlayer;
}

AudioDownloadService *AppRoot::audioDownloads()
{
    if (!m_audioDownloads)
        m_audioDownloads = new AudioDownloadService(this);
    return m_audioDownloads;
}

QQuickItem *AppRoot::currentRoutePage() const
{
    if (!m_rootView)
        return nullptr;
    auto *navigator = m_rootView->findChild<QQuickItem *>(QStringLiteral("appNavigator"));
    auto *page = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
    return page && page->window() ? page : nullptr;
}

StartupSteps AppRoot::startupSteps()
{
    QPointer<ColorProvider> colors(m_colors);
    QPointer<AuthService> auth(m_auth);
    QPointer<SyncService> sync(m_sync);
    QPointer<AppRoot> self(this);
    StartupSteps steps;
    steps.initializeAppearance = [colors] { return initializeAppearance(colors); };
    steps.initializeAccount = [auth, sync] { return initializeAccount(auth, sync); };
    steps.flushReports = [self] { return flushReports(self); };
    steps.initNotifications = [] { return initNotifications(); };
    steps.startRescheduling = [self] {
        if (self)
            self->startRescheduling();
    };
    steps.handleLaunchDetails = [] { return handleLaunchDetails(); };
    steps.initializeStreak = [] { return initializeStreak(); };
    steps.checkForUpdate = [self] { return checkForUpdate(self); };
    return steps;
}

void AppRoot::startRescheduling()
{
    QPointer<MainProvider> reading(m_main);
    m_rescheduler = new DailyVerseRescheduler(
        m_main, [reading] { return scheduleDailyVerses(reading); }, this);
    m_rescheduler->listen();
    m_rescheduler->refreshNotifications(); // not waited for
}
