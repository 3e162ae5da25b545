#pragma once
// The daily-verse and plan-reminder notifications: one object for the process, made on first use.
//
// This system has no notification layer the program can schedule with (as on Windows, the layer
// refuses to initialise): initialisation logs that once, and scheduling logs why nothing was
// scheduled. Neither ever fails.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class MainProvider;

class NotificationService
{
public:
    static NotificationService &instance();

    // The one initialisation of the process; later calls find it done. Never fails.
    QCoro::Task<> initNotifications();
    // Replaces the scheduled daily-verse notifications by those of the next 14 days in the selected
    // version. Never fails.
    QCoro::Task<> scheduleDailyVerseNotifications(MainProvider *provider);
    // Cancels the daily plan reminder and, when enabled, schedules it at hour:minute every day; true
    // when it was scheduled. Fails here, where no notification can be scheduled.
    QCoro::Task<bool> schedulePlanReminder(bool enabled, int hour, int minute);
    // The payload of a notification that launched the application, if any.
    QCoro::Task<std::optional<QString>> launchDetails();

private:
    NotificationService() = default;

    bool m_initStarted = false;
};
