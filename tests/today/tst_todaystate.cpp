// The day's data behind the Today page and the guided session: the guided session's stored progress
// (day boundaries, repeated and unknown names), the activity counts and their failure, and the two
// page states: greeting and date held until a refresh, the midnight timer in zones that skip
// midnight, each section on its own (verse before the reading state, a failing activity), the plans'
// rows and labels, the guided steps and every recording.

#include "TodayFixture.h"
#include "pages/today/GuidedTodayPageState.h"
#include "pages/today/TodayPageState.h"
#include "services/PrayerJournalService.h"
#include "services/StreakService.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// The text carries no zone, so Qt reads it as local time in the zone in force at the call. A test
// that sets a TimeZone must do so before calling this. The seconds are part of the format:
// "2027-03-05 09:00" would give an invalid date.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Compares as words and in order, so a failed check prints step names instead of enum numbers, and
// a list with the right steps in the wrong order still fails.
QStringList names(const QList<GuidedSessionStep> &steps)
{
    QStringList out;
    for (const GuidedSessionStep step : steps)
        out << GuidedSession::nameOf(step);
    return out;
}

// The inverse of names() for the data rows. The result of stepNamed is dereferenced without a
// check, so a row may only use names it knows; unknown names are tried through the store instead,
// in progressOfADay.
QList<GuidedSessionStep> stepsNamed(const QStringList &names)
{
    QList<GuidedSessionStep> steps;
    for (const QString &name : names)
        steps << *GuidedSession::stepNamed(name);
    return steps;
}

// A page state as the page makes it: providers and language bound, then completed.
template<typename State>
std::unique_ptr<State> makeState(plans::PlanViewsWorld &world, ReadingPlanProvider *plans, bool withReading = true)
{
    auto state = std::make_unique<State>();
    if (withReading)
        state->setProvider(world.reading.get());
    // The state is handed raw pointers to objects the world keeps. The tests therefore declare the
    // world before the state, so that the state, destroyed first, does not outlive its providers.
    state->setPlanProvider(plans);
    // Completion comes last because it starts the first load and arms the midnight timer. The
    // clock, the stored session, the prayers and the plans must be in place before makeState is
    // called, or the first load does not see them.
    state->componentComplete();
    return state;
}
} // namespace

// Exercises the day's data from the stored values up to the two page states. Most tests set the
// clock, write the records, build a state with makeState and then compare what it shows. The verse
// and the guided page load asynchronously and are waited for with QTRY macros, while the counts
// and the session card are read straight away. Clock, activity reads and language are
// process-wide, so init and cleanup, which Qt Test runs around each test and each data row, put
// them back.
class TestTodayState : public QObject
{
    Q_OBJECT

private slots:
    // The service is reset through a static call, so what it holds outlasts a test. Without the
    // reset, a test that expects the verse to fail could be influenced by one that loaded it.
    void init() { DailyVerseService::resetForTests(); }
    void cleanup()
    {
        // Qt Test runs cleanup also after a failed check has left the test early, so these resets
        // cannot be skipped the way lines at the end of a test body would be.
        TodayActivity::setReadsForTests({});
        // planRows and the Amharic row of prayerStep switch the shared messages to Amharic. Later
        // tests compare English labels and would fail if that stayed.
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        Clock::resetForTests();
    }

    // ---- the guided session's progress ----

    void progressOfADay_data()
    {
        // The values of each row below must follow the order and types of these columns, and
        // QFETCH finds them by the same names.
        QTest::addColumn<QString>("storedDay");
        QTest::addColumn<QStringList>("storedSteps");
        QTest::addColumn<QStringList>("loaded");

        QTest::newRow("nothing stored") << QString() << QStringList() << QStringList();
        // The list is dropped because its day differs from the clock's, although both of its steps
        // are valid.
        QTest::newRow("yesterday's list") << "2027-03-04" << QStringList{"scripture", "prayer"} << QStringList();
        // Prayer before scripture is the reverse of the page's step order, which shows that
        // loading keeps the order of completion and does not sort.
        QTest::newRow("today's list in order") << "2027-03-05" << QStringList{"prayer", "scripture"}
                                               << QStringList{"prayer", "scripture"};
        // Three stored names load as one step: "psalm" names no step and is skipped, and the
        // second "prayer" repeats the first.
        QTest::newRow("a duplicate and an unknown name") << "2027-03-05" << QStringList{"prayer", "psalm", "prayer"}
                                                         << QStringList{"prayer"};
    }
    void progressOfADay()
    {
        QFETCH(QString, storedDay);
        QFETCH(QStringList, storedSteps);
        QFETCH(QStringList, loaded);
        TestFolders folders;
        Clock::setNowForTests(at("2027-03-05 09:00:00"));
        // In the first row no key is written at all, which is a different case from an empty list
        // stored under today's date.
        if (!storedDay.isEmpty())
            today::storeSession(storedDay, storedSteps);
        const GuidedSessionProgress progress = GuidedSessionService::load();
        // The loaded progress carries the day asked for, not the stored one. In the row with
        // yesterday's list it says 5 March although the store still says 4 March.
        QCOMPARE(progress.dateKey, QStringLiteral("2027-03-05"));
        QCOMPARE(names(progress.completed), loaded);
        // The stored keys stay as they were.
        QCOMPARE(PreferenceStore::instance().getString(GuidedSessionService::dateKeyName).value_or(QString()), storedDay);
    }

