/*
 * Drives an update sheet from download to installation. startDownload and installApk each start a
 * coroutine that awaits one step and reports through a callback to downloadFinished or
 * installFinished, which set the next stage; a finished download goes straight on to installApk.
 * Every change of state emits the one changed signal, from which the properties are read again.
 * Closing the sheet cancels nothing: results that arrive later are dropped by the m_closed checks.
 * openOver creates the sheet itself and waits until it is destroyed.
 */
#include "widgets/updates/UpdateSheetState.h"

#include "config/BuildConfig.h"
#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace {
std::optional<UpdateSheetSteps> &stepsOverride()
{
    static std::optional<UpdateSheetSteps> steps;
    return steps;
}

// Looked up at each start of a download or installation, so an override applies from the next step
// on, not to one already running.
UpdateSheetSteps sheetSteps()
{
    if (stepsOverride())
        return *stepsOverride();
    return {[](AppUpdateInfo release, std::function<void(qint64, qint64)> progress) {
                return DesktopUpdateService::download(std::move(release), std::move(progress));
            },
            [](QString file, AppUpdateInfo release) { return DesktopUpdateService::install(std::move(file), std::move(release)); }};
}

QString updateSheetText(const char *key, const AppMessages::Params &params = {})
{
    return AppMessages::instance().text(QString::fromLatin1(key), params);
}

QString megabytes(qint64 bytes)
{
    // Divides by 1024 * 1024 and keeps one decimal: 1572864 bytes give "1.5".
    return QString::number(double(bytes) / 1048576.0, 'f', 1);
}

// The arguments are taken by value because they must live in the coroutine's frame while it is
// suspended; references could dangle by the time it resumes.
QCoro::Task<> runUpdateDownload(QPointer<UpdateSheetState> state, UpdateSheetSteps steps, AppUpdateInfo release,
                          std::function<void(qint64, qint64)> progress, std::function<void(std::optional<QString>)> done)
{
    // Stays empty when the download throws, which downloadFinished takes as failure.
    std::optional<QString> file;
    try {
        file = co_await steps.download(std::move(release), std::move(progress));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Update download failed: ") + errorText(e));
    }
    // The state may have been deleted during the wait. The done callbacks use their pointer
    // without a check of their own and rely on this one.
    if (state)
        done(file);
}

QCoro::Task<> runUpdateInstall(QPointer<UpdateSheetState> state, UpdateSheetSteps steps, QString file, AppUpdateInfo release,
                         std::function<void(bool)> done)
{
    bool opened = false;
    try {
        co_await steps.install(std::move(file), std::move(release));
        // Reached only if the awaited step did not throw; it reports no other result.
        opened = true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Update installer start failed: ") + errorText(e));
    }
    if (state)
        done(opened);
}
} // namespace

UpdateSheetState::UpdateSheetState(QObject *parent)
    : QObject(parent), m_currentVersion(QString::fromUtf8(buildconfig::appVersion))
{
    // The texts are built when read, so a change of messages only needs the same signal as a
    // change of state.
    connect(&AppMessages::instance(), &AppMessages::changed, this, &UpdateSheetState::changed);
}

QVariantMap UpdateSheetState::toMap(const AppUpdateInfo &release)
{
    return {{QStringLiteral("buildNumber"), release.buildNumber}, {QStringLiteral("version"), release.version},
            {QStringLiteral("url"), release.url},                 {QStringLiteral("releaseNotes"), release.releaseNotes},
            {QStringLiteral("sha256"), release.sha256},           {QStringLiteral("sizeBytes"), release.sizeBytes}};
}

AppUpdateInfo UpdateSheetState::fromMap(const QVariantMap &map)
{
    // The keys must match those in toMap. A missing entry gives 0 or an empty string, not an
    // error.
    AppUpdateInfo release;
    release.buildNumber = map.value(QStringLiteral("buildNumber")).toLongLong();
    release.version = map.value(QStringLiteral("version")).toString();
    release.url = map.value(QStringLiteral("url")).toString();
    release.releaseNotes = map.value(QStringLiteral("releaseNotes")).toString();
    release.sha256 = map.value(QStringLiteral("sha256")).toString();
    release.sizeBytes = map.value(QStringLiteral("sizeBytes")).toLongLong();
    return release;
}

void UpdateSheetState::setRelease(const QVariantMap &release)
{
    m_release = fromMap(release);
    emit changed();
}

void UpdateSheetState::setCurrentVersion(const QString &version)
{
    m_currentVersion = version;
    emit changed();
}

QString UpdateSheetState::subtitle() const
{
    // An empty current version, possible through setCurrentVersion, selects the text that names
    // only the new release.
    if (m_currentVersion.isEmpty())
        return updateSheetText("update_subtitle_version", {{QStringLiteral("version"), m_release.version}});
    return updateSheetText("update_subtitle_from_to", {{QStringLiteral("current"), m_currentVersion}, {QStringLiteral("version"), m_release.version}});
}

QString UpdateSheetState::body()
{
#ifdef Q_OS_WIN
    return updateSheetText("update_body");
#else
    return updateSheetText("update_body_folder");
#endif
}

QString UpdateSheetState::installFailedText()
{
    // Here the installer is not started: what failed to open is the folder that holds it.
#ifdef Q_OS_WIN
    return updateSheetText("update_install_failed");
#else
    return updateSheetText("update_folder_failed");
#endif
}

