#include "services/NotificationService.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"

namespace {
const QString unavailable = QStringLiteral("notifications are not available on this system");
}

NotificationService &NotificationService::instance()
{
    static NotificationService service;
    return service;
}

QCoro::Task<> NotificationService::initNotifications()
{
    if (m_initStarted)
        co_return;
    m_initStarted = true;
    debugLog(QStringLiteral("Error initializing notifications: ") + unavailable);
}

QCoro::Task<> NotificationService::scheduleDailyVerseNotifications(MainProvider *)
{
    debugLog(QStringLiteral("Error scheduling daily verse notifications: ") + unavailable);
    co_return;
}

QCoro::Task<bool> NotificationService::schedulePlanReminder(bool, int, int)
{
    co_await initNotifications();
    throw AppError(unavailable);
}

QCoro::Task<std::optional<QString>> NotificationService::launchDetails()
{
    co_return std::nullopt;
}