    // Loading only ignores an old day's list; it is the next completion that overwrites both the
    // stored day and the stored steps.
    void completingReplacesAnEarlierDay()
    {
        TestFolders folders;
        Clock::setNowForTests(at("2027-03-05 09:00:00"));
        today::storeSession("2027-03-04", {"scripture", "prayer"});
        // The two steps of 4 March must not be carried over: one completion on 5 March leaves a
        // list of one.
        QCOMPARE(names(GuidedSessionService::complete(GuidedSessionStep::Review).completed), QStringList{"review"});
        QCOMPARE(PreferenceStore::instance().getString(GuidedSessionService::dateKeyName), QStringLiteral("2027-03-05"));
        QCOMPARE(PreferenceStore::instance().getStringList(GuidedSessionService::completedKeyName), QStringList{"review"});
        // Completing it again rewrites the same list; another step goes last.
        GuidedSessionService::complete(GuidedSessionStep::Review);
        // Review was done first, so the stored list ends as review, scripture. Sorting it into
        // page order would fail the next check.
        GuidedSessionService::complete(GuidedSessionStep::Scripture);
        QCOMPARE(PreferenceStore::instance().getStringList(GuidedSessionService::completedKeyName),
                 (QStringList{"review", "scripture"}));
    }

    void aCompletionAfterMidnightBelongsToTheNewDay()
    {
        TestFolders folders;
        // Set before the clock, because at() reads its text in the zone in force. Midnight is then
        // Berlin's, whatever the machine is set to.
        TimeZone zone("Europe/Berlin");
        Clock::setNowForTests(at("2027-03-05 23:59:00"));
        GuidedSessionService::complete(GuidedSessionStep::Scripture);
        const GuidedSessionProgress evening = GuidedSessionService::load();
        // 23:59 plus two minutes is 00:01 on 6 March, so the next completion opens a new day and
        // the evening's scripture step is left out of its list.
        Clock::advanceForTests(2 * 60 * 1000);
        QCOMPARE(names(GuidedSessionService::complete(GuidedSessionStep::Prayer).completed), QStringList{"prayer"});
        QCOMPARE(PreferenceStore::instance().getString(GuidedSessionService::dateKeyName), QStringLiteral("2027-03-06"));
        // The evening's progress read for its own day still finds nothing of the new day.
        QCOMPARE(GuidedSessionService::load(at("2027-03-05 23:00:00")).completed, QList<GuidedSessionStep>());
        // The progress taken before midnight is a value of its own: the later completion changes
        // the store, not this copy.
        QCOMPARE(evening.dateKey, QStringLiteral("2027-03-05"));
    }

    // The count is the overlap of the completed steps with the day's list, so a stored step
    // outside that list neither raises the count nor spoils completeness.
    void countingSteps_data()
    {
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("complete");

        // Plan is done but not in the list, so only scripture counts: 1 of 3.
        QTest::newRow("others do not count") << QStringList{"plan", "scripture"} << QStringList{"scripture", "prayer", "review"} << 1 << false;
        // Without this rule 0 of 0 would pass as a finished session.
        QTest::newRow("an empty list is never complete") << QStringList{"scripture"} << QStringList() << 0 << false;
        // Two steps are done but the list has one. The count stays at 1, so it cannot exceed the
        // total.
        QTest::newRow("more than the list") << QStringList{"scripture", "plan"} << QStringList{"scripture"} << 1 << true;
        QTest::newRow("all of three") << QStringList{"review", "prayer", "scripture"} << QStringList{"scripture", "prayer", "review"} << 3 << true;
    }
    void countingSteps()
    {
        QFETCH(QStringList, completed);
        QFETCH(QStringList, steps);
        QFETCH(int, count);
        QFETCH(bool, complete);
        // Built by hand instead of loaded, so this test touches neither the store nor the clock.
        const GuidedSessionProgress progress{QStringLiteral("2027-03-05"), stepsNamed(completed)};
        QCOMPARE(progress.countFor(stepsNamed(steps)), count);
        QCOMPARE(progress.isComplete(stepsNamed(steps)), complete);
    }

