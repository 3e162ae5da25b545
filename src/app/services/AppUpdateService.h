#pragma once
// The update check of the start-up and of the settings.

#include "services/DesktopUpdateService.h"

#include <QCoro/QCoroTask>
#include <optional>

class AppUpdateService
{
public:
    // The newer build when there is one. Unforced, at most one feed request in 24 hours.
    static QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdate(bool force = false)
    {
        return DesktopUpdateService::check(force);
    }
};
