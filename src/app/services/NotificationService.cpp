/*
 * Sets up the notification layer, schedules notifications through it and turns taps into
 * navigation. initNotifications gives m_zone the system's zone and hands the layer the tap
 * callback; schedulePlanReminder awaits it itself, while the daily and test notifications leave
 * that to their caller. A verse notification carries the payload built by versePayload, which
 * onNotificationTapped splits again and announces as verseTapped. Layer errors end in a log line
 * during initialisation and for daily and test notifications, but pass through
 * schedulePlanReminder and launchDetails to the caller.
 */
#include "services/NotificationService.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "services/DailyVerseService.h"
#include "utils/FrameScheduler.h"
#include "utils/VerseNavigation.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>

namespace {
QString referenceOf(const Verse &verse)
{
    return verse.book() + QLatin1Char(' ') + QString::number(verse.chapter()) + QLatin1Char(':')
        + QString::number(verse.verse());
}

// A wall-clock time, joined with each date in m_zone, so it stays 08:00 local time across a
// daylight-saving change.
const QTime morning(8, 0);
} // namespace

// m_ownLayer is declared before m_layer and so is initialised first; m_layer depends on that
// order.
NotificationService::NotificationService()
    : m_ownLayer(std::make_unique<UnavailableNotificationLayer>()), m_layer(m_ownLayer.get())
{
}

NotificationService &NotificationService::instance()
{
    static NotificationService *service = new NotificationService; // lives for the whole run
    return *service;
}

void NotificationService::setLayerForTests(NotificationLayer *layer)
{
    // The given layer is not owned and must outlive its use here. m_ownLayer is kept meanwhile, so
    // that nullptr can bring it back.
    m_layer = layer ? layer : m_ownLayer.get();
    m_initState = InitState::NotStarted;
    m_zone = QTimeZone::utc();
}

QCoro::Task<> NotificationService::initNotifications()
{
    if (m_initState == InitState::Done)
        co_return;
    // A call made during the first one waits for its signal instead of setting the layer up twice.
    if (m_initState == InitState::Running) {
        co_await qCoro(this, &NotificationService::initialized);
        co_return;
    }
    m_initState = InitState::Running;
    co_await initialize();
    // Set before the signal: a slot calling initNotifications again would otherwise see Running
    // and wait for a signal already sent. A failure that initialize caught also ends as Done and
    // is not tried again.
    m_initState = InitState::Done;
    emit initialized();
}

QCoro::Task<> NotificationService::initialize()
{
    try {
        debugLog(QStringLiteral("Initializing notifications..."));
        // The zone is settled before the layer is touched, so m_zone is right even when the layer
        // then throws.
        const QByteArray zoneName = QTimeZone::systemTimeZoneId();
        const QTimeZone zone(zoneName);
        if (zone.isValid()) {
            m_zone = zone;
            debugLog(QStringLiteral("Local timezone set to: ") + QString::fromUtf8(zoneName));
        } else {
            m_zone = QTimeZone::utc();
            debugLog(QStringLiteral("Could not set local timezone (unknown time zone \"") + QString::fromUtf8(zoneName)
                     + QStringLiteral("\"), defaulting to UTC"));
        }
        co_await m_layer->initialize([this](const QString &payload) { onNotificationTapped(payload); });
        debugLog(QStringLiteral("Creating notification channels..."));
        createNotificationChannels();
        debugLog(QStringLiteral("Notification initialization completed successfully"));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error initializing notifications: ") + errorText(e));
    }
}

void NotificationService::createNotificationChannels()
{
    // The desktop has no notification channels.
    debugLog(QStringLiteral("Notification channels created successfully"));
}

QCoro::Task<bool> NotificationService::canUseExactAlarms()
{
    try {
        co_return co_await m_layer->canScheduleExactAlarms();
    } catch (const std::exception &) {
        // A failed query counts as no, so scheduling goes on without exact alarms instead of
        // ending.
        co_return false;
    }
}

// The parameters are taken by value because the coroutine suspends, and references to the caller's
// objects could dangle by then.
QCoro::Task<> NotificationService::scheduleDailyVerseNotifications(QString versionId, QList<BibleVersion> versions)
{
    // Held across the suspensions, so that the cancels and schedules below reach one layer even if
    // m_layer is replaced meanwhile.
    NotificationLayer *layer = m_layer;
    try {
        for (const int id : legacyDailyIds)
            co_await layer->cancel(id);
        // An id stands for an offset, not a date: 1003 set on Monday means Thursday, set again on
        // Tuesday it means Friday. All are cancelled because today's may not be set again below.
        for (int i = 0; i < dailyVerseDays; ++i)
            co_await layer->cancel(dailyVerseFirstId + i);
        const bool exact = co_await canUseExactAlarms();

        // Read once, so that all offsets count from the same date even if midnight passes during
        // the loop.
        const QDateTime now = Clock::now().toTimeZone(m_zone);
        int count = 0;
        for (int i = 0; i < dailyVerseDays; ++i) {
            // At 09:30, offset 0 gives 08:00 today and is skipped; offsets 1 to 13 give 13
            // notifications with the ids 1001 to 1013.
            const QDateTime at(now.date().addDays(i), morning, m_zone);
            if (at <= now)
                continue; // today's has passed from 08:00 on
            const Verse verse = co_await DailyVerseService::verseForDate(at, versionId, versions);
            const QString reference = referenceOf(verse);
            LocalNotification notification{
                dailyVerseFirstId + i,
                AppMessages::instance().text(QStringLiteral("notification_daily_verse_title"),
                                             {{QStringLiteral("reference"), reference}}),
                verse.text(), reference, versePayload(verse, versionId)};
            // Not repeated, since each day has its own verse; the plan reminder passes true here
            // to come daily.
            co_await layer->schedule(std::move(notification), at, false, exact);
            ++count;
        }
        debugLog(QStringLiteral("Daily verse: scheduled %1 morning notification(s) at %2")
                     .arg(count)
                     .arg(morning.toString(QStringLiteral("HH:mm"))));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error scheduling daily verse notifications: ") + errorText(e));
    }
}

