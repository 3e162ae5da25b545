/*
 * Keeps the launcher choice in one static pointer, which setInstance writes and instance reads
 * afresh on each call, and opens an installer's folder through UrlLauncher.
 */
#include "platform/InstallerLauncher.h"

#include "platform/AppError.h"
#include "platform/UrlLauncher.h"

#include <QFileInfo>
#include <QUrl>

namespace {
InstallerLauncher *&installedInstallerLauncher()
{
    static InstallerLauncher *launcher = nullptr;
    return launcher;
}
} // namespace

InstallerLauncher &InstallerLauncher::instance()
{
    static FolderInstallerLauncher desktop;
    InstallerLauncher *installed = installedInstallerLauncher();
    return installed ? *installed : desktop;
}

void InstallerLauncher::setInstance(InstallerLauncher *launcher)
{
    installedInstallerLauncher() = launcher;
}

QStringList InstallerLauncher::powerShellArguments()
{
    // The script names the variable, not the path, so quotes or spaces in a path are never parsed
    // as PowerShell; 'Stop' turns a failed Start-Process into a terminating error.
    return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
            QStringLiteral("$ErrorActionPreference = 'Stop'; Start-Process -FilePath $env:BIBLE_UPDATE_INSTALLER "
                           "-ArgumentList '/SP-','/CLOSEAPPLICATIONS','/RESTARTAPPLICATIONS' -Verb RunAs")};
}

QCoro::Task<> FolderInstallerLauncher::launch(QString installerPath)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(installerPath).absolutePath());
    // Thrown inside a coroutine, the error reaches the caller when it awaits the task.
    if (!UrlLauncher::instance().openUrl(folder))
        throw AppError(QStringLiteral("Windows Setup was not opened."));
    co_return;
}
