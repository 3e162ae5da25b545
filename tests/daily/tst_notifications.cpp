// The notifications: the refusing layer of this desktop (log lines once, nothing past the first
// cancel, the plan reminder failing), and through a recording layer the 14 morning notifications with
// their ids, times, titles and payloads (before and after 08:00, across a clock change, with the
// Amharic fall-back), the plan reminder, and what each kind of tap opens.

#include "DailyVerseFixture.h"
#include "RecordingNotificationLayer.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/NavigationService.h"
#include "services/NotificationService.h"
#include "utils/FrameScheduler.h"
#include "utils/VerseNavigation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Expected times are built in this zone explicitly, so they do not depend on the zone the process
// happens to run in.
const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, berlin);
}

// Stands in for the root navigator: records what the notification taps ask of it.
const QByteArray fakeNavigatorQml = R"(
import QtQuick
Item {
    property int plansOpened: 0
    property string readerOpenedAt: ""
    property string sheetShown: ""
    function openReadingPlans() { plansOpened++ }
    function isReaderOnTop() { return false }
    function openReaderAt(verse) { readerOpenedAt = verse.book + " " + verse.chapter + ":" + verse.verse }
    function showDailyVerse(verse) { sheetShown = verse.book + " " + verse.chapter + ":" + verse.verse }
}
)";
} // namespace

// Most tests follow one order: set the zone, install the texts, create the provider, create a
// recording layer, fix the clock, initialise the service, act, and then read what the layer or the
// log recorded. Nothing registers the recording layer explicitly; creating it is enough for the
// service to use it, so it has to exist before initNotifications(). The service, the clock, the
// frame scheduler and the navigator key are shared by the whole process, which is why init() and
// cleanup() put them back.
class TestNotifications : public QObject
{
    Q_OBJECT

private slots:
    // Kept verses have to go because the tests install different KJV texts: a verse found in
    // English by one test would otherwise answer where amharicFallBackAndFailure() expects
    // Amharic. Setting no layer brings back the desktop's own one, which the first test needs.
    void init()
    {
        DailyVerseService::resetForTests();
        NotificationService::instance().setLayerForTests(nullptr);
    }
    // The navigator belongs to the test function and is gone once that returns, so its key must
    // not outlast it. A manual frame scheduler or a fixed clock would likewise stop time for the
    // tests that follow.
    void cleanup()
    {
        Clock::resetForTests();
        FrameScheduler::setManualForTests(false);
        VerseNavigationUtil::setNavigatorKey(nullptr);
    }

