#pragma once
// Starts a verified update installer.
//
// Windows runs it elevated through PowerShell ("Start-Process … -Verb RunAs" with the switches that
// close and restart the application), the path passed only in the variable BIBLE_UPDATE_INSTALLER:
// host::startInstaller (src/host/platform/win32/InstallerStart.h) does that, holding the file against
// writes while it checks size, digest, signature and publisher, until PowerShell has exited.
// This desktop (Linux) cannot run a Windows installer: the launcher opens the installer's folder in
// the file manager instead, and says so through its failure when no application took the folder.
// Tests install a recording launcher with setInstance.

#include <QString>
#include <QCoro/QCoroTask>

class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;

    // The launcher in use: the desktop's unless another was installed.
    static InstallerLauncher &instance();
    // Installs a launcher (tests); nullptr restores the desktop's. The caller keeps ownership.
    static void setInstance(InstallerLauncher *launcher);

    // Completes once the installer (or, here, its folder) was opened; an AppError otherwise.
    virtual QCoro::Task<> launch(QString installerPath) = 0;

    // PowerShell's arguments and the variable that carries the path, as Windows starts the installer.
    static QStringList powerShellArguments();
    static inline const QString installerVariable = QStringLiteral("BIBLE_UPDATE_INSTALLER");
};

// This desktop's launcher: the installer's folder in the file manager (UrlLauncher).
class FolderInstallerLauncher : public InstallerLauncher
{
public:
    QCoro::Task<> launch(QString installerPath) override;
};
