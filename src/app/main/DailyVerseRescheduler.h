#pragma once
// Keeps the daily-verse notifications in step with the selected Bible version: once the first load is
// ready, and again after every finished load of a version other than the one last scheduled. A call
// while a rescheduling runs returns at once; the running one repeats when the version changed meanwhile.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class MainProvider;

class DailyVerseRescheduler : public QObject
{
    Q_OBJECT

public:
    // Schedules the notifications for the provider's selected version.
    using Schedule = std::function<QCoro::Task<>()>;

    DailyVerseRescheduler(MainProvider *provider, Schedule schedule, QObject *parent = nullptr);

    // Reschedules when needed; completes when the rescheduling ends. A failure of the scheduling clears
    // the busy flag and reaches the caller.
    QCoro::Task<> refreshNotifications();
    // Calls refreshNotifications on every change of the provider, without waiting.
    void listen();

    const std::optional<QString> &lastScheduled() const { return m_lastScheduled; }
    bool isBusy() const { return m_busy; }

private:
    bool providerReady() const;

    QPointer<MainProvider> m_provider;
    Schedule m_schedule;
    std::optional<QString> m_lastScheduled;
    bool m_busy = false;
};