    void desktopLayerRefusesAndEveryOperationLogs()
    {
        TimeZone zone("Europe/Berlin");
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        NotificationService &service = NotificationService::instance();
        // Capturing starts only now, so that the exact lists below hold nothing that was logged
        // while the fixture and the provider were set up.
        LogCapture log;
        testsupport::waitFor(service.initNotifications());
        // The second call must add no line: the list below has each of the three lines once.
        testsupport::waitFor(service.initNotifications());
        QCOMPARE(log.lines(), QStringList({"Initializing notifications...", "Local timezone set to: Europe/Berlin",
                                           "Error initializing notifications: this desktop cannot schedule notifications"}));

        // Nothing past the first cancel.
        testsupport::waitFor(service.scheduleDailyVerseNotifications(provider.selectedVersion(), provider.availableVersions()));
        QCOMPARE(log.lines().mid(3), QStringList({"Error scheduling daily verse notifications: "
                                                  "the notification layer was not initialised"}));
        // Unlike the daily verses, whose failure ends in a log line, the plan reminder passes the
        // error on to its caller. It does so even when switched off, because the old reminder is
        // cancelled before anything else.
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(service.schedulePlanReminder(true, 19, 0)));
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(service.schedulePlanReminder(false, 19, 0)));
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(service.launchDetails()));
        // Three lines from the initialisation and one from the daily verses; the three calls that
        // threw added none.
        QCOMPARE(log.lines().size(), 4);
    }

    // A zone the system does not know must not stop the initialisation: the service takes UTC,
    // still initialises the layer once and reports success.
    void unknownZoneFallsBackToUtc()
    {
        TimeZone zone("Nowhere/Atlantis");
        RecordingNotificationLayer layer;
        LogCapture log;
        testsupport::waitFor(NotificationService::instance().initNotifications());
        // Checked in two pieces because the reason between the brackets is not fixed by this test.
        QVERIFY(log.contains("Could not set local timezone ("));
        QVERIFY(log.contains("), defaulting to UTC"));
        QCOMPARE(NotificationService::instance().localZone(), QTimeZone::utc());
        QCOMPARE(layer.initializeCount, 1);
        QVERIFY(log.contains("Notification initialization completed successfully"));
    }

    // Of the 14 days starting today, only those whose 08:00 is still ahead get a notification;
    // firstOffset is the first such day.
    void morningNotificationsForFourteenDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("firstOffset");
        QTest::newRow("07:59") << berlinTime(QDate(2025, 1, 20), QTime(7, 59)) << false << 0;
        // At exactly 08:00 today's time no longer counts as ahead, so scheduling starts tomorrow
        // and 13 notifications remain. The window is not lengthened to make up for the missing
        // one.
        QTest::newRow("08:00") << berlinTime(QDate(2025, 1, 20), QTime(8, 0)) << true << 1;
        // Runs from 26 December to 7 January, so the dates before the anchor of 1 January 2025 are
        // covered too.
        QTest::newRow("across a month and year end") << berlinTime(QDate(2024, 12, 25), QTime(12, 0)) << false << 1;
        QTest::newRow("across the spring clock change") << berlinTime(QDate(2025, 3, 29), QTime(9, 0)) << false << 1;
    }
    void morningNotificationsForFourteenDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, exact);
        QFETCH(int, firstOffset);
        TimeZone zone("Europe/Berlin");
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        readingstate::Fixture::installKjv(dailyverse::textWithReferences("en"));
        PreferenceStore::instance().setString("device_id", "abc");
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // A precondition of the payloads expected below, which end in KJV.
        QCOMPARE(provider.selectedVersion(), QStringLiteral("KJV"));
        RecordingNotificationLayer layer;
        layer.exactAlarmsAllowed = exact;
        // toLocalTime() uses the zone set at the top of the test, so the zone has to be in place
        // before this conversion.
        Clock::setNowForTests(now.toLocalTime());
        NotificationService &service = NotificationService::instance();
        testsupport::waitFor(service.initNotifications());
        LogCapture log;
        testsupport::waitFor(service.scheduleDailyVerseNotifications(provider.selectedVersion(), provider.availableVersions()));

        // Every id of the window is cancelled, whether or not its day is scheduled again, so that
        // nothing of an earlier run remains. With firstOffset 1, id 1000 is cancelled and stays
        // free. The ids 0 and 1 are cancelled before them, and the comparison checks the order as
        // well.
        QList<int> cancelled{0, 1};
        for (int i = 0; i < 14; ++i)
            cancelled.append(1000 + i);
        QCOMPARE(layer.cancelled, cancelled);
        QCOMPARE(layer.scheduled.size(), 14 - firstOffset);
        const qint64 seed = DailyVerseService::seedOfText("abc");
        // The id follows the day and not the position in the list: with firstOffset 1 the first
        // entry recorded is that of day 1 and has id 1001.
        for (int i = firstOffset; i < 14; ++i) {
            const RecordingNotificationLayer::Scheduled &entry = layer.scheduled.at(i - firstOffset);
            const QDate day = now.date().addDays(i);
            // In the row with the clock change, 30 and 31 March both count as day 88, so the ids
            // 1001 and 1002 carry the same verse. The expectation comes from refForDate() too and
            // therefore allows for the repeat.
            const DailyVerseRef ref = DailyVerseService::refForDate(day, seed);
            QCOMPARE(entry.notification.id, 1000 + i);
            QCOMPARE(entry.at, berlinTime(day, QTime(8, 0)));
            // Two QDateTime values are equal when they mean the same instant. This line checks the
            // clock on the wall in Berlin, which has to read 08:00 on both sides of the change.
            QCOMPARE(entry.at.toTimeZone(berlin).time(), QTime(8, 0));
            QCOMPARE(entry.notification.title, "📖 " + ref.toString());
            QCOMPARE(entry.notification.body, "en " + ref.toString());
            QCOMPARE(entry.notification.subtitle, ref.toString());
            // The book, chapter, verse and version id, separated by bars, are the four parts a tap
            // needs to open the reader, for example "Genesis|1|2|KJV".
            QCOMPARE(entry.notification.payload,
                     QStringLiteral("%1|%2|%3|KJV").arg(ref.book).arg(ref.chapter).arg(ref.verse));
            QVERIFY(!entry.repeatsDaily);
            QCOMPARE(entry.exact, exact);
        }
        QCOMPARE(log.lines().filter("Daily verse: scheduled"),
                 QStringList{QStringLiteral("Daily verse: scheduled %1 morning notification(s) at 08:00").arg(14 - firstOffset)});
    }

    // Checks fixed UTC times, independent of the zone arithmetic used for the expectations above.
    // On 29 March 08:00 in Berlin is 07:00 UTC; adding plain 24-hour steps to that would give
    // 09:00 local time from 30 March on.
    void morningAfterTheClockChangeIsAtEightLocal()
    {
        TimeZone zone("Europe/Berlin");
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        readingstate::Fixture::installKjv(dailyverse::textWithReferences("en"));
        // No installation id is set here. Which verse is drawn does not matter, since both texts
        // hold every reference.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        RecordingNotificationLayer layer;
        Clock::setNowForTests(berlinTime(QDate(2025, 3, 29), QTime(9, 0)).toLocalTime());
        testsupport::waitFor(NotificationService::instance().initNotifications());
        testsupport::waitFor(NotificationService::instance().scheduleDailyVerseNotifications(provider.selectedVersion(), provider.availableVersions()));
        // 30 March: the clock moves at 02:00, so 08:00 is 06:00 UTC; 31 March too.
        QCOMPARE(layer.find(1001)->at.toUTC(), QDateTime(QDate(2025, 3, 30), QTime(6, 0), Qt::UTC));
        QCOMPARE(layer.find(1002)->at.toUTC(), QDateTime(QDate(2025, 3, 31), QTime(6, 0), Qt::UTC));
    }

    // A version without the day's verse gets the Amharic verse, with the version's id in the payload;
    // a day found nowhere ends the scheduling with its error, keeping the days before.
    void amharicFallBackAndFailure()
    {
        TimeZone zone("Europe/Berlin");
        readingstate::Fixture fixture;
        // KJV has the New Testament only; the Amharic text lacks the book of 26 January (Proverbs; no
        // day before it falls in that book).
        PreferenceStore::instance().setString("device_id", "abc");
        const qint64 seed = DailyVerseService::seedOfText("abc");
        // 26 January is day 25: 25 * 185 + 511 = 5136, which leaves 176 modulo 620. The book is
        // taken from the table, so that the text built below lacks exactly what that day needs.
        const DailyVerseRef missing = DailyVerseService::refForDate(QDate(2025, 1, 26), seed);
        dailyverse::installAmharic(fixture, dailyverse::textWithReferences("am", [&](const QString &book) {
                                       return book != missing.book;
                                   }));
        readingstate::Fixture::installKjv(dailyverse::textWithReferences("en", [](const QString &book) {
            return newTestamentBooks().contains(book);
        }));
        MainProvider provider(MainProvider::InitialLoad::Skip);
        RecordingNotificationLayer layer;
        // 06:00 is before 08:00, so scheduling begins with the 20th itself.
        Clock::setNowForTests(QDateTime(QDate(2025, 1, 20), QTime(6, 0)));
        testsupport::waitFor(NotificationService::instance().initNotifications());
        LogCapture log;
        testsupport::waitFor(NotificationService::instance().scheduleDailyVerseNotifications(provider.selectedVersion(), provider.availableVersions()));

        // Guards the premise of the test. Proverbs is in the Old Testament, so KJV lacks it as
        // well and the day has no text to fall back on. Another table or formula would show up
        // here first.
        QCOMPARE(missing.book, QStringLiteral("Proverbs"));
        // The window would run to 2 February, but the days after the failing one are not tried.
        QCOMPARE(layer.scheduled.size(), 6); // 20 to 25 January
        for (const RecordingNotificationLayer::Scheduled &entry : layer.scheduled) {
            const DailyVerseRef ref = DailyVerseService::refForDate(entry.at.date(), seed);
            const bool newTestament = newTestamentBooks().contains(ref.book);
            // The payload names the book as the text that answered spells it, while the version id
            // stays that of the selected version.
            const QString book = newTestament ? ref.book : getBookNameInLanguage(ref.book, "am");
            QCOMPARE(entry.notification.body, (newTestament ? "en " : "am ") + ref.toString());
            QCOMPARE(entry.notification.payload, QStringLiteral("%1|%2|%3|KJV").arg(book).arg(ref.chapter).arg(ref.verse));
        }
        // The filter also matches the line that reports the number scheduled, so a list with only
        // the error shows that this line is not written after a failure.
        QCOMPARE(log.lines().filter("Daily verse"),
                 QStringList{"Error scheduling daily verse notifications: Daily verse not found in AMH: " + missing.toString()});
    }

    // Switched off, the reminder does not ask for permission; switched on, it asks once and
    // schedules only if that is granted. The first time must lie strictly after now, otherwise it
    // moves to the next day.
    void planReminder_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<int>("permissionRequests");
        QTest::addColumn<QDateTime>("at");
        // Now: 20 January 2025, 09:00 Berlin.
        QTest::newRow("off") << false << true << QTime(19, 0) << false << 0 << QDateTime();
        QTest::newRow("denied") << true << false << QTime(19, 0) << false << 1 << QDateTime();
        QTest::newRow("later today") << true << true << QTime(19, 30) << true << 1 << berlinTime(QDate(2025, 1, 20), QTime(19, 30));
        // A reminder set for the present minute, 09:00 at 09:00, counts as passed.
        QTest::newRow("now: tomorrow") << true << true << QTime(9, 0) << true << 1 << berlinTime(QDate(2025, 1, 21), QTime(9, 0));
        QTest::newRow("passed: tomorrow") << true << true << QTime(7, 15) << true << 1 << berlinTime(QDate(2025, 1, 21), QTime(7, 15));
    }
    void planReminder()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, permitted);
        QFETCH(QTime, time);
        QFETCH(bool, scheduled);
        QFETCH(int, permissionRequests);
        QFETCH(QDateTime, at);
        TimeZone zone("Europe/Berlin");
        RecordingNotificationLayer layer;
        layer.permissionGranted = permitted;
        // An earlier reminder is replaced.
        layer.scheduled.append({{NotificationService::planReminderId, "old", "", "", "reading_plans"}, QDateTime(), true, false});
        Clock::setNowForTests(berlinTime(QDate(2025, 1, 20), QTime(9, 0)).toLocalTime());
        // The reminder initialises the service itself.
        QCOMPARE(testsupport::waitFor(NotificationService::instance().schedulePlanReminder(enabled, time.hour(), time.minute())), scheduled);
        QCOMPARE(layer.initializeCount, 1);
        QCOMPARE(layer.cancelled, QList<int>{NotificationService::planReminderId});
        QCOMPARE(layer.permissionRequests, permissionRequests);
        QCOMPARE(layer.scheduled.size(), scheduled ? 1 : 0);
        if (scheduled) {
            const RecordingNotificationLayer::Scheduled &entry = layer.scheduled.first();
            QCOMPARE(entry.notification.id, NotificationService::planReminderId);
            QCOMPARE(entry.notification.payload, QStringLiteral("reading_plans"));
            QVERIFY(!entry.notification.title.isEmpty());
            QCOMPARE(entry.at, at);
            QVERIFY(entry.repeatsDaily);
        }
    }

    // The test does not fix which of the loaded verses is shown, so it compares the title with the
    // subtitle and checks the form of the payload instead of a given reference.
    void testNotificationShowsALoadedVerse()
    {
        readingstate::Fixture fixture;
        std::unique_ptr<MainProvider> provider = readingstate::loadedProvider();
        RecordingNotificationLayer layer;
        testsupport::waitFor(NotificationService::instance().initNotifications());
        QVERIFY(testsupport::waitFor(NotificationService::instance().showTestNotification(provider->verses(), provider->selectedVersion())));
        QCOMPARE(layer.shown.size(), 1);
        const LocalNotification &shown = layer.shown.first();
        QVERIFY(shown.title.startsWith("Daily Bible Verse - "));
        QCOMPARE(shown.title, "Daily Bible Verse - " + shown.subtitle);
        // A payload with any other number of parts would open nothing when tapped.
        QCOMPARE(shown.payload.split('|').size(), 4);
        QVERIFY(shown.payload.endsWith("|" + provider->selectedVersion()));

        // Without loaded verses: a log line, nothing shown.
        LogCapture log;
        QVERIFY(!testsupport::waitFor(NotificationService::instance().showTestNotification({}, "KJV")));
        QCOMPARE(layer.shown.size(), 1);
        QVERIFY(log.contains("No verses available for notification"));
    }

    // A payload opens the reader only if it splits into exactly four parts with whole numbers for
    // chapter and verse. "reading_plans" opens the plans, and everything else leaves the navigator
    // untouched.
    void tapsOpenWhatTheirPayloadNames_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("plansOpened");
        QTest::addColumn<QString>("readerOpenedAt");
        QTest::addColumn<QString>("logged"); // a line that must be logged, or ""
        QTest::newRow("plan reminder") << "reading_plans" << 1 << "" << "";
        QTest::newRow("verse") << "Genesis|1|2|KJV" << 0 << "Genesis 1:2" << "";
        QTest::newRow("three parts") << "Genesis|1|2" << 0 << "" << "";
        QTest::newRow("five parts") << "Genesis|1|2|KJV|x" << 0 << "" << "";
        QTest::newRow("no payload") << "" << 0 << "" << "";
        QTest::newRow("chapter not a number") << "Genesis|one|2|KJV" << 0 << ""
                                              << "Ignored a notification payload whose chapter or verse is no whole number: Genesis|one|2|KJV";
        QTest::newRow("verse not a number") << "Genesis|1|2.5|KJV" << 0 << "" << "Ignored a notification payload";
    }
    void tapsOpenWhatTheirPayloadNames()
    {
        QFETCH(QString, payload);
        QFETCH(int, plansOpened);
        QFETCH(QString, readerOpenedAt);
        QFETCH(QString, logged);
        readingstate::Fixture fixture;
        std::unique_ptr<MainProvider> provider = readingstate::loadedProvider();
        // Makes the provider reachable for the code that handles the tap. It is declared after the
        // provider and so is withdrawn before the provider is destroyed.
        const Provision provided = ProvidedInstance<MainProvider>::provideScoped(provider.get());
        // Declared before the component and the navigator, so that it is destroyed after the
        // objects created in it.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(fakeNavigatorQml, QUrl());
        std::unique_ptr<QObject> navigator(component.create());
        QVERIFY2(navigator, qPrintable(component.errorString()));
        VerseNavigationUtil::setNavigatorKey(qobject_cast<QQuickItem *>(navigator.get()));
        // Connects the taps to the navigator and has to come before the tap below.
        NavigationService::followNotificationTaps();

        RecordingNotificationLayer layer;
        testsupport::waitFor(NotificationService::instance().initNotifications());
        LogCapture log;
        QVERIFY(layer.tap(payload));
        // Read straight after the tap without waiting: with the navigator already in place, it has
        // to be opened within the call.
        QCOMPARE(navigator->property("plansOpened").toInt(), plansOpened);
        QCOMPARE(navigator->property("readerOpenedAt").toString(), readerOpenedAt);
        QVERIFY(log.contains("Notification tapped with payload: " + payload));
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));
    }

    // The plan reminder's tap before the navigator exists tries every 250 ms, 20 more times at most.
    void readingPlansWaitForTheNavigator_data()
    {
        QTest::addColumn<int>("readyAfterMs");
        QTest::addColumn<int>("plansOpened");
        QTest::newRow("after a second") << 1000 << 1;
        // The first try comes at once and the retries at 250, 500 and so on up to 20 * 250 = 5000
        // ms, so a navigator that is there just before 5000 ms is still found.
        QTest::newRow("on the last try") << 5000 << 1;
        // By 5249 ms all 20 retries have failed and no further one is waiting, so the tap is given
        // up.
        QTest::newRow("too late") << 5250 << 0;
    }
    void readingPlansWaitForTheNavigator()
    {
        QFETCH(int, readyAfterMs);
        QFETCH(int, plansOpened);
        // Time moves only through advanceForTests(), which makes the millisecond limits exact and
        // spares the real wait.
        FrameScheduler::setManualForTests(true);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(fakeNavigatorQml, QUrl());
        std::unique_ptr<QObject> navigator(component.create());
        VerseNavigationUtil::setNavigatorKey(nullptr);

        NotificationService::openReadingPlans();
        // Stops one millisecond before the try in question. For 1000 the tries at 250, 500 and 750
        // ms find no navigator, and the one at 1000 ms is the first to see it.
        FrameScheduler::advanceForTests(readyAfterMs - 1);
        VerseNavigationUtil::setNavigatorKey(qobject_cast<QQuickItem *>(navigator.get()));
        // Goes far beyond the last possible try. A count of exactly 1 therefore also shows that
        // the retries end once the plans have been opened.
        FrameScheduler::advanceForTests(10'000);
        QCOMPARE(navigator->property("plansOpened").toInt(), plansOpened);
    }
};

VELTRANE_TEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
