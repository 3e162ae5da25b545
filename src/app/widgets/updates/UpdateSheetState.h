#pragma once
// The state of the update sheet: one newer release, its stage (idle, downloading, done, installing,
// error), the download's progress and the texts that follow from them.
//
// "Update Now" downloads and verifies the installer, then starts it; "Try Again" starts the verified
// installer again when there is one, else downloads anew. A sheet that was closed drops what still
// arrives, and a download that finishes after it was closed never starts the installer.

#include "services/DesktopUpdateService.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQuickItem;

// What the sheet runs: the desktop update service, or a test's stand-in.
struct UpdateSheetSteps
{
    std::function<QCoro::Task<QString>(AppUpdateInfo, std::function<void(qint64, qint64)>)> download;
    std::function<QCoro::Task<>(QString, AppUpdateInfo)> install;
};

class UpdateSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap release READ releaseMap WRITE setRelease NOTIFY changed)
    Q_PROPERTY(int stage READ stageValue NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)
    // received / total in 0..1, or -1 while the total is unknown.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool laterEnabled READ laterEnabled NOTIFY changed)

public:
    enum Stage { Idle, Downloading, Done, Installing, Error };
    Q_ENUM(Stage)

    explicit UpdateSheetState(QObject *parent = nullptr);

    static QVariantMap toMap(const AppUpdateInfo &release);
    // Opens the update sheet for the release over the window of the given page; completes when it is
    // closed.
    static QCoro::Task<> openOver(QQuickItem *context, AppUpdateInfo info);
    static AppUpdateInfo fromMap(const QVariantMap &map);

    QVariantMap releaseMap() const { return toMap(m_release); }
    void setRelease(const QVariantMap &release);
    Stage stage() const { return m_stage; }
    int stageValue() const { return int(m_stage); }
    QString subtitle() const;
    static QString body();
    // The error when what the download hands over (the installer, or on Linux its folder) did not open.
    static QString installFailedText();
    QString releaseNotes() const { return m_release.releaseNotes; }
    double progress() const;
    QString percentText() const;
    QString progressLabel() const;
    QString errorMessage() const { return m_errorMessage; }
    bool laterEnabled() const { return m_stage != Downloading && m_stage != Installing; }
    QString downloadedFile() const { return m_downloadedFile; }
    void setCurrentVersion(const QString &version);

    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void installApk();
    Q_INVOKABLE void tryAgain();
    // The sheet closed: nothing more is shown, and no installer is started.
    Q_INVOKABLE void sheetClosed();

    // Tests: what the sheets run (nothing restores the desktop update service).
    static void setStepsForTests(std::optional<UpdateSheetSteps> steps);

signals:
    void changed();

private:
    void setStage(Stage stage, const QString &error = QString());
    void progressed(qint64 received, qint64 total);
    void downloadFinished(std::optional<QString> file);
    void installFinished(bool opened);

    AppUpdateInfo m_release;
    Stage m_stage = Idle;
    qint64 m_received = 0;
    qint64 m_total = -1;
    QString m_downloadedFile;
    QString m_currentVersion;
    QString m_errorMessage;
    bool m_closed = false;
};
