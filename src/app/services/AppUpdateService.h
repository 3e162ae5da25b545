#pragma once
// The update check of the start-up (and of the settings), and the sheet that offers a newer build.

#include "services/DesktopUpdateService.h"

#include <QCoro/QCoroTask>
#include <optional>

class QQuickItem;

class AppUpdateService
{
public:
    // The newer build when there is one. Unforced, at most one feed request in 24 hours.
    static QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdate(bool force = false)
    {
        return DesktopUpdateService::check(force);
    }
    // Opens the update sheet over the window of the given page; completes when it is closed.
    static QCoro::Task<> showUpdateDialog(QQuickItem *context, AppUpdateInfo info);
};
