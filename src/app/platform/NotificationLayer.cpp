/*
 * Turns down each notification request with an error that arrives when the returned task is
 * awaited; only the question about exact alarms gets an answer. No state is kept, so the later
 * calls fail alike whether or not initialize() was tried.
 */
#include "platform/NotificationLayer.h"

#include "platform/AppError.h"

QString UnavailableNotificationLayer::refusal()
{
    return QStringLiteral("this desktop cannot schedule notifications");
}

QString UnavailableNotificationLayer::notInitialised()
{
    return QStringLiteral("the notification layer was not initialised");
}

QCoro::Task<> UnavailableNotificationLayer::initialize(TapHandler)
{
    throw AppError(refusal());
    // Never reached, but it makes the function a coroutine: without it the error would leave at
    // the call itself, not through the task.
    co_return;
}

QCoro::Task<> UnavailableNotificationLayer::cancel(int)
{
    throw AppError(notInitialised());
    co_return;
}

QCoro::Task<> UnavailableNotificationLayer::schedule(LocalNotification, QDateTime, bool, bool)
{
    throw AppError(notInitialised());
    co_return;
}

QCoro::Task<> UnavailableNotificationLayer::show(LocalNotification)
{
    throw AppError(notInitialised());
    co_return;
}

QCoro::Task<bool> UnavailableNotificationLayer::canScheduleExactAlarms()
{
    co_return false;
}

QCoro::Task<bool> UnavailableNotificationLayer::requestPermission()
{
    throw AppError(notInitialised());
    co_return false;
}

QCoro::Task<std::optional<QString>> UnavailableNotificationLayer::launchPayload()
{
    throw AppError(notInitialised());
    co_return std::nullopt;
}
