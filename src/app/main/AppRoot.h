#pragma once
// The application's root: the six long-lived state objects, made in this order and kept for the
// whole run (ColorProvider, MainProvider, AuthService, SyncService, ReportService, CommunityProvider),
// the two hooks between them, and the state objects provided at the root of the UI (FontProvider
// and the audio holders made on first use, ReadingPlanProvider made with the root, the theme).
// Every screen finds them as QML singletons. It also supplies the after-first-frame steps, and hands
// the user notices of the layers below (UserNotices) to the message host.

#include "main/StartupSequence.h"
#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <memory>
#include <vector>

class AppTheme;
class AudioDownloadService;
class AudioPlayerProvider;
class AuthService;
class ColorProvider;
class CommunityProvider;
class DailyVerseRescheduler;
class FontProvider;
class MainProvider;

class ReadingPlanProvider;
class ReportService;
class SyncService;

class AppRoot : public QObject
{
    Q_OBJECT

public:
    // Makes the six long-lived objects and sets the hooks: a stored sign-in starts one sync without
    // waiting, and data applied by a sync reload the reading state's user data.
    explicit AppRoot(QObject *parent = nullptr);
    // Withdraws what it provided to QML.
    ~AppRoot() override;

    ColorProvider *colors() const { return m_colors; }
    MainProvider *mainProvider() const { return m_main; }
    AuthService *auth() const { return m_auth; }
    SyncService *sync() const { return m_sync; }
    ReportService *reports() const { return m_reports.get(); }
    CommunityProvider *community() const { return m_community; }

    // Makes the root state objects that are not made on first use and provides them all to QML; the
    // root view is built after it.
    void buildRoot();
    FontProvider *fonts();
    ReadingPlanProvider *readingPlans() const { return m_readingPlans; }
    AudioPlayerProvider *audioPlayer();
    AudioDownloadService *audioDownloads();
    AppTheme *theme() const { return m_theme; }

    // The root view, where the update step looks for the page on top of the application's navigator.
    void setRootView(QQuickItem *view) { m_rootView = view; }
    QQuickItem *currentRoutePage() const;

    // The steps that run after the first frame, on these objects.
    StartupSteps startupSteps();
    // Made by the rescheduling step; none before.
    DailyVerseRescheduler *rescheduler() const { return m_rescheduler; }

private:
    void startRescheduling();
    // Hands the object to QML until the root goes.
    template<typename T>
    void provide(T *object);

    // The six long-lived objects.
    ColorProvider *m_colors = nullptr;
    MainProvider *m_main = nullptr;
    AuthService *m_auth = nullptr;
    SyncService *m_sync = nullptr;
    std::unique_ptr<ReportService> m_reports;
    CommunityProvider *m_community = nullptr;

    // The root state objects made here.
    FontProvider *m_fonts = nullptr;
    ReadingPlanProvider *m_readingPlans = nullptr;
    AudioPlayerProvider *m_audioPlayer = nullptr;
    AudioDownloadService *m_audioDownloads = nullptr;
    AppTheme *m_theme = nullptr;

    DailyVerseRescheduler *m_rescheduler = nullptr;
    QPointer<QQuickItem> m_rootView;
    std::vector<Provision> m_provided;
};
