#pragma once
// The desktop update check.
//
// This build does not read the update feed yet: a check finds no newer build, without a request.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QQuickItem;

struct AppUpdateInfo
{
    int buildNumber = 0;
    QString version;
    QString installerUrl;
};

class AppUpdateService
{
public:
    // The newer build when there is one. Unforced, at most one feed request in 24 hours.
    static QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdate(bool force = false)
    {
        Q_UNUSED(force);
        co_return std::nullopt;
    }
    // Opens the update sheet over the given page of the root navigator; completes when it is closed.
    static QCoro::Task<> showUpdateDialog(QQuickItem *context, AppUpdateInfo info)
    {
        Q_UNUSED(context);
        Q_UNUSED(info);
        co_return;
    }
};
