// The Today page and the guided session offscreen, clicked through the window: the day's sections in
// English and Amharic, each card's empty and failing state on its own, the guided session walked to
// its end and its return, the prayer fields' text size, a prayer added in the journal and the return,
// pull-to-refresh, and a plan's reading (from its card or its day sheet), which leaves the reader as the
// only route.

#include "TodayFixture.h"
#include "ItemFinder.h"
#include "ViewFixture.h"
#include "pages/today/GuidedTodayPageState.h"
#include "pages/today/TodayPageState.h"
#include "services/PrayerJournalService.h"
#include "services/StreakService.h"

#include <QFontInfo>
#include <QQuickItem>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Drives the harness window for the tests below. Each accessor reads the live QML tree afresh, so
// a result belongs to the page that exists at that moment. The page state accessors return null
// while their page can't be found, so callers must wait for the page before they dereference one.
class TodayWindow : public ViewWindow
{
public:
    // `opener`: the harness's function that shows the Today page.
    explicit TodayWindow(int width = 900, int height = 1400, const char *opener = "openToday")
        : ViewWindow(QStringLiteral("today/TodayHarness.qml"), width, height)
    {
        call(opener);
    }
    QObject *navigator() const { return root()->property("navigator").value<QObject *>(); }
    // The number of routes on the navigator. The tests wait for 1 to know that a page opened from
    // Today has been left. The navigator is dereferenced unchecked, so the harness must already
    // hold one.
    int depth() const { return navigator()->property("depth").toInt(); }
    QString routeName() const { return navigator()->property("currentRouteName").toString(); }
    TodayPageState *state() const
    {
        QQuickItem *page = findAnywhere(QStringLiteral("todayPage"));
        return page ? page->property("pageState").value<TodayPageState *>() : nullptr;
    }
    GuidedTodayPageState *guided() const
    {
        QQuickItem *page = find(QStringLiteral("guidedTodayPage"));
        return page ? page->property("pageState").value<GuidedTodayPageState *>() : nullptr;
    }
    // The guided session from its card, once it lies still.
    bool openGuidedSession()
    {
        // The links run in order and stop at the first that fails: card found, card clicked,
        // guided page with its state present, transition over. The result is a bool because
        // QVERIFY leaves a function with a bare return, which a function with a result can't do;
        // callers wrap the call in QVERIFY instead.
        return QTest::qWaitFor([this] { return find(QStringLiteral("todaySessionCard")) != nullptr; })
            && click(QStringLiteral("todaySessionCard")) && QTest::qWaitFor([this] { return guided() != nullptr; })
            && navigatorAtRest();
    }
};

