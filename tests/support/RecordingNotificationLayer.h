#pragma once
// A notification layer that records what the notification service asks of it, installed into the
// service for the life of the object (the service starts afresh, uninitialised, on both ends). A test
// answers the permission and exact-alarm questions, and taps a payload as the system would.

#include "platform/NotificationLayer.h"
#include "services/NotificationService.h"

#include <QList>

namespace testsupport {

class RecordingNotificationLayer : public NotificationLayer
{
public:
    struct Scheduled
    {
        LocalNotification notification;
        QDateTime at;
        bool repeatsDaily = false;
        bool exact = false;
    };

    RecordingNotificationLayer() { NotificationService::instance().setLayerForTests(this); }
    ~RecordingNotificationLayer() override { NotificationService::instance().setLayerForTests(nullptr); }

    QCoro::Task<> initialize(TapHandler onTap) override
    {
        ++initializeCount;
        m_onTap = std::move(onTap);
        co_return;
    }
    QCoro::Task<> cancel(int id) override
    {
        cancelled.append(id);
        scheduled.removeIf([id](const Scheduled &entry) { return entry.notification.id == id; });
        co_return;
    }
    QCoro::Task<> schedule(LocalNotification notification, QDateTime at, bool repeatsDaily, bool exact) override
    {
        scheduled.append({std::move(notification), at, repeatsDaily, exact});
        co_return;
    }
    QCoro::Task<> show(LocalNotification notification) override
    {
        shown.append(std::move(notification));
        co_return;
    }
    QCoro::Task<bool> canScheduleExactAlarms() override { co_return exactAlarmsAllowed; }
    QCoro::Task<bool> requestPermission() override
    {
        ++permissionRequests;
        co_return permissionGranted;
    }
    QCoro::Task<std::optional<QString>> launchPayload() override { co_return launchedWith; }

    // A tap on a notification with this payload; false before the layer was initialised.
    bool tap(const QString &payload)
    {
        if (!m_onTap)
            return false;
        m_onTap(payload);
        return true;
    }

    // The scheduled notification with the id, or nullptr.
    const Scheduled *find(int id) const
    {
        for (const Scheduled &entry : scheduled)
            if (entry.notification.id == id)
                return &entry;
        return nullptr;
    }

    bool permissionGranted = true;
    bool exactAlarmsAllowed = false;
    std::optional<QString> launchedWith;

    int initializeCount = 0;
    int permissionRequests = 0;
    QList<int> cancelled;
    QList<Scheduled> scheduled;
    QList<LocalNotification> shown;

private:
    TapHandler m_onTap;
};

} // namespace testsupport
