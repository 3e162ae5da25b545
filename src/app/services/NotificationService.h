#pragma once
// The daily-verse and plan-reminder notifications: one object for the process, made on first use,
// around the notification layer (platform/NotificationLayer.h).
//
// It sets the layer up once, schedules a morning notification at 08:00 with the verse of the day for
// each of the next 14 days (ids 1000 + day offset), schedules or cancels the daily reading-plan
// reminder, shows a test notification, and routes a tap: a verse payload "Book|C|V|VERSION" is announced
// as verseTapped (the reader's navigation opens that verse), "reading_plans" opens the reading plans. On this desktop the layer refuses to
// initialise: every operation then logs its error line and ends, except schedulePlanReminder, which
// fails (its caller records that reminders are unavailable).

#include "models/BibleVersion.h"
#include "models/Verse.h"
#include "platform/NotificationLayer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

class NotificationService : public QObject
{
    Q_OBJECT

public:
    static constexpr int dailyVerseFirstId = 1000;
    static constexpr int dailyVerseDays = 14;
    // Cancelled before the daily-verse notifications: the ids of the single daily notification of
    // earlier builds.
    static constexpr int legacyDailyIds[] = {0, 1};
    static constexpr int planReminderId = 2000;
    static constexpr int testNotificationId = 3000;
    static inline const QString planReminderPayload = QStringLiteral("reading_plans");

    static NotificationService &instance();

    // The one initialisation of the process: later calls share it, finished or not. Never fails.
    QCoro::Task<> initNotifications();
    // Replaces the daily-verse notifications by those of the next 14 days in the selected version (one
    // of the versions listed). Never fails: an error ends it with a log line, keeping what was
    // scheduled before.
    QCoro::Task<> scheduleDailyVerseNotifications(QString versionId, QList<BibleVersion> versions);
    // Cancels the plan reminder and, when enabled and permitted, schedules it every day at hour:minute.
    // True when scheduled. Throws what the layer throws.
    QCoro::Task<bool> schedulePlanReminder(bool enabled, int hour, int minute);
    // A random one of the selected version's loaded verses at once. Never fails: true when one was
    // shown.
    QCoro::Task<bool> showTestNotification(QList<Verse> verses, QString versionId);
    std::optional<Verse> getRandomVerse(const QList<Verse> &verses, const QString &versionId) const;
    // Pushes the reading plans on the root navigator, trying every 250 ms while it is not there yet
    // (at most 20 more tries).
    static void openReadingPlans(int attempt = 0);
    // The payload of a notification that launched the application. Throws what the layer throws.
    QCoro::Task<std::optional<QString>> launchDetails();

    // The zone the notifications are scheduled in: the system's, UTC when it is unknown (valid once
    // initialised).
    const QTimeZone &localZone() const { return m_zone; }
    // The payload of a verse notification.
    static QString versePayload(const Verse &verse, const QString &versionId);

    // Tests: installs a layer (nullptr: the production layer) and starts afresh, uninitialised.
    void setLayerForTests(NotificationLayer *layer);

signals:
    void initialized();
    // A verse notification was tapped (its verse as written in the payload).
    void verseTapped(const Verse &verse, const QString &versionId);

private:
    NotificationService();
    QCoro::Task<> initialize();
    void createNotificationChannels();
    QCoro::Task<bool> canUseExactAlarms();
    void onNotificationTapped(const QString &payload);

    enum class InitState { NotStarted, Running, Done };
    std::unique_ptr<NotificationLayer> m_ownLayer;
    NotificationLayer *m_layer = nullptr;
    InitState m_initState = InitState::NotStarted;
    QTimeZone m_zone = QTimeZone::utc();
};