// The day of the view tests: a Tuesday morning.
const QDateTime tuesdayMorning(QDate(2025, 6, 10), QTime(9, 0));
} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. The
// tests share a pattern: build the world, fix the clock, store plans or activity, provide the
// plans, then open the window, so the page finds its data when it first loads. The world is
// declared before the window, so the window is destroyed first, while the objects its views read
// still exist.
class TestTodayViews : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so no row depends on the daily verse state a
    // previous one left.
    void init() { DailyVerseService::resetForTests(); }
    // Runs even when a test fails. A failed QVERIFY returns early, so global state restored at the
    // end of a test body would be left changed.
    void cleanup()
    {
        TodayActivity::setReadsForTests({});
        // Most tests compare with English literals, so the language of an Amharic row must not
        // reach the next one.
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        Clock::resetForTests();
    }

    // Only the end of the date line is given, as the rest isn't checked here. The Amharic row
    // expects the Ethiopian year: its new year falls in September, so June 2025 still lies in 2025
    // - 8 = 2017.
    void theDayInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dateEnd");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("planTitle");
        QTest::addColumn<QString>("prayer");
        QTest::newRow("English") << "en" << "June 10, 2025" << "Good morning" << "Three Days" << "Write a prayer or a word of thanks.";
        QTest::newRow("Amharic") << "am" << "2017 ዓ.ም." << "እንደምን አደሩ" << "ሦስት ቀናት" << "ጸሎት ወይም የምስጋና ቃል ይጻፉ።";
    }
    void theDayInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, dateEnd);
        QFETCH(QString, greeting);
        QFETCH(QString, planTitle);
        QFETCH(QString, prayer);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        // Set before the window opens, so the page is built in this language from the start.
        world.colors.setAppLanguage(language);
        Clock::setNowForTests(tuesdayMorning);
        // The second argument is the zero-based day and the third the finished days, so this plan
        // stands on day 1 with nothing read.
        world.storeActive(QStringLiteral("three"), 0, {}, QStringLiteral("friends"));
        world.providePlans();
        TodayWindow w;
        QVERIFY(w.exposed);
        // The poster may come some time after the page, so this line waits. The checks after it
        // read once and rely on that wait.
        QTRY_VERIFY(w.find("todayVersePoster"));
        QVERIFY2(w.text("todayDateLine").endsWith(dateEnd), qPrintable(w.text("todayDateLine")));
        QCOMPARE(w.text("todayGreetingTitle"), greeting);
        QCOMPARE(w.text("todayPlanTitle-three"), planTitle);
        QVERIFY(w.find("todayPlanBadge-three"));
        QVERIFY(!w.find("todayPlanEmpty"));
        QCOMPARE(w.text("todayPlanReadings-three"), QStringLiteral("Genesis 1 · Genesis 2 · Exodus 1"));
        QCOMPARE(w.text("todayPrayerCardSubtitle"), prayer);
        // With a plan the session counts four steps.
        QCOMPARE(w.text("todaySessionHint"), AppMessages::instance().text("today_session_card_hint", {{"done", "0"}, {"total", "4"}}));
        // Taken from the message table in the current language, so one line serves both rows.
        QCOMPARE(w.text("todayStreakCardSubtitle"), AppMessages::instance().text("today_streak_empty"));
        if (language == QStringLiteral("am"))
            QCOMPARE(w.foreignTexts(), QString());
    }

    // The rows keep cards due now apart from cards due later. No cards at all invites the reader
    // to save a verse, 0 due with 3 later says caught up, and 2 due with 1 later counts 2, not 3.
    void emptyAndCountedActivity_data()
    {
        QTest::addColumn<int>("prayers");
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("later");
        QTest::addColumn<QString>("prayerLine");
        QTest::addColumn<QString>("reviewLine");
        QTest::newRow("nothing yet") << 0 << 0 << 0 << "Write a prayer or a word of thanks." << "Save a verse from the reader to practice here.";
        QTest::newRow("nothing due") << 2 << 0 << 3 << "Active prayers: 2" << "You’re caught up on your verse reviews.";
        QTest::newRow("cards due") << 1 << 2 << 1 << "Active prayers: 1" << "Verses ready to review: 2";
    }
    void emptyAndCountedActivity()
    {
        QFETCH(int, prayers);
        QFETCH(int, due);
        QFETCH(int, later);
        QFETCH(QString, prayerLine);
        QFETCH(QString, reviewLine);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        today::storePrayers(prayers);
        today::storeCards(due, later);
        world.providePlans();
        TodayWindow w;
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayPrayerCard"));
        QCOMPARE(w.text("todayPrayerCardSubtitle"), prayerLine);
        QCOMPARE(w.text("todayReviewCardSubtitle"), reviewLine);
        // No plan: the rhythm card, three steps.
        QVERIFY(w.find("todayPlanEmpty"));
        QCOMPARE(w.text("todaySessionHint"), QStringLiteral("0 of 3 steps complete"));
        QCOMPARE(w.text("todaySessionStatus"), QStringLiteral("Start today’s session"));
    }

    void failingActivityHasItsOwnError()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        // Held in an optional so that the failure can be ended in the middle of the test. It must
        // exist before the window, since the page's first load has to meet it.
        std::optional<today::FailingActivity> failing(std::in_place);
        TodayWindow w;
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayActivityError"));
        // The error stands in place of the activity cards, not beside them.
        QVERIFY(!w.find("todayPrayerCard"));
        // The rest of the page works.
        QTRY_VERIFY(w.find("todayVersePoster"));
        QVERIFY(w.find("todaySessionCard"));
        // Destroys the failing object before the retry; otherwise the retry would meet the same
        // failure and the cards would not come back.
        failing.reset();
        QVERIFY(w.clickShown("todayActivityErrorRetry"));
        QTRY_VERIFY(w.find("todayPrayerCard"));
        QVERIFY(!w.find("todayActivityError"));
    }

    void failingVerseHasItsOwnError()
    {
        plans::PlanViewsWorld world; // the small KJV, without the day's verse
        dailyverse::installAmharic(world.fixture, QByteArray("{}"));
        PreferenceStore::instance().setString(QStringLiteral("device_id"), QStringLiteral("abc"));
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w;
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayVerseError"));
        // Without a verse there is nothing to share, so this item must be missing, while the
        // activity and session cards below still show.
        QVERIFY(!w.find("todayShareCommunity"));
        QVERIFY(w.find("todayPrayerCard"));
        QVERIFY(w.find("todaySessionCard"));
    }

    // Walks the three steps of a day without a plan: scripture, prayer, review. Each action must
    // bring up the next step before the test goes on, and the percentage follows the finished
    // steps: 0 of 3 is 0%, 1 of 3 is 33%, 3 of 3 is 100%.
    void theGuidedSessionToItsEnd()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w(900, 1100);
        QVERIFY(w.exposed);
        QVERIFY(w.openGuidedSession());
        QTRY_COMPARE(w.text("guidedProgressTitle"), QStringLiteral("0 of 3 steps complete"));
        QCOMPARE(w.text("guidedPercent"), QStringLiteral("0%"));
        QCOMPARE(w.text("guidedStepLabel"), QStringLiteral("SCRIPTURE"));
        QVERIFY(w.find("guidedStep-scripture"));

        // Scripture: reading counts the streak (the Today page's verse card counted the visit already).
        const int counts = StreakService::checkCount();
        QVERIFY(w.click("guidedMarkRead"));
        QTRY_VERIFY(w.find("guidedStep-prayer"));
        // Compared with the count taken just before the click, because opening Today already added
        // to it. For the same reason readToday alone would not show that this step did anything.
        QCOMPARE(StreakService::checkCount(), counts + 1);
        QVERIFY(StreakService::getStreakInfo().readToday);
        QCOMPARE(w.text("guidedPercent"), QStringLiteral("33%"));

        // Prayer: each field typed into still says what it is for.
        // (The text area's outline lies in the scroll view that holds it.)
        const auto labelOf = [&w](const char *field) {
            // Returns an empty string when the field, its outline or its label is missing, so a
            // lookup that fails shows up in a comparison and doesn't crash.
            QQuickItem *outline = w.find(field);
            if (outline && outline->objectName() == u"guidedPrayerText")
                outline = w.find("guidedPrayerTextOutline");
            QQuickItem *label = outline ? w.findWithin(outline, QStringLiteral("fieldLabel")) : nullptr;
            return label ? label->property("text").toString() : QString();
        };
        QVERIFY(w.type("guidedPrayerSubject", QStringLiteral("x")));
        QTRY_COMPARE(labelOf("guidedPrayerSubject"), w.find("guidedPrayerSubject")->property("placeholderText").toString());
        // Two empty strings would satisfy the comparison above, so the label must also have text.
        QVERIFY(!labelOf("guidedPrayerSubject").isEmpty());
        // Takes the "x" out again. The prayer saved below must have no subject, or it would not
        // get the default title.
        w.find("guidedPrayerSubject")->setProperty("text", QString());
        // Prayer with only a text: titled "Today’s prayer", linked to the verse, the fields cleared.
        QVERIFY(w.type("guidedPrayerText", QStringLiteral("Thank you for today")));
        QTRY_COMPARE(labelOf("guidedPrayerText"), w.find("guidedPrayerText")->property("placeholderText").toString());
        QVERIFY(!labelOf("guidedPrayerText").isEmpty());
        QVERIFY(w.click("guidedSavePrayer"));
        QTRY_VERIFY(w.find("guidedStep-review"));
        const QList<PrayerEntry> prayers = PrayerJournalService::load().entries;
        QCOMPARE(prayers.size(), 1);
        QCOMPARE(prayers.first().title, QStringLiteral("Today’s prayer"));
        QCOMPARE(prayers.first().linkedVerses, QStringList{w.guided()->verseReference()});
        // The typed text is a property of the page, so this checks that saving cleared it there
        // and not only that the step changed.
        QVERIFY(w.findAnywhere("guidedTodayPage")->property("prayerBody").toString().isEmpty());

        // Review without due cards: only "Continue".
        QVERIFY(!w.find("guidedOpenReview"));
        QCOMPARE(w.text("guidedReviewText"), QStringLiteral("You have no verses due for review today."));
        QVERIFY(w.click("guidedReviewContinue"));
        QTRY_VERIFY(w.find("guidedCompleteCard"));
        QCOMPARE(w.text("guidedProgressTitle"), QStringLiteral("You’ve completed today’s session"));
        QCOMPARE(w.text("guidedPercent"), QStringLiteral("100%"));
        QVERIFY(!w.find("guidedStep-review"));

        // Closed: the Today page has refreshed.
        QVERIFY(w.click("guidedClose"));
        QTRY_COMPARE(w.depth(), 1);
        QVERIFY(w.navigatorAtRest());
        QTRY_COMPARE(w.text("todaySessionStatus"), QStringLiteral("Today’s session complete"));
        QCOMPARE(w.text("todayPrayerCardSubtitle"), QStringLiteral("Active prayers: 1"));
        QCOMPARE(w.text("todayStreakCardSubtitle"), QStringLiteral("1 days"));
        // Going to the session and back refreshed the cards, yet the count still stands at 1.
        QCOMPARE(w.state()->openCount(), 1);
    }

    // Escape leaves the guided session, from the page and from its prayer field.
    void escapeLeavesTheGuidedSession_data()
    {
        QTest::addColumn<bool>("inPrayerField");
        QTest::newRow("page") << false;
        QTest::newRow("prayer field") << true;
    }
    // In the second row the text field holds the focus when Escape is pressed, so the test passes
    // only if the key still leads out of the page from there.
    void escapeLeavesTheGuidedSession()
    {
        QFETCH(bool, inPrayerField);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w(900, 1100);
        QVERIFY(w.exposed);
        QVERIFY(w.openGuidedSession());
        if (inPrayerField) {
            // The prayer field belongs to the second step, so scripture has to be marked read
            // first.
            QTRY_VERIFY(w.find("guidedMarkRead"));
            QVERIFY(w.click("guidedMarkRead"));
            QTRY_VERIFY(w.find("guidedPrayerText"));
            QVERIFY(w.click("guidedPrayerText"));
            // The key goes to the item with focus. Without this wait the row could repeat the
            // "page" case.
            QTRY_VERIFY(w.find("guidedPrayerText")->hasActiveFocus());
        }
        w.key(Qt::Key_Escape);
        QTRY_COMPARE(w.depth(), 1);
        QTRY_VERIFY(!w.find("guidedTodayPage"));
        QVERIFY(w.find("todaySessionCard"));
    }

    // The prayer step's title and text fields write at the size of the session's body text (the
    // review step's words, the next step's).
    void prayerFieldsWriteAtTheBodyTextSize()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w(900, 1100);
        QVERIFY(w.exposed);
        QVERIFY(w.openGuidedSession());
        QTRY_VERIFY(w.find("guidedMarkRead"));
        QVERIFY(w.click("guidedMarkRead"));
        QTRY_VERIFY(w.find("guidedPrayerText"));
        // The size drawn, whether the font is given in pixels or in points.
        const auto pixelSize = [&w](const char *name) { return QFontInfo(w.find(name)->property("font").value<QFont>()).pixelSize(); };
        // Both sizes are read before the step is skipped, because the fields belong to the prayer
        // step and the review text to the next.
        const int subject = pixelSize("guidedPrayerSubject");
        const int text = pixelSize("guidedPrayerText");
        QVERIFY(w.click("guidedSkipPrayer"));
        QTRY_VERIFY(w.find("guidedReviewText"));
        const int body = pixelSize("guidedReviewText");
        // Keeps the two comparisons below from passing on equal but meaningless sizes.
        QVERIFY(body > 0);
        QCOMPARE(subject, body);
        QCOMPARE(text, body);
    }

    void backFromThePrayerJournalBuildsAFreshCard()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w(900, 1400);
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayVersePoster"));
        // A QPointer turns null when its item is destroyed. With a raw pointer, a new card placed
        // at the old address would look like the old one, and the last check would fail wrongly.
        QPointer<QQuickItem> firstCard = w.find("todayVersePoster");
        QVERIFY(w.clickShown("todayPrayerCard"));
        QTRY_VERIFY(w.find("prayerJournalPage"));
        QVERIFY(w.navigatorAtRest());
        // Added through the service and not through the journal's own form, so the count on Today
        // can only come from reading the journal again on return.
        PrayerJournalService::add(QStringLiteral("Family"), QString(), {});
        QVERIFY(w.click("prayerBack"));
        QTRY_COMPARE(w.depth(), 1);
        QVERIFY(w.navigatorAtRest());
        QTRY_COMPARE(w.text("todayPrayerCardSubtitle"), QStringLiteral("Active prayers: 1"));
        QTRY_VERIFY(w.find("todayVersePoster"));
        QVERIFY(w.find("todayVersePoster") != firstCard.data());
    }

    void pullToRefresh()
    {
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        world.providePlans();
        TodayWindow w(900, 1100);
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayPrayerCard"));
        QVERIFY(w.navigatorAtRest());
        // Stored after the page has loaded, so the page can't know these prayers until it
        // refreshes.
        today::storePrayers(3);
        Clock::setNowForTests(tuesdayMorning.addSecs(4 * 3600)); // 13:00
        // The clock already says 13:00, but the page still greets the morning. This shows that the
        // later change comes from the pull and not from the clock alone.
        QCOMPARE(w.text("todayGreetingTitle"), QStringLiteral("Good morning"));
        // Drag the list down past its top.
        QQuickItem *list = w.find("todayList");
        // Halfway across the list and 80 below its top, mapped to scene coordinates, which the
        // mouse events on the view use.
        const QPoint start = list->mapToScene(QPointF(list->width() / 2, 80)).toPoint();
        QTest::mousePress(&w.view, Qt::LeftButton, {}, start);
        // Twenty moves of 15 pixels, 16 ms apart, make a drag of 300 pixels. The list needs a
        // series of moves to take the press for a drag; the release comes at the same end point.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(&w.view, start + QPoint(0, step * 15), 16);
        QTest::mouseRelease(&w.view, Qt::LeftButton, {}, start + QPoint(0, 300), 16);
        QTRY_COMPARE(w.text("todayGreetingTitle"), QStringLiteral("Good afternoon"));
        QTRY_COMPARE(w.text("todayPrayerCardSubtitle"), QStringLiteral("Active prayers: 3"));
    }

    // A plan's reading opens the reader as the only route: from its card on Today, and from its day sheet
    // on the reading plans opened from Today; with Today as the only route and in the desktop workspace
    // (its reader never built). The pages it leaves go quietly.
    void aPlanReadingLeavesTheReaderOnly_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fromDaySheet");
        // Two starting places times two openers give four rows. The workspace rows use a wide, low
        // window, 1280 by 800.
        for (const bool sheet : {false, true}) {
            const char *from = sheet ? "day sheet" : "Today's card";
            QTest::addRow("%s, only route", from) << QByteArray("openToday") << 900 << 1600 << sheet;
            QTest::addRow("%s, in the workspace", from) << QByteArray("openTodayInWorkspace") << 1280 << 800 << sheet;
        }
    }
    void aPlanReadingLeavesTheReaderOnly()
    {
        QFETCH(QByteArray, opener);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, fromDaySheet);
        plans::PlanViewsWorld world(today::kjvWithDailyVerses());
        Clock::setNowForTests(tuesdayMorning);
        // Day index 2 is shown as "Day 3 of 7". The finished days count from 1, so {1, 2} leaves
        // day 3 to read.
        world.storeActive(QStringLiteral("week"), 2, {1, 2}); // day 3, open
        world.storeActive(QStringLiteral("ten"), 0, {1});     // day 1, done
        world.providePlans();
        TodayWindow w(width, height, opener.constData());
        QVERIFY(w.exposed);
        QTRY_VERIFY(w.find("todayPlan-week"));
        QCOMPARE(w.text("todayPlanDay-week"), QStringLiteral("Day 3 of 7"));
        QVERIFY(w.find("todayPlanDone-ten"));
        // Today's reading of this plan is done, so its card carries the done mark and offers no
        // reading button.
        QVERIFY(!w.find("todayPlanRead-ten"));
        if (fromDaySheet) {
            QVERIFY(w.clickShown("todayBrowsePlans"));
            QTRY_VERIFY(w.find("activePlanCard-week"));
            QVERIFY(w.navigatorAtRest());
            // Searched for within this plan's card, because the other active plan can have a chip
            // of the same name.
            QVERIFY(w.clickShown(w.findWithin(w.find("activePlanCard-week"), "planDayChip-3")));
            QTRY_VERIFY(w.find("planDayReading-0"));
            // The sheet's items can exist before they are in view. Waiting until the toggle lies
            // inside the window keeps the click from missing the reading.
            QTRY_VERIFY(w.inside(w.find("planDayToggle")));
            QVERIFY(w.click("planDayReading-0"));
        } else {
            QVERIFY(w.clickShown("todayPlanRead-week"));
        }
        QTRY_VERIFY(findItem(w.view.contentItem(), "homePage", ItemState::Shown));
        QCOMPARE(w.routeName(), QStringLiteral("HomePage"));
        QCOMPARE(w.depth(), 1);
        // The pages left behind must be gone from the whole tree, not merely covered by the
        // reader.
        QVERIFY(!w.findAnywhere("todayPage"));
        QVERIFY(!w.findAnywhere("desktopWorkspace"));
        // Lets the work that the departing pages still have pending run while this test and its
        // window are alive.
        w.settle();
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be
// included after it, at the end of this same file.
VELTRANE_TEST_MAIN(TestTodayViews)
#include "tst_todayviews.moc"