QCoro::Task<bool> NotificationService::schedulePlanReminder(bool enabled, int hour, int minute)
{
    // Needed before m_zone is used below. Errors of the initialisation are caught there, so a
    // layer that refused shows itself only in the calls that follow.
    co_await initNotifications();
    // Cancelled before the checks, so that no old reminder survives when it is disabled or
    // permission is refused.
    co_await m_layer->cancel(planReminderId);
    if (!enabled)
        co_return false;
    if (!co_await m_layer->requestPermission())
        co_return false;
    const QDateTime now = Clock::now().toTimeZone(m_zone);
    // hour must be 0 to 23 and minute 0 to 59, or the QTime is invalid. At 07:00, a reminder for
    // 21:30 starts today and one for 06:15 tomorrow.
    QDateTime at(now.date(), QTime(hour, minute), m_zone);
    if (at <= now)
        at = QDateTime(now.date().addDays(1), QTime(hour, minute), m_zone);
    const bool exact = co_await canUseExactAlarms();
    const AppMessages &messages = AppMessages::instance();
    LocalNotification reminder{planReminderId, messages.text(QStringLiteral("notification_plan_reminder_title")),
                               messages.text(QStringLiteral("notification_plan_reminder_body")), QString(),
                               planReminderPayload};
    co_await m_layer->schedule(std::move(reminder), at, true, exact);
    co_return true;
}

QCoro::Task<bool> NotificationService::showTestNotification(QList<Verse> verses, QString versionId)
{
    try {
        debugLog(QStringLiteral("Showing test notification..."));
        const std::optional<Verse> verse = getRandomVerse(verses, versionId);
        if (!verse) {
            debugLog(QStringLiteral("No verses available for notification"));
            co_return false;
        }
        const QString reference = referenceOf(*verse);
        LocalNotification notification{
            testNotificationId,
            AppMessages::instance().text(QStringLiteral("notification_test_title"), {{QStringLiteral("reference"), reference}}),
            verse->text(), reference, versePayload(*verse, versionId)};
        debugLog(QStringLiteral("Sending test notification: ") + reference);
        co_await m_layer->show(std::move(notification));
        debugLog(QStringLiteral("Test notification sent successfully"));
        co_return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error showing test notification: ") + errorText(e));
    }
    co_return false;
}

std::optional<Verse> NotificationService::getRandomVerse(const QList<Verse> &verses, const QString &versionId) const
{
    if (verses.isEmpty()) {
        debugLog(QStringLiteral("No verses available for version: ") + versionId);
        return std::nullopt;
    }
    // bounded leaves out its upper limit, so the index runs from 0 to size - 1; the list must not
    // be empty here.
    const Verse &verse = verses.at(qsizetype(QRandomGenerator::global()->bounded(quint64(verses.size()))));
    debugLog(QStringLiteral("Selected random verse: ") + referenceOf(verse));
    return verse;
}

void NotificationService::onNotificationTapped(const QString &payload)
{
    debugLog(QStringLiteral("Notification tapped with payload: ") + payload);
    if (payload == planReminderPayload) {
        openReadingPlans();
        return;
    }
    // "John|3|16|V" gives four parts. A book or version id containing "|" would give more, and the
    // tap would be dropped.
    const QStringList parts = payload.split(QLatin1Char('|'));
    if (parts.size() != 4)
        return;
    // toInt gives 0 for text that is no number, so only the flags tell a failure.
    bool chapterOk = false;
    bool verseOk = false;
    const int chapter = parts.at(1).toInt(&chapterOk);
    const int verse = parts.at(2).toInt(&verseOk);
    if (!chapterOk || !verseOk) {
        // Only this service writes payloads; a damaged one is dropped rather than failing the tap.
        debugLog(QStringLiteral("Ignored a notification payload whose chapter or verse is no whole number: ") + payload);
        return;
    }
    // The payload has no verse text, so the announced Verse has an empty one.
    emit verseTapped(Verse(parts.at(0), chapter, verse, QString()), parts.at(3));
}

void NotificationService::openReadingPlans(int attempt)
{
    if (QQuickItem *navigator = VerseNavigationUtil::navigatorKey()) {
        QMetaObject::invokeMethod(navigator, "openReadingPlans");
        return;
    }
    // Attempts 0 to 20 make 21 looks at the navigator over about five seconds; after that the
    // request is dropped silently.
    if (attempt < 20)
        FrameScheduler::after(250, nullptr, [attempt] { openReadingPlans(attempt + 1); });
}

QCoro::Task<std::optional<QString>> NotificationService::launchDetails()
{
    // Does not start the initialisation itself, unlike schedulePlanReminder.
    co_return co_await m_layer->launchPayload();
}

QString NotificationService::versePayload(const Verse &verse, const QString &versionId)
{
    // The order and the separator must match what onNotificationTapped splits.
    return verse.book() + QLatin1Char('|') + QString::number(verse.chapter()) + QLatin1Char('|')
        + QString::number(verse.verse()) + QLatin1Char('|') + versionId;
}
