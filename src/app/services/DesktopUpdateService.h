#pragma once
// The desktop update feed and the installer it names.
//
// The feed lies at "<account server>/downloads/desktop-updates.json"; a release is accepted only from
// that server, under "/downloads/" (the trust rule: the configured scheme, host and port of the account
// server, which is https on 443 in the build and may be http only on a loopback address). An unforced
// check asks at most once in 24 hours (the time of the last successful check is kept); one check runs
// at a time, later callers share its outcome.
//
// A download streams into "Veltrane-<build>.exe.part" in a new folder "Veltrane-update-<unique>" under
// Downloads, follows at most five redirects (each target under the trust rule), stops at the first byte
// beyond the release's size, and is kept only when its size and SHA-256 match the feed; a failed
// download leaves neither file nor folder behind. install verifies the file again and hands it to the
// InstallerLauncher (platform/InstallerLauncher.h).

#include "platform/AppError.h"
#include "platform/Json.h"

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

// One release newer than the running build.
struct AppUpdateInfo
{
    qint64 buildNumber = 0;
    QString version;      // as shown (OutsideText): one line
    QString url; // as the URL parser renders it after the trust rule
    QString releaseNotes; // as shown (OutsideText): its lines kept
    QString platform = QStringLiteral("windows");
    QString sha256; // lower case
    qint64 sizeBytes = 0;
};

class UpdateError : public AppError
{
public:
    enum class Kind { Http, Format, FileSystem };
    UpdateError(Kind kind, const QString &message) : AppError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class DesktopUpdateService
{
public:
    static inline const QString lastCheckKey = QStringLiteral("desktop_update_last_successful_check");
    static constexpr qint64 checkIntervalMs = 86400000;
    static constexpr qint64 maxFeedBytes = 65536;
    static constexpr qint64 maxInstallerBytes = 2147483648LL;

    struct Timeouts
    {
        std::chrono::milliseconds feedHead{12000};
        std::chrono::milliseconds feedBody{12000};
        // Longest wait for the installer's reply or its next bytes.
        std::chrono::milliseconds installerGap{30000};
    };
    static void setTimeouts(Timeouts timeouts);
    static Timeouts timeouts();

    // The newer release, or nothing (none, or an unforced check within 24 hours of the last one).
    static QCoro::Task<std::optional<AppUpdateInfo>> check(bool force = false);
    // The feed checked against the running build: the newer release, nothing, or an UpdateError.
    static std::optional<AppUpdateInfo> parse(const OJson &feed, qint64 runningBuild);
    // The address when it passes the trust rule, else an UpdateError.
    static QUrl trustedUrl(const QString &text);
    static bool isTrusted(const QUrl &url);
    // The verified installer's path. onProgress gets the bytes written so far and the release's size.
    static QCoro::Task<QString> download(AppUpdateInfo release, std::function<void(qint64, qint64)> onProgress = {});
    // Size first, then the streamed SHA-256; an UpdateError when either differs.
    static void verifyFile(const QString &path, const AppUpdateInfo &release);
    // Verifies the file again and starts it (InstallerLauncher).
    static QCoro::Task<> install(QString path, AppUpdateInfo release);

    static QUrl feedUrl();
    // The running build number (the build's, unless a test set another).
    static qint64 runningBuildNumber();
    static void setRunningBuildForTests(std::optional<qint64> build);
};
