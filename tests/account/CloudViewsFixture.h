#pragma once
// The account area's dialogs in a window: the harness, a stand-in for the update service and a release
// for the update sheet.

#include "ViewFixture.h"
#include "platform/AppError.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QObject>
#include <QVariantMap>
#include <functional>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

namespace cloudviews {

// A stand-in for the update service: each download and installer start waits for the test to end it.
class CloudFakeUpdate : public QObject
{
    Q_OBJECT
public:
    int downloads = 0;
    int installs = 0;
    bool failDownload = false;
    bool failInstall = false;
    std::function<void(qint64, qint64)> progress;
    void finish() { emit finished(); }
signals:
    void finished();
};

inline QCoro::Task<QString> cloudFakeDownload(CloudFakeUpdate *fake, std::function<void(qint64, qint64)> progress)
{
    ++fake->downloads;
    fake->progress = std::move(progress);
    co_await qCoro(fake, &CloudFakeUpdate::finished);
    if (fake->failDownload)
        throw AppError(QStringLiteral("Update download failed."));
    co_return QStringLiteral("/tmp/Veltrane-update-x/Veltrane-20.exe");
}

inline QCoro::Task<> cloudFakeInstall(CloudFakeUpdate *fake)
{
    ++fake->installs;
    co_await qCoro(fake, &CloudFakeUpdate::finished);
    if (fake->failInstall)
        throw AppError(QStringLiteral("Windows Setup was not opened."));
}

// The update sheet's download and installer start, from now on the stand-in's.
inline void useCloudFakeUpdate(CloudFakeUpdate &fake)
{
    UpdateSheetState::setStepsForTests(UpdateSheetSteps{
        [&fake](AppUpdateInfo, std::function<void(qint64, qint64)> progress) { return cloudFakeDownload(&fake, std::move(progress)); },
        [&fake](QString, AppUpdateInfo) { return cloudFakeInstall(&fake); }});
}

// A release as the update check hands it to the sheet.
inline QVariantMap cloudRelease(const QString &notes)
{
    return {{"buildNumber", 20}, {"version", "4.1.0"}, {"url", "https://x/downloads/a.exe"},
            {"releaseNotes", notes}, {"sha256", QString(64, 'a')}, {"sizeBytes", 10485760}};
}

// The harness tests/data/account/CloudHarness.qml: the reader's prompts, the dialogs and sheets of the
// account area.
class CloudWindow : public testsupport::ViewWindow
{
public:
    explicit CloudWindow(int width = 420, int height = 860)
        : ViewWindow(QStringLiteral("account/CloudHarness.qml"), width, height)
    {
    }
};

} // namespace cloudviews
