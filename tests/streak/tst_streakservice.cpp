// The reading streak kept in the preference store: counting days (across year ends, leap days and
// summer time), the loss record, the clock set back, damaged stored days, counts and days another
// computer or a backup file brought, restoring a lost streak, and the summary card's and statistics
// page's reading of it.

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/StreakService.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

PreferenceStore &store()
{
    return PreferenceStore::instance();
}

// Counts once at each moment ("yyyy-MM-dd HH:mm").
void countAt(const QStringList &moments)
{
    for (const QString &moment : moments) {
        Clock::setNowForTests(at(moment));
        QVERIFY(StreakService::checkAndUpdateStreak());
    }
}

// "current/longest/total", the streak start and the loss record ("5 days lost 2025-03-07, 3 chances").
QString streakState()
{
    const StreakInfo info = StreakService::getStreakInfo();
    QString state = QStringLiteral("%1/%2/%3 from %4").arg(info.currentStreak).arg(info.longestStreak).arg(info.totalReadDays)
                        .arg(info.streakStartDate.value_or("-"));
    if (store().contains(StreakService::lastStreakLostDateKey))
        state += QStringLiteral(", %1 days lost %2, %3 chances")
                     .arg(store().getInt(StreakService::streakBeforeLossKey).value_or(-1))
                     .arg(store().getString(StreakService::lastStreakLostDateKey).value_or("?"))
                     .arg(store().getInt(StreakService::streakRestoreChancesKey).value_or(-1));
    return state;
}

// A streak of `days` days ending on `lastDay`, then a count `brokenOn` days later (0: none).
void loseStreak(int days, const QDate &lastDay, int brokenOn)
{
    for (int i = days - 1; i >= 0; --i)
        countAt({Clock::dayText(lastDay.addDays(-i)) + " 08:00"});
    if (brokenOn > 0)
        countAt({Clock::dayText(lastDay.addDays(brokenOn)) + " 08:00"});
}
} // namespace

class TestStreakService : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolders> m_folders;