double UpdateSheetState::progress() const
{
    // A total below 1 counts as unknown, which also avoids dividing by zero. Above that, the clamp
    // holds the result at 1 if more arrives than announced, as with 300 of 200.
    if (m_total < 1)
        return -1;
    return std::clamp(double(m_received) / double(m_total), 0.0, 1.0);
}

QString UpdateSheetState::percentText() const
{
    const double shown = progress();
    if (shown < 0)
        return updateSheetText("update_percent_unknown");
    // The cast cuts off the fraction, so 0.999 shows as 99 and 100 appears only once progress
    // reaches 1.
    return updateSheetText("update_percent", {{QStringLiteral("percent"), QString::number(int(shown * 100))}});
}

QString UpdateSheetState::progressLabel() const
{
    if (m_total >= 1)
        return updateSheetText("update_progress_of", {{QStringLiteral("received"), megabytes(m_received)}, {QStringLiteral("total"), megabytes(m_total)}});
    return updateSheetText("update_progress_downloaded", {{QStringLiteral("received"), megabytes(m_received)}});
}

void UpdateSheetState::setStage(Stage stage, const QString &error)
{
    m_stage = stage;
    // Callers that pass no error clear the previous message, so it does not outlast the Error
    // stage.
    m_errorMessage = error;
    emit changed();
}

void UpdateSheetState::progressed(qint64 received, qint64 total)
{
    if (m_closed)
        return;
    m_received = received;
    m_total = total;
    emit changed();
}

void UpdateSheetState::startDownload()
{
    // Allows one operation at a time: a second request during a download or installation is
    // ignored.
    if (m_closed || m_stage == Downloading || m_stage == Installing)
        return;
    // Reset before setStage, whose signal makes readers fetch the progress at once; otherwise a
    // retry would briefly show the old figures.
    m_received = 0;
    m_total = -1;
    setStage(Downloading);
    QPointer<UpdateSheetState> self(this);
    // The returned task is not kept. The coroutine runs on by itself and its outcome comes back
    // only through the callbacks.
    runUpdateDownload(
        self, sheetSteps(), m_release,
        [self](qint64 received, qint64 total) {
            // Progress calls come from inside the download step, ahead of the coroutine's own
            // check, so they need this one.
            if (self)
                self->progressed(received, total);
        },
        [self](std::optional<QString> file) { self->downloadFinished(std::move(file)); });
}

void UpdateSheetState::downloadFinished(std::optional<QString> file)
{
    if (m_closed)
        return;
    if (!file) {
        setStage(Error, updateSheetText("update_download_failed"));
        return;
    }
    m_downloadedFile = *file;
    // The stage has to leave Downloading before installApk is called, which returns at once in
    // that stage.
    setStage(Done);
    installApk();
}

void UpdateSheetState::installApk()
{
    // Also callable from QML, so it checks for itself that there is a file and that nothing is
    // running.
    if (m_closed || m_downloadedFile.isEmpty() || m_stage == Downloading || m_stage == Installing)
        return;
    setStage(Installing);
    QPointer<UpdateSheetState> self(this);
    runUpdateInstall(self, sheetSteps(), m_downloadedFile, m_release, [self](bool opened) { self->installFinished(opened); });
}

void UpdateSheetState::installFinished(bool opened)
{
    if (m_closed)
        return;
    // On failure m_downloadedFile is kept, so tryAgain opens the same file without another
    // download.
    if (opened)
        setStage(Done);
    else
        setStage(Error, installFailedText());
}

void UpdateSheetState::tryAgain()
{
    if (!m_downloadedFile.isEmpty())
        installApk();
    else
        startDownload();
}

void UpdateSheetState::sheetClosed()
{
    // Nothing in this class sets the flag back, so a closed state starts no further download or
    // installation.
    m_closed = true;
}

void UpdateSheetState::setStepsForTests(std::optional<UpdateSheetSteps> steps)
{
    stepsOverride() = std::move(steps);
}

QCoro::Task<> UpdateSheetState::openOver(QQuickItem *context, AppUpdateInfo info)
{
    // Without a page, or with one that has no QML engine, the task completes at once and no sheet
    // is shown.
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        co_return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/updates/UpdateSheet.qml")));
    // Creation is split in two so that the release can be set before completeCreate finishes the
    // object. The page's own context is preferred, with the engine's root context as the fallback.
    QObject *made = component.beginCreate(qmlContext(context) ? qmlContext(context) : engine->rootContext());
    if (!made) {
        debugLog(QStringLiteral("The update sheet could not be made: ") + component.errorString());
        co_return;
    }
    made->setParent(context); // the sheet finds its window through the page
    // The sheet destroys itself once closed, which QML refuses for an object C++ owns.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::JavaScriptOwnership);
    // An initial property: a value set by setProperty before completeCreate would give way to the
    // sheet's own initial value of "release".
    component.setInitialProperties(made, {{QStringLiteral("release"), toMap(info)}});
    component.completeCreate();
    QMetaObject::invokeMethod(made, "open");
    // The sheet destroys itself once closed. Its own destroyed() cannot be awaited (a signal is
    // awaited through a queued call to its sender, dropped once the sender is gone): a timer of this
    // frame passes it on.
    QTimer gone;
    gone.setSingleShot(true);
    // With the timer as context object the connection ends with it. The zero delay lets the wait
    // resume from the event loop, after the sheet's destruction has run its course.
    QObject::connect(made, &QObject::destroyed, &gone, [&gone] { gone.start(0); });
    co_await qCoro(&gone, &QTimer::timeout);
}