    // Day keys are stored and compared as text, so the form must be fixed: "2027-3-5" would not
    // match "2027-03-05" and the day's progress would seem to belong to another day.
    void dayKeysArePadded()
    {
        QCOMPARE(GuidedSessionService::dateKey(at("2027-03-05 00:00:00")), QStringLiteral("2027-03-05"));
        // The last second before midnight still yields the same day's key.
        QCOMPARE(GuidedSessionService::dateKey(at("2027-11-25 23:59:59")), QStringLiteral("2027-11-25"));
    }

    // ---- the activity counts ----

    void activityCounts()
    {
        TestFolders folders;
        Clock::setNowForTests(at("2025-06-10 12:00:00"));
        // Together with the cards below this gives the expected {2, 3, 1, 0}: 2 active prayers
        // with the answered one left out, 1 + 2 = 3 saved cards, 1 of them due, and no streak.
        today::storePrayers(2, 1);
        today::storeCards(1, 2);
        QCOMPARE(TodayActivity::load(), (TodayActivity{2, 3, 1, 0})); // no stored streak: 0
        // The first update of an empty store starts the streak at 1, and the next load reads it
        // afresh.
        StreakService::checkAndUpdateStreak();
        QCOMPARE(TodayActivity::load().currentStreak, 1);
    }

