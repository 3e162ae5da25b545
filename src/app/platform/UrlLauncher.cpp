/*
 * Opens addresses through QDesktopServices unless setInstance has put another launcher in its
 * place.
 */
#include "platform/UrlLauncher.h"

#include <QDesktopServices>
#include <QPointer>

namespace {
QPointer<UrlLauncher> &installedLauncher()
{
    // QPointer turns null when the installed launcher is destroyed, so instance() then returns to
    // the desktop's.
    static QPointer<UrlLauncher> launcher;
    return launcher;
}
} // namespace

UrlLauncher &UrlLauncher::instance()
{
    if (UrlLauncher *launcher = installedLauncher().data())
        return *launcher;
    static DesktopUrlLauncher desktop;
    return desktop;
}

void UrlLauncher::setInstance(UrlLauncher *launcher)
{
    installedLauncher() = launcher;
}

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}