private slots:
    void init() { m_folders = std::make_unique<TestFolders>(); }
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    void counting_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("moments");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("lastReadDate");

        // Monday 3 March 2025, twice, Tuesday, Wednesday, then Saturday.
        QTest::newRow("first day") << QByteArray("UTC") << QStringList{"2025-03-03 08:00"} << "1/1/1 from 2025-03-03" << "2025-03-03";
        QTest::newRow("same day twice") << QByteArray("UTC") << QStringList{"2025-03-03 08:00", "2025-03-03 23:59"}
                                        << "1/1/1 from 2025-03-03" << "2025-03-03";
        QTest::newRow("Monday to Wednesday") << QByteArray("UTC")
                                             << QStringList{"2025-03-03 08:00", "2025-03-03 21:00", "2025-03-04 07:00", "2025-03-05 07:00"}
                                             << "3/3/3 from 2025-03-03" << "2025-03-05";
        QTest::newRow("broken on Saturday") << QByteArray("UTC")
                                            << QStringList{"2025-03-03 08:00", "2025-03-03 21:00", "2025-03-04 07:00", "2025-03-05 07:00", "2025-03-08 10:00"}
                                            << "1/3/4 from 2025-03-08, 3 days lost 2025-03-05, 3 chances" << "2025-03-08";
        QTest::newRow("31 December to 1 January") << QByteArray("UTC") << QStringList{"2024-12-31 23:50", "2025-01-01 00:10"}
                                                  << "2/2/2 from 2024-12-31" << "2025-01-01";
        QTest::newRow("28 February to 1 March 2025") << QByteArray("UTC") << QStringList{"2025-02-28 12:00", "2025-03-01 12:00"}
                                                     << "2/2/2 from 2025-02-28" << "2025-03-01";
        QTest::newRow("28 February to 1 March 2024 skips the leap day")
            << QByteArray("UTC") << QStringList{"2024-02-28 12:00", "2024-03-01 12:00"} << "1/1/2 from 2024-03-01" << "2024-03-01";
        // 30 March 2025 has 23 hours in Berlin, 26 October 25: each next date continues.
        QTest::newRow("into summer time") << QByteArray("Europe/Berlin")
                                          << QStringList{"2025-03-29 23:30", "2025-03-30 00:30", "2025-03-31 00:10"}
                                          << "3/3/3 from 2025-03-29" << "2025-03-31";
        QTest::newRow("out of summer time") << QByteArray("Europe/Berlin")
                                            << QStringList{"2025-10-25 23:50", "2025-10-26 23:50", "2025-10-27 00:05"}
                                            << "3/3/3 from 2025-10-25" << "2025-10-27";
        // A 5-day streak broken: the loss record keeps it, the longest stays.
        QTest::newRow("break after 5 days")
            << QByteArray("UTC")
            << QStringList{"2025-03-01 08:00", "2025-03-02 08:00", "2025-03-03 08:00", "2025-03-04 08:00", "2025-03-05 08:00", "2025-03-07 08:00"}
            << "1/5/6 from 2025-03-07, 5 days lost 2025-03-05, 3 chances" << "2025-03-07";
        // A 1-day streak broken leaves the earlier loss record as it was.
        QTest::newRow("break after 1 day keeps an older record")
            << QByteArray("UTC")
            << QStringList{"2025-03-01 08:00", "2025-03-02 08:00", "2025-03-05 08:00", "2025-03-09 08:00"}
            << "1/2/4 from 2025-03-09, 2 days lost 2025-03-02, 3 chances" << "2025-03-09";
        // The clock set back by a day: that day's reading stands for today's, and nothing is written;
        // the streak goes on once the date has passed it.
        QTest::newRow("clock set back a day")
            << QByteArray("UTC") << QStringList{"2025-03-10 08:00", "2025-03-09 08:00", "2025-03-10 09:00", "2025-03-11 08:00"}
            << "2/2/2 from 2025-03-10" << "2025-03-11";
        // Set back further: the last reading is taken as yesterday's, today counts.
        QTest::newRow("clock set back two days") << QByteArray("UTC") << QStringList{"2025-03-10 08:00", "2025-03-08 08:00"}
                                                 << "2/2/2 from 2025-03-08" << "2025-03-08";
    }
    void counting()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, moments);
        QFETCH(QString, state);
        QFETCH(QString, lastReadDate);
        TimeZone timeZone(zone);
        countAt(moments);
        QCOMPARE(streakState(), state);
        QCOMPARE(store().getString(StreakService::lastReadDateKey), std::optional<QString>(lastReadDate));
        QCOMPARE(StreakService::getStreakInfo().readToday, Clock::todayText() == lastReadDate);
    }

    // What a sync or a backup file may bring, counted on Monday 10 March 2025 and again the next day:
    // counts within 0..maxCountedDays, the longest never below the current one nor the total below the
    // longest, and a last day after today taken as clock skew (the next day's reading stands for
    // today's; further ahead it is taken as yesterday's, so today counts).
    void storedStreakFromElsewhere_data()
    {
        QTest::addColumn<QList<qint64>>("stored"); // current, longest, total
        QTest::addColumn<QString>("lastReadDate");
        QTest::addColumn<QString>("state");      // after today's count
        QTest::addColumn<QString>("lastReadAfter");
        QTest::addColumn<QString>("nextState"); // after a count the next day
        const qint64 huge = std::numeric_limits<qint64>::max();
        const QString most = QString::number(StreakService::maxCountedDays);
        const QString mostCounts = most + "/" + most + "/" + most;
        QTest::newRow("yesterday") << QList<qint64>{4, 6, 20} << "2025-03-09" << "5/6/21 from 2025-03-01" << "2025-03-10"
                                   << "6/6/22 from 2025-03-01";
        QTest::newRow("today") << QList<qint64>{4, 6, 20} << "2025-03-10" << "4/6/20 from 2025-03-01" << "2025-03-10"
                               << "5/6/21 from 2025-03-01";
        QTest::newRow("one day ahead") << QList<qint64>{4, 6, 20} << "2025-03-11" << "4/6/20 from 2025-03-01" << "2025-03-11"
                                       << "4/6/20 from 2025-03-01";
        QTest::newRow("two days ahead") << QList<qint64>{4, 6, 20} << "2025-03-12" << "5/6/21 from 2025-03-01" << "2025-03-10"
                                        << "6/6/22 from 2025-03-01";
        QTest::newRow("9999-12-31") << QList<qint64>{4, 6, 20} << "9999-12-31" << "5/6/21 from 2025-03-01" << "2025-03-10"
                                    << "6/6/22 from 2025-03-01";
        QTest::newRow("counts near 2^63") << QList<qint64>{huge, huge, huge} << "2025-03-09" << mostCounts + " from 2025-03-01"
                                          << "2025-03-10" << mostCounts + " from 2025-03-01";
        const QString lostMost = ", " + most + " days lost 2025-03-01, 3 chances";
        QTest::newRow("counts near 2^63, broken")
            << QList<qint64>{huge - 1, huge, huge} << "2025-03-01" << "1/" + most + "/" + most + " from 2025-03-10" + lostMost
            << "2025-03-10" << "2/" + most + "/" + most + " from 2025-03-10" + lostMost;
        QTest::newRow("negative counts") << QList<qint64>{-5, -3, std::numeric_limits<qint64>::min()} << "2025-03-09"
                                         << "1/1/1 from 2025-03-01" << "2025-03-10" << "2/2/2 from 2025-03-01";
        QTest::newRow("current above the longest and the total") << QList<qint64>{5, 3, 4} << "2025-03-09" << "6/6/6 from 2025-03-01"
                                                                 << "2025-03-10" << "7/7/7 from 2025-03-01";
        // A damaged longest read as the current one stays so after the streak breaks.
        const QString lostFive = ", 5 days lost 2025-03-05, 3 chances";
        QTest::newRow("longest below the current, broken")
            << QList<qint64>{5, 3, 9} << "2025-03-05" << "1/5/10 from 2025-03-10" + lostFive << "2025-03-10" << "2/5/11 from 2025-03-10" + lostFive;
    }
    void storedStreakFromElsewhere()
    {
        QFETCH(QList<qint64>, stored);
        QFETCH(QString, lastReadDate);
        QFETCH(QString, state);
        QFETCH(QString, lastReadAfter);
        QFETCH(QString, nextState);
        store().setInt(StreakService::currentStreakKey, stored[0]);
        store().setInt(StreakService::longestStreakKey, stored[1]);
        store().setInt(StreakService::totalReadDaysKey, stored[2]);
        store().setString(StreakService::lastReadDateKey, lastReadDate);
        store().setString(StreakService::streakStartDateKey, "2025-03-01");

        countAt({"2025-03-10 08:00"});
        QCOMPARE(streakState(), state);
        QCOMPARE(store().getString(StreakService::lastReadDateKey), std::optional<QString>(lastReadAfter));
        QVERIFY(StreakService::getStreakInfo().readToday);
        countAt({"2025-03-11 08:00"});
        QCOMPARE(streakState(), nextState);
        // What the counts wrote stays within the bounds too.
        for (const QString &key : {StreakService::currentStreakKey, StreakService::longestStreakKey, StreakService::totalReadDaysKey}) {
            const qint64 count = store().getInt(key).value_or(-1);
            QVERIFY2(count >= 0 && count <= StreakService::maxCountedDays, qPrintable(key));
        }
    }

    // Days missed since the last count show only at the next count.
    void infoReportsTheStoredStreak()
    {
        const StreakInfo empty = StreakService::getStreakInfo();
        QCOMPARE(empty.currentStreak, 0);
        QCOMPARE(empty.longestStreak, 0);
        QCOMPARE(empty.totalReadDays, 0);
        QVERIFY(!empty.lastReadDate && !empty.streakStartDate && !empty.readToday);
        QCOMPARE(StreakService::getStreakStats().daysSinceFirstRead, 0);

        countAt({"2025-03-01 08:00", "2025-03-02 08:00", "2025-03-03 08:00"});
        Clock::setNowForTests(at("2025-03-09 08:00"));
        const StreakInfo info = StreakService::getStreakInfo();
        QCOMPARE(info.currentStreak, 3);
        QCOMPARE(info.lastReadDate, std::optional<QString>("2025-03-03"));
        QVERIFY(!info.readToday);
        // From the first day of the current streak to today, that day included.
        QCOMPARE(StreakService::getStreakStats().daysSinceFirstRead, 9);
    }

    // A stored last day that is no date fails the count before anything is written: the start-up hears
    // of it, a reading action's count only logs it.
    void aDamagedLastDayWritesNothing_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("no such date") << QVariant("2025-02-30");
        QTest::newRow("empty text") << QVariant("");
        QTest::newRow("an integer") << QVariant(qint64(20250301));
        QTest::newRow("one-digit month") << QVariant("2025-3-01");
    }
    void aDamagedLastDayWritesNothing()
    {
        QFETCH(QVariant, stored);
        if (stored.typeId() == QMetaType::QString)
            store().setString(StreakService::lastReadDateKey, stored.toString());
        else
            store().setInt(StreakService::lastReadDateKey, stored.toLongLong());
        store().setInt(StreakService::currentStreakKey, 4);
        const auto before = store().all();
        Clock::setNowForTests(at("2025-03-02 08:00"));

        QVERIFY_THROWS_EXCEPTION(AppError, StreakService::initializeStreak());
        QCOMPARE(store().all(), before);

        LogCapture log;
        QVERIFY(!StreakService::checkAndUpdateStreak());
        QCOMPARE(store().all(), before);
        QVERIFY2(log.contains("Failed to update streak: Invalid date format in lastReadDate"), qPrintable(log.lines().join('\n')));
    }

    // A 5-day streak last counted on D and found broken on D + 3 (that day counted).
    void restoringTheStreakLostThreeDaysAgo()
    {
        const QDate d(2025, 3, 5);
        loseStreak(5, d, 3);
        const StreakRestoreInfo info = StreakService::getStreakRestoreInfo();
        QCOMPARE(info.restoreChances, 3);
        QCOMPARE(info.streakBeforeLoss, 5);
        QCOMPARE(info.lastStreakLostDate, std::optional<QString>("2025-03-05"));
        QVERIFY(info.canRestore);

        QVERIFY(StreakService::restoreStreak());
        QCOMPARE(streakState(), QString("5/5/6 from 2025-03-08"));
        QCOMPARE(store().getString(StreakService::lastReadDateKey), std::optional<QString>("2025-03-08"));
        QCOMPARE(store().getInt(StreakService::streakRestoreChancesKey), std::optional<qint64>(2));
        QVERIFY(!store().contains(StreakService::streakBeforeLossKey));
        QVERIFY(!StreakService::canRestoreStreak());

        countAt({"2025-03-08 20:00"});
        QCOMPARE(streakState(), QString("5/5/6 from 2025-03-08"));
        countAt({"2025-03-09 08:00"});
        QCOMPARE(streakState(), QString("6/6/7 from 2025-03-08"));
    }

    // Restored before today's count: yesterday stands as the last day, so today's count continues it.
    void restoringBeforeTodaysCount()
    {
        loseStreak(5, QDate(2025, 3, 5), 3);
        Clock::setNowForTests(at("2025-03-09 08:00"));
        QVERIFY(StreakService::restoreStreak());
        QCOMPARE(store().getString(StreakService::lastReadDateKey), std::optional<QString>("2025-03-08"));
        QVERIFY(!StreakService::getStreakInfo().readToday);
        QVERIFY(StreakService::checkAndUpdateStreak());
        QCOMPARE(StreakService::getStreakInfo().currentStreak, 6);
    }

    // The restore window runs from the lost streak's last day to 7 calendar days after it.
    void restoreWindow_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<qint64>("chances");
        QTest::addColumn<bool>("canRestore");
        QTest::newRow("D + 7") << "2025-03-12 23:00" << qint64(3) << true;
        QTest::newRow("D + 8") << "2025-03-13 00:30" << qint64(3) << false;
        QTest::newRow("a day before the loss (clock set back)") << "2025-03-04 12:00" << qint64(3) << false;
        QTest::newRow("no chance left") << "2025-03-07 12:00" << qint64(0) << false;
        QTest::newRow("one chance left") << "2025-03-07 12:00" << qint64(1) << true;
        // Brought from elsewhere: read within 0..3.
        QTest::newRow("chances near 2^63") << "2025-03-07 12:00" << std::numeric_limits<qint64>::max() << true;
        QTest::newRow("negative chances") << "2025-03-07 12:00" << qint64(-1) << false;
    }
    void restoreWindow()
    {
        QFETCH(QString, today);
        QFETCH(qint64, chances);
        QFETCH(bool, canRestore);
        loseStreak(4, QDate(2025, 3, 5), 2);
        store().setInt(StreakService::streakRestoreChancesKey, chances);
        Clock::setNowForTests(at(today));
        QCOMPARE(StreakService::canRestoreStreak(), canRestore);
        QCOMPARE(StreakService::getStreakRestoreInfo().canRestore, canRestore);

        const auto before = store().all();
        QCOMPARE(StreakService::restoreStreak(), canRestore);
        if (!canRestore)
            QCOMPARE(store().all(), before); // a refused restore writes nothing
    }

    void restoreInformationWithoutALoss()
    {
        countAt({"2025-03-01 08:00"});
        const StreakRestoreInfo info = StreakService::getStreakRestoreInfo();
        QCOMPARE(info.restoreChances, 3);
        QCOMPARE(info.streakBeforeLoss, 0);
        QVERIFY(!info.lastStreakLostDate);
        QVERIFY(!info.canRestore);
        QVERIFY(!StreakService::restoreStreak());
    }

    // A damaged loss date fails the restore test, the information and the restore alike.
    void aDamagedLossDateFailsTheRestore()
    {
        loseStreak(4, QDate(2025, 3, 5), 2);
        store().setString(StreakService::lastStreakLostDateKey, "2025-13-01");
        const auto before = store().all();
        QVERIFY_THROWS_EXCEPTION(AppError, StreakService::canRestoreStreak());
        QVERIFY_THROWS_EXCEPTION(AppError, StreakService::getStreakRestoreInfo());
        QVERIFY_THROWS_EXCEPTION(AppError, StreakService::restoreStreak());
        QCOMPARE(store().all(), before);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestStreakService)
#include "tst_streakservice.moc"