    // One row for each of the three replaceable reads, so that none of them can have its error
    // swallowed and turned into a zero.
    void aFailingReadFailsTheLoad_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("prayer") << "prayer";
        QTest::newRow("memorization") << "memorization";
        QTest::newRow("streak") << "streak";
    }
    void aFailingReadFailsTheLoad()
    {
        QFETCH(QString, which);
        TestFolders folders;
        today::FailingActivity failing(which);
        // The load throws as a whole and gives no partial counts. The page state turns that into
        // its Failed status, as aFailingSectionLeavesTheRestWorking shows.
        QVERIFY_THROWS_EXCEPTION(AppError, TodayActivity::load());
    }

    // ---- the Today page's state ----

    void greetingByTheHourOfTheLastRefresh_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("11:59") << "2025-06-10 11:59:00" << "today_morning";
        // The afternoon begins exactly at 12:00 and the evening exactly at 18:00; the rows sit on
        // both sides of each limit.
        QTest::newRow("12:00") << "2025-06-10 12:00:00" << "today_afternoon";
        QTest::newRow("17:59") << "2025-06-10 17:59:59" << "today_afternoon";
        QTest::newRow("18:00") << "2025-06-10 18:00:00" << "today_evening";
        // The hours after midnight belong to the morning, so hour 0 must not fall into the
        // evening.
        QTest::newRow("00:00") << "2025-06-10 00:00:00" << "today_morning";
    }
    void greetingByTheHourOfTheLastRefresh()
    {
        QFETCH(QString, moment);
        QFETCH(QString, greeting);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at(moment));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QCOMPARE(state->greetingKey(), greeting);
        // The rows all lie on 10 June 2025, from its first second to the evening, so the date line
        // is the same for each of them.
        QCOMPARE(state->dateLine(), QStringLiteral("Tuesday, June 10, 2025"));
    }

    void greetingIsHeldUntilARefresh()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at("2025-06-10 11:59:00"));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        // Moving the clock alone must not change the greeting. Greeting and date come from the
        // moment of the last refresh, so the two cannot disagree on the page.
        Clock::setNowForTests(at("2025-06-10 12:30:00"));
        QCOMPARE(state->greetingKey(), QStringLiteral("today_morning"));
        state->refresh();
        QCOMPARE(state->greetingKey(), QStringLiteral("today_afternoon"));
    }

    void amharicDateLine()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        // The language changes after completion, and the date line has to follow without a
        // refresh.
        state->setLanguage(QStringLiteral("am"));
        // The Ethiopian year begins in September, so June 2025 still falls in 2017. Only the end
        // of the line is compared, which leaves day and month free.
        QVERIFY2(state->dateLine().endsWith(QStringLiteral("2017 ዓ.ም.")), qPrintable(state->dateLine()));
        // The same year in Ge'ez numerals: 20 times 100, then 10 and 7, makes 2017.
        state->setGeezNumerals(true);
        QVERIFY2(state->dateLine().endsWith(QStringLiteral("፳፻፲፯ ዓ.ም.")), qPrintable(state->dateLine()));
    }

    void midnightTimer_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("target");

        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << "2026-09-05 23:59:30" << 30000 << "2026-09-06 00:00";
        // Santiago skips midnight on 6 September 2026: the day begins at 01:00, 30 s later all the same.
        QTest::newRow("Santiago skips midnight") << QByteArray("America/Santiago") << "2026-09-05 23:59:30" << 30000
                                                 << "2026-09-06 01:00";
        // Half a day is 43,200,000 ms, well within the int that a timer interval takes.
        QTest::newRow("year end") << QByteArray("Europe/Berlin") << "2026-12-31 12:00:00" << 12 * 3600 * 1000 << "2027-01-01 00:00";
    }
    void midnightTimer()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, moment);
        QFETCH(int, interval);
        QFETCH(QString, target);
        // Must come before at(moment) and before the state is made: both the parsed moment and the
        // next midnight depend on the zone.
        TimeZone inZone(zone);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at(moment));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QVERIFY(state->midnightTimer().isActive());
        // Days differ in length where clocks change, so the timer is armed afresh for each
        // midnight and does not repeat a fixed interval. The rearming is checked in
        // midnightReloadsTheDay.
        QVERIFY(state->midnightTimer().isSingleShot());
        // Qt's coarse timers may be off by 5 percent. Over the 12 hours of the last row that would
        // be 36 minutes.
        QCOMPARE(state->midnightTimer().timerType(), Qt::PreciseTimer);
        QCOMPARE(state->midnightTimer().interval(), interval);
        QCOMPARE(Clock::nextLocalMidnight().toString(QStringLiteral("yyyy-MM-dd HH:mm")), target);
    }

    void midnightReloadsTheDay()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // The clock stands at 23:59:59.900, so the real timer armed by makeState has only 100 ms
        // to run.
        Clock::setNowForTests(at("2025-06-10 23:59:59").addMSecs(900));
        today::storeSession("2025-06-10", {"scripture"});
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QCOMPARE(state->sessionDone(), 1);
        QCOMPARE(state->greetingKey(), QStringLiteral("today_evening"));
        const QString yesterdaysVerse = state->verseText();
        // Written after the first load. The count of 1 further down therefore proves that the
        // midnight reload read the store again.
        today::storePrayers(1);
        Clock::advanceForTests(100); // the timer fires at 00:00 of the clock it was armed with
        // The waiting macro keeps the event loop turning, without which the timer could not fire.
        QTRY_COMPARE(state->today().date(), QDate(2025, 6, 11));
        QCOMPARE(state->greetingKey(), QStringLiteral("today_morning"));
        // Yesterday's scripture step is still in the store but belongs to 10 June, so the new day
        // starts at 0.
        QCOMPARE(state->sessionDone(), 0);
        QCOMPARE(state->activePrayers(), 1);
        // The day changes at once but the verse loads asynchronously; comparing the text before it
        // is ready could catch a card without its new verse.
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Ready);
        QVERIFY(state->verseText() != yesterdaysVerse);
        // The timer has been armed again for the following midnight. A leftover interval of about
        // 100 ms would fail here.
        QVERIFY(state->midnightTimer().interval() > 23 * 3600 * 1000);
    }

    void verseWaitsForTheReadingState()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        MainProvider loading; // its initial load has not finished
        // makeState is not used because it would bind the world's reading state, which has already
        // loaded.
        auto state = std::make_unique<TodayPageState>();
        state->setProvider(&loading);
        state->setPlanProvider(&world.providePlans());
        state->componentComplete();
        // The provider's load runs on a worker: only while it has not finished does the verse wait.
        if (!loading.isInitialized()) {
            QCOMPARE(state->verseStatus(), TodayPageState::Loading);
            // An empty key stands for no card at all, both while the verse is loading and after it
            // has failed.
            QVERIFY(state->verseCardKey().isEmpty());
        }
        // The rest of the page works.
        QCOMPARE(state->activityStatus(), TodayPageState::Ready);
        // Session and activity do not depend on the reading state, so they are checked before
        // waiting for it.
        QVERIFY(state->sessionShown());
        QTRY_VERIFY(loading.isInitialized());
        // No refresh is asked for here: the state itself must notice that the provider has
        // finished and load the verse.
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Ready);
        QVERIFY(!state->verseText().isEmpty());
    }

    void versionSwitchReloadsTheVerse()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // Adds the AMH version whose verses begin with "am ", so the first letters of the text
        // tell which version it came from.
        dailyverse::installAmharic(world.fixture);
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Ready);
        QVERIFY2(state->verseText().startsWith(QStringLiteral("en ")), qPrintable(state->verseText()));
        const QString englishKey = state->verseCardKey();
        QVERIFY(englishKey.startsWith(QStringLiteral("today-poster-en ")));
        // The key ends in two figures: 1 for the dark theme or 0 for the light one, then the
        // number of pages opened from here. The key changes whenever the card has to be made anew.
        QVERIFY(englishKey.endsWith(QStringLiteral("-0-0")));
        // Waiting for the switch covers only the reading state. The page reloads its verse after
        // that, hence the QTRY in the next check.
        waitFor(world.reading->setSelectedVersion(QStringLiteral("AMH")));
        QTRY_VERIFY2(state->verseText().startsWith(QStringLiteral("am ")), qPrintable(state->verseText()));
        state->setDarkTheme(true);
        QVERIFY(state->verseCardKey().endsWith(QStringLiteral("-1-0")));
    }

    void aFailingSectionLeavesTheRestWorking()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        // Only the streak read fails by default, yet the whole activity section fails with it,
        // because the counts are loaded together.
        today::FailingActivity failing;
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QCOMPARE(state->activityStatus(), TodayPageState::Failed);
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Ready);
        QVERIFY(state->sessionShown());
        // A refresh after the store mends itself shows the counts.
        TodayActivity::setReadsForTests({});
        today::storePrayers(3);
        // The state does not retry by itself; the failed section recovers on the next refresh.
        state->refresh();
        QCOMPARE(state->activityStatus(), TodayPageState::Ready);
        QCOMPARE(state->activePrayers(), 3);
    }

    void aVerseThatCannotBeFoundFailsItsCardOnly()
    {
        plans::PlanViewsWorld world; // the small KJV, without the day's verse
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        // Nor the Amharic fall-back.
        dailyverse::installAmharic(world.fixture, QByteArray("{}"));
        PreferenceStore::instance().setString(QStringLiteral("device_id"), QStringLiteral("abc"));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        // Both the selected version and the Amharic one lack the verse, so the status has to end
        // at Failed and not stay at Loading.
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Failed);
        QCOMPARE(state->activityStatus(), TodayPageState::Ready);
        QVERIFY(state->verseCardKey().isEmpty());
    }

    void sessionCard_data()
    {
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("key");

        QTest::newRow("no plan, nothing done") << false << QStringList() << 0 << 3 << "today_session_start";
        QTest::newRow("with a plan") << true << QStringList() << 0 << 4 << "today_session_start";
        QTest::newRow("a step done") << true << QStringList{"prayer"} << 1 << 4 << "today_session_continue";
        // A plan step recorded earlier in the day does not count once no plan is active: 0 of 3,
        // and the card still says start.
        QTest::newRow("only the plan step, without a plan") << false << QStringList{"plan"} << 0 << 3 << "today_session_start";
        QTest::newRow("three of three") << false << QStringList{"scripture", "prayer", "review"} << 3 << 3 << "today_session_done";
        // The same three steps that finish a day without a plan leave this one at 3 of 4, so the
        // card says continue.
        QTest::newRow("three of four") << true << QStringList{"scripture", "prayer", "review"} << 3 << 4 << "today_session_continue";
    }
    void sessionCard()
    {
        QFETCH(bool, withPlan);
        QFETCH(QStringList, completed);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, key);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        if (withPlan)
            world.storeActive(QStringLiteral("week"), 2, {});
        // Stored under the clock's own day, since a list under another date would load as empty.
        today::storeSession(Clock::todayText(), completed);
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QVERIFY(state->sessionShown());
        QCOMPARE(state->sessionDone(), done);
        QCOMPARE(state->sessionTotal(), total);
        QCOMPARE(state->sessionStatusKey(), key);
    }

    void planRows()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // The second argument is the number of days since the start, so 2 means that today is day
        // 3. The list holds the finished days.
        world.storeActive(QStringLiteral("ten"), 2, {1, 2, 3});    // day 3, done
        world.storeActive(QStringLiteral("three"), 0, {}, "community");
        world.storeActive(QStringLiteral("gappy"), 2, {}, "friends"); // day 3 has no entry
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        const QList<TodayPlanRow> &rows = state->activePlans()->rows();
        // Catalogue order, not the order they were started in.
        QCOMPARE(rows.size(), 3);
        // The plans were stored as ten, three, gappy but must come out as three, ten, gappy.
        QCOMPARE(rows.at(0).planId, QStringLiteral("three"));
        QCOMPARE(rows.at(0).badgeText(), QStringLiteral("Community Cohort"));
        QCOMPARE(rows.at(0).readingsText, QStringLiteral("Genesis 1 · Genesis 2 · Exodus 1"));
        QCOMPARE(rows.at(0).dayLabel(), QStringLiteral("Day 1 of 3"));
        QCOMPARE(rows.at(0).titleIn(QStringLiteral("am")), QStringLiteral("ሦስት ቀናት"));
        QCOMPARE(rows.at(1).planId, QStringLiteral("ten"));
        QVERIFY(rows.at(1).todayDone);
        QCOMPARE(rows.at(1).badgeText(), QString());
        // Days 1 to 3 of 10 are done, which gives 30 percent.
        QCOMPARE(rows.at(1).progressLabel(), QStringLiteral("30% complete"));
        QCOMPARE(rows.at(2).badgeText(), QStringLiteral("With Friends"));
        QVERIFY(rows.at(2).readings.isEmpty());
        // A day without an entry has no verse to open, so the answer is a null variant and the
        // plan still keeps its row.
        QVERIFY(state->readingVerse(QStringLiteral("gappy")).isNull());
        // The day has three readings; the reader opens at the first, Genesis 1.
        QCOMPARE(state->readingVerse(QStringLiteral("three")).value<Verse>().book(), QStringLiteral("Genesis"));
        // In Amharic the group badges stay as the design gives them, the same in both languages.
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        QCOMPARE(rows.at(0).badgeText(), QStringLiteral("Community Cohort"));
        QCOMPARE(rows.at(2).badgeText(), QStringLiteral("With Friends"));
    }

    void planProgressLabel_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("bar");
        // 1 / 8 is 12.5 percent, which the label rounds up to 13 while the bar keeps the exact
        // 0.125.
        QTest::newRow("1 of 8") << 1 << 8 << "13% complete" << 0.125;
        // More finished days than the plan has: 9 / 7 gives 129 percent in the label, but the bar
        // stops at 1.0 so that it does not run past its track.
        QTest::newRow("9 of 7") << 9 << 7 << "129% complete" << 1.0;
        QTest::newRow("0 of 7") << 0 << 7 << "0% complete" << 0.0;
    }
    void planProgressLabel()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, label);
        QFETCH(double, bar);
        TodayPlanRow row;
        row.totalDays = total;
        // The cast comes before the division; with whole numbers 1 / 8 would be 0.
        row.fraction = double(done) / total;
        QCOMPARE(row.progressLabel(), label);
        QCOMPARE(row.barValue(), bar);
    }

    void plansThatCannotLoad()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // Overwritten before the plans are provided, so the broken catalogue is the one that gets
        // read.
        world.fixture.assets().write(ReadingPlanProvider::catalogueAsset, "not json");
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        // Failure has a flag of its own, because zero rows alone would look the same as having no
        // active plan.
        QVERIFY(state->plansFailed());
        QCOMPARE(state->activePlans()->rowCount(), 0);
    }

    void returningFromAnOpenedPageRefreshes()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(at("2025-06-10 09:00:00"));
        auto state = makeState<TodayPageState>(world, &world.providePlans());
        QTRY_COMPARE(state->verseStatus(), TodayPageState::Ready);
        const QString key = state->verseCardKey();
        QCOMPARE(state->activePrayers(), 0);
        // Another destination shown and back: a refresh, the same card.
        state->setShown(false);
        today::storePrayers(1);
        state->setShown(true);
        QCOMPARE(state->activePrayers(), 1);
        // An unchanged key means the card is kept, so merely switching destinations does not
        // rebuild it.
        QCOMPARE(state->verseCardKey(), key);
        // A page opened here and closed: a refresh and a fresh card.
        state->pageOpened();
        // pageOpened has to be told before the page is hidden; on return the state can then tell
        // an opened page from a mere change of destination.
        state->setShown(false);
        today::storePrayers(2);
        state->setShown(true);
        QCOMPARE(state->activePrayers(), 2);
        QCOMPARE(state->openCount(), 1);
        // Light theme and one page opened. Only the last figure differs from the key before.
        QVERIFY(state->verseCardKey().endsWith(QStringLiteral("-0-1")));
    }

    // ---- the guided session page's state ----

    void guidedSteps_data()
    {
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QStringList>("completed");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("complete");

        const QStringList three{"scripture", "prayer", "review"};
        const QStringList four{"scripture", "plan", "prayer", "review"};
        QTest::newRow("start") << false << QStringList() << three << "scripture" << 0 << false;
        QTest::newRow("plan second") << true << QStringList{"scripture"} << four << "plan" << 25 << false;
        // The current step is the first open one in page order, not the one after the last
        // finished. Prayer is done, so 1 of 3 gives 33 percent, and scripture is still current.
        QTest::newRow("a step skipped over") << false << QStringList{"prayer"} << three << "scripture" << 33 << false;
        // 2 / 3 is 66.7 percent, rounded to 67 and not cut to 66.
        QTest::newRow("two of three") << false << QStringList{"scripture", "prayer"} << three << "review" << 67 << false;
        // With no step open, the current step stays at the last one, so the page still has a step
        // to show.
        QTest::newRow("all done: the last step") << false << three << three << "review" << 100 << true;
    }
    void guidedSteps()
    {
        QFETCH(bool, withPlan);
        QFETCH(QStringList, completed);
        QFETCH(QStringList, steps);
        QFETCH(QString, current);
        QFETCH(int, percent);
        QFETCH(bool, complete);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        if (withPlan)
            world.storeActive(QStringLiteral("week"), 0, {});
        today::storeSession(Clock::todayText(), completed);
        auto state = makeState<GuidedTodayPageState>(world, &world.providePlans());
        // Unlike the Today page, the guided page has one status for everything it loads, so
        // nothing is compared before it is ready.
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        QCOMPARE(state->stepNames(), steps);
        QCOMPARE(state->currentStep(), current);
        QCOMPARE(state->percent(), percent);
        QCOMPARE(state->isSessionComplete(), complete);
    }

    void finishedReadingCountsTheStreak()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        auto state = makeState<GuidedTodayPageState>(world, &world.providePlans());
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        // Makes sure the day starts unread; otherwise the check after the completion would prove
        // nothing.
        QVERIFY(!StreakService::getStreakInfo().readToday);
        // Asking for the reader's verse records nothing.
        QVERIFY(!state->scriptureVerse().isNull());
        QCOMPARE(state->currentStep(), QStringLiteral("scripture"));
        // Completing the scripture step does two things: it counts the day for the streak and
        // moves the page on to prayer.
        waitFor(state->completeTask(GuidedSessionStep::Scripture));
        QVERIFY(StreakService::getStreakInfo().readToday);
        QCOMPARE(state->currentStep(), QStringLiteral("prayer"));
        QVERIFY(!state->busy());
    }

    void planStepMarksOpenPlansOnly()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // Today's reading of this plan is already done, so the step must leave it alone.
        world.storeActive(QStringLiteral("week"), 1, {2}); // day 2, done
        world.storeActive(QStringLiteral("ten"), 1, {1});  // day 2, open
        // The same provider serves the state and the checks below, so the marks are read where the
        // state wrote them.
        ReadingPlanProvider &plans = world.providePlans();
        auto state = makeState<GuidedTodayPageState>(world, &plans);
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        waitFor(state->markPlanStepTask());
        // Day 2 is not entered twice, and the missed day 1 is not filled in.
        QCOMPARE(plans.activeState(QStringLiteral("week"))->completed, QList<int>{2});
        QCOMPARE(plans.activeState(QStringLiteral("ten"))->completed, (QList<int>{1, 2}));
        QVERIFY(GuidedSessionService::load().completed.contains(GuidedSessionStep::Plan));
    }

    void planStepStopsAtAGroupsRefusal()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        world.storeActive(QStringLiteral("custom_group_g1"), 0, {}, "community");
        world.storeActive(QStringLiteral("week"), 0, {});
        // The group's plan must be in the catalogue: store it as a custom plan.
        OJson group = plans::numberedPlan(QStringLiteral("custom_group_g1"), 5, QStringLiteral("Group"));
        // Stored before providePlans, so that the provider finds the group's plan when it loads.
        PreferenceStore::instance().setString(QStringLiteral("rp_custom_plans"),
                                              QString::fromStdString(OJson::array({group}).dump()));
        // Makes the group's update fail with this message while plans outside a group can still be
        // marked.
        world.roads.groupFailure = QStringLiteral("Sign in to use communities.");
        ReadingPlanProvider &plans = world.providePlans();
        auto state = makeState<GuidedTodayPageState>(world, &plans);
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        QCOMPARE(state->activePlans()->rows().size(), 2);
        // The custom plan comes after the built-in one although it was started first. The order
        // matters here: the week is marked before the refusal stops the run.
        QCOMPARE(state->activePlans()->rows().at(1).planId, QStringLiteral("custom_group_g1"));
        waitFor(state->markPlanStepTask());
        // The week (first in the catalogue) was marked, the group refused, the step was not recorded.
        QCOMPARE(plans.activeState(QStringLiteral("week"))->completed, QList<int>{1});
        QVERIFY(plans.activeState(QStringLiteral("custom_group_g1"))->completed.isEmpty());
        QVERIFY(!GuidedSessionService::load().completed.contains(GuidedSessionStep::Plan));
        // A refusal must release the page as a success does, or the user could not try again.
        QVERIFY(!state->busy());
    }

    void prayerStep_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("savedTitle"); // "" : nothing saved

        // The spaces around the subject are trimmed before saving.
        QTest::newRow("subject and text") << "en" << " Healing " << "for my mother" << "Healing";
        // A subject of spaces counts as empty. The text is still worth keeping, so the entry gets
        // the default title.
        QTest::newRow("empty subject") << "en" << "  " << "Thank you" << "Today’s prayer";
        QTest::newRow("empty subject in Amharic") << "am" << "" << "Thank you" << "የዛሬ ጸሎት";
        QTest::newRow("both empty: a skip") << "en" << " " << "\n" << "";
    }
    void prayerStep()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, savedTitle);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // The default title comes from the shared messages, so the language is set there and
        // before the state is made.
        AppMessages::instance().setLanguage(language);
        // With scripture already done the page opens at prayer, the step under test.
        today::storeSession(Clock::todayText(), {"scripture"});
        auto state = makeState<GuidedTodayPageState>(world, &world.providePlans());
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        QCOMPARE(state->currentStep(), QStringLiteral("prayer"));
        QSignalSpy cleared(state.get(), &GuidedTodayPageState::prayerSaved);
        waitFor(state->savePrayerTask(title, body));
        // Holds for all four rows: a skipped prayer moves the page on just as a saved one does.
        QCOMPARE(state->currentStep(), QStringLiteral("review"));
        const QList<PrayerEntry> entries = PrayerJournalService::load().entries;
        if (savedTitle.isEmpty()) {
            QVERIFY(entries.isEmpty());
            return;
        }
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().title, savedTitle);
        QCOMPARE(entries.first().body, body.trimmed());
        // The entry is linked to the day's verse without the user having to choose it.
        QCOMPARE(entries.first().linkedVerses, QStringList{state->verseReference()});
        // The signal comes once for each saved prayer.
        QCOMPARE(cleared.count(), 1);
    }

    void reviewStepCountsDueCards()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        today::storeCards(2, 1);
        today::storeSession(Clock::todayText(), {"scripture", "prayer"});
        auto state = makeState<GuidedTodayPageState>(world, &world.providePlans());
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        QCOMPARE(state->currentStep(), QStringLiteral("review"));
        // Three cards are stored, but the one dated 2099 is not due.
        QCOMPARE(state->memorizationDue(), 2);
        // The two due cards do not block the step: it is recorded on request, whether or not they
        // were reviewed.
        waitFor(state->completeTask(GuidedSessionStep::Review));
        QVERIFY(state->isSessionComplete());
        QCOMPARE(state->percent(), 100);
        // Recording the last step again changes nothing.
        waitFor(state->completeTask(GuidedSessionStep::Review));
        // The second completion must not add a fourth entry.
        QCOMPARE(GuidedSessionService::load().completed.size(), 3);
    }

    void aPlanStartedElsewhereAddsTheStep()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        today::storeSession(Clock::todayText(), {"scripture", "prayer", "review"});
        ReadingPlanProvider &plans = world.providePlans();
        auto state = makeState<GuidedTodayPageState>(world, &plans);
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
        QVERIFY(state->isSessionComplete());
        QSignalSpy changed(state.get(), &GuidedTodayPageState::changed);
        // Started on the provider, not through the page, so the page has to learn of it from the
        // provider.
        waitFor(plans.startPlan(QStringLiteral("week")));
        QVERIFY(changed.count() > 0);
        QVERIFY(!state->isSessionComplete());
        // Three of four steps are done now. Plan is the only open one, so it becomes current
        // although it stands second in the list.
        QCOMPARE(state->currentStep(), QStringLiteral("plan"));
        QCOMPARE(state->total(), 4);
        QCOMPARE(state->activePlans()->rowCount(), 1);
    }

    void guidedLoadFails_data()
    {
        QTest::addColumn<bool>("activityFails");
        QTest::newRow("the counts") << true;
        QTest::newRow("the verse") << false;
    }
    void guidedLoadFails()
    {
        QFETCH(bool, activityFails);
        // In the verse row the small KJV does not hold the day's verse and the Amharic text is
        // empty, so neither can supply it.
        plans::PlanViewsWorld world(activityFails ? today::kjvWithDailyVerses()
                                                    : readFile(testDataPath("readingstate/kjv-mini.json")));
        if (!activityFails)
            dailyverse::installAmharic(world.fixture, QByteArray("{}"));
        PreferenceStore::instance().setString(QStringLiteral("device_id"), QStringLiteral("abc"));
        // Held in an optional so that the failure can be lifted in the middle of the test; a plain
        // local would last until its end.
        std::optional<today::FailingActivity> failing;
        if (activityFails)
            failing.emplace(QStringLiteral("prayer"));
        auto state = makeState<GuidedTodayPageState>(world, &world.providePlans());
        // Either failure fails the whole guided page, while the Today page confines it to one
        // section.
        QTRY_COMPARE(state->status(), TodayPageState::Failed);
        if (!activityFails)
            return;
        // Try again once the store reads.
        failing.reset();
        // The same state loads again and must leave Failed, without a new page being made.
        state->loadData();
        QTRY_COMPARE(state->status(), TodayPageState::Ready);
    }
};

// The class is declared in a source file, so its moc output, through which Qt Test finds the
// slots, has to be included in this file after the class.
VELTRANE_TEST_MAIN(TestTodayState)
#include "tst_todaystate.moc"
