#pragma once
// The system's local notifications: scheduled for a moment in a time zone (once, or every day at that
// time), shown at once, cancelled by id; a tap hands the notification's payload back.
//
// This desktop has no notifications the program can schedule, Linux no more than Windows: a tray
// balloon or a freedesktop notification shows only at once and only while the program runs, never at
// 08:00 the next morning. So the production layer refuses to initialise, as the Windows layer does,
// and every later call fails because it was never initialised; the launch details fail too. Tests
// install a recording layer (tests/support/RecordingNotificationLayer.h).

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct LocalNotification
{
    int id = 0;
    QString title;
    QString body;     // shown expanded in full where the system can
    QString subtitle; // where the system shows one
    QString payload;  // handed back on a tap

    friend bool operator==(const LocalNotification &, const LocalNotification &) = default;
};

class NotificationLayer
{
public:
    using TapHandler = std::function<void(const QString &payload)>;

    virtual ~NotificationLayer() = default;

    // Sets the layer up; taps reach onTap from then on. Throws when the system refuses.
    virtual QCoro::Task<> initialize(TapHandler onTap) = 0;
    virtual QCoro::Task<> cancel(int id) = 0;
    // At `at` (a time in the scheduling zone), once or every day at that time of day; exact timing
    // where the system allows it.
    virtual QCoro::Task<> schedule(LocalNotification notification, QDateTime at, bool repeatsDaily, bool exact) = 0;
    virtual QCoro::Task<> show(LocalNotification notification) = 0;
    // False where the system has no such notion.
    virtual QCoro::Task<bool> canScheduleExactAlarms() = 0;
    // Asks the user where the system asks; true when notifications may be shown.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // The payload of the notification whose tap launched the program, if any.
    virtual QCoro::Task<std::optional<QString>> launchPayload() = 0;
};

// The production layer of this desktop: refuses, as described above.
class UnavailableNotificationLayer : public NotificationLayer
{
public:
    QCoro::Task<> initialize(TapHandler onTap) override;
    QCoro::Task<> cancel(int id) override;
    QCoro::Task<> schedule(LocalNotification notification, QDateTime at, bool repeatsDaily, bool exact) override;
    QCoro::Task<> show(LocalNotification notification) override;
    QCoro::Task<bool> canScheduleExactAlarms() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<QString>> launchPayload() override;

    static QString refusal();
    static QString notInitialised();
};
