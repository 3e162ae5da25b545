// The reading-plan views offscreen, clicked through the window: the plan page (reminder, active plans,
// catalogue), the active plan card, the day and schedule sheets, the start options and the create page.

#include "InterfaceTextWalk.h"
#include "ItemFinder.h"
#include "PlanViewsFixture.h"
#include "l10n/AppMessages.h"
#include "pages/plans/ReadingPlanPageState.h"

#include <QImage>

using namespace plans;

namespace {
// The expected note gets its time from ReadingPlanPageState::timeText, so the tests that use it
// fix the hour and minute shown but leave the clock format to that function.
QString forAllPlans(int hour, int minute)
{
    return QStringLiteral("For all active plans · ") + ReadingPlanPageState::timeText(hour, minute);
}
// The shown items lie one under the other in this order, none over the next.
bool stackedInOrder(QQuickItem *within, const QStringList &names)
{
    // Starting at -1 lets a first item at scene y 0 pass. A first item that begins higher than
    // that, as in a card scrolled partly out of the window, fails the whole check.
    qreal bottom = -1;
    for (const QString &name : names) {
        QQuickItem *item = findItem(within, name, ItemState::Shown);
        // A missing or hidden item counts as not stacked, so a caller can poll this with
        // QTRY_VERIFY while the card is still being laid out.
        if (!item)
            return false;
        // The items have different parents, so their own y values cannot be compared; scene
        // coordinates can. Touching edges pass: after a box from 0 to 20 the next may start at 20,
        // but not at 19.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (box.top() < bottom)
            return false;
        bottom = box.bottom();
    }
    return true;
}
// What the settings say where notifications cannot be shown: this computer has no settings of its own
// for them.
const QString notificationsUnavailable = QStringLiteral("Notifications are not available on this computer.");
} // namespace

// Each test builds a PlanViewsWorld, seeds the stored state, calls providePlans() and only then
// opens a PlanViewsHarness, which is the window that gets clicked. Keep that order, since the
// provider and the views start from what was stored before them. The harness is declared after the
// world and so is destroyed first, which takes the window down before the objects behind it.
// Waiting checks (QTRY_) stand where the views need turns of the event loop, plain ones where the
// state must already hold.
class TestPlanViews : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, failed ones included. AppMessages is a
    // single shared instance, so without this the Amharic rows would leave their language to
    // whatever test runs next.
    void cleanup() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    // ---- the page ----

    void pageWithoutPlans()
    {
        PlanViewsWorld world;
        world.providePlans();
        PlanViewsHarness h;
        QVERIFY(h.exposed);
        // The page must be there before the checks for absent items further down, which an empty
        // window would pass as well.
        QTRY_VERIFY(h.find("readingPlanPage"));
        QCOMPARE(h.text("readingPlanTitle"), QString("Reading Plans"));
        QCOMPARE(h.text("planCatalogueHint"), QString("Select a reading plan to start your journey through the Bible."));
        QVERIFY(!h.find("planActiveHeading"));
        QVERIFY(!h.find("planLoadError"));
        // The catalogue in its order, each with its length and titles.
        for (const char *id : {"week", "three", "ten", "gappy"})
            QVERIFY2(h.find(QStringLiteral("planCatalogueCard-") + id), id);
        // Each catalogue card holds items of the same names, so the pill and button are looked up
        // inside one card; a search of the whole window could return another plan's.
        QQuickItem *three = h.find("planCatalogueCard-three");
        QCOMPARE(h.textWithin(three, "planDaysPill"), QString("3 days"));
        QVERIFY(!h.findWithin(three, "planActivePill"));
        QCOMPARE(h.textWithin(three, "planStartButton"), QString("Start Plan"));
        // This test stores no reminder time, so the note shows the one used when nothing is set,
        // 19:00.
        QCOMPARE(h.find("planReminderSwitch")->property("note").toString(), forAllPlans(19, 0));
    }

    // Opened while the plans still load, the page fills in once they have.
    void pageFollowsTheLoad()
    {
        PlanViewsWorld world;
        world.providePlans(false);
        PlanViewsHarness h;
        QVERIFY(h.exposed);
        QTRY_VERIFY(h.find("planCatalogueCard-week"));
    }

    void unreadableCatalogueIsShown()
    {
        PlanViewsWorld world;
        // A cut-off JSON array that cannot be parsed. It is written before providePlans(), which
        // is what sets the catalogue being read.
        world.fixture.assets().write(ReadingPlanProvider::catalogueAsset, "[{");
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planLoadError"));
        // Only the fixed beginning is compared; the reason after the colon may change its wording
        // without breaking the test.
        QVERIFY(h.text("planLoadError").startsWith("The reading plans could not be loaded: "));
        QVERIFY(!h.find("planCatalogueCard-week"));
    }

    // The first row is the only one that expects the unavailable text: reminder on, a plan
    // unfinished and the scheduler refusing. Each later row changes just one of these three and
    // gets the time back, so together they show that all three conditions are needed.
    void reminderSubtitle_data()
    {
        QTest::addColumn<bool>("reminderOn");
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<bool>("schedulerAnswer");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("on, unfinished plan, refused") << true << true << false << notificationsUnavailable;
        QTest::newRow("off, unfinished plan, refused") << false << true << false << forAllPlans(6, 5);
        QTest::newRow("on, unfinished plan, scheduled") << true << true << true << forAllPlans(6, 5);
        QTest::newRow("on, no plan, refused") << true << false << false << forAllPlans(6, 5);
    }

    void reminderSubtitle()
    {
        QFETCH(bool, reminderOn);
        QFETCH(bool, withPlan);
        QFETCH(bool, schedulerAnswer);
        QFETCH(QString, subtitle);
        PlanViewsWorld world;
        // 6:05 differs from the 19:00 of an empty store, so the right note proves that the stored
        // time was read, and its one-digit minute runs through the formatting too.
        PreferenceStore::instance().setBool("rp_reminder_enabled", reminderOn);
        PreferenceStore::instance().setInt("rp_reminder_hour", 6);
        PreferenceStore::instance().setInt("rp_reminder_minute", 5);
        if (withPlan)
            world.storeActive("week", 0, {1});
        // Nothing in this test touches the switch, so a refusal has to come from the scheduling
        // done while the plans load or the page opens. The answer must therefore be set before
        // both.
        world.roads.reminderAnswer = schedulerAnswer;
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planReminderSwitch"));
        QCOMPARE(h.find("planReminderSwitch")->property("note").toString(), subtitle);
        // The switch shows the stored wish, not the outcome: in the first row it stays on although
        // the note says that notifications are unavailable.
        QCOMPARE(h.find("planReminderSwitch-switch")->property("checked").toBool(), reminderOn);
    }

    // The reminder turned on by its switch where notifications cannot be scheduled says what the
    // settings hub says of them, in English as the rest of the page, whatever the interface's language.
    void reminderTurnedOnWithoutNotificationsSaysWhatTheSettingsSay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Amharic") << "am";
    }
    void reminderTurnedOnWithoutNotificationsSaysWhatTheSettingsSay()
    {
        QFETCH(QString, language);
        PlanViewsWorld world;
        AppMessages::instance().setLanguage(language);
        // The reminder starts off so that the click below is what turns it on. With the unfinished
        // plan and the refusing scheduler this reaches the first row of reminderSubtitle by way of
        // the switch instead of the stored state.
        PreferenceStore::instance().setBool("rp_reminder_enabled", false);
        world.storeActive("week", 0, {1});
        world.roads.reminderAnswer = false;
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planReminderSwitch-switch"));
        QVERIFY(h.click("planReminderSwitch-switch"));
        // Both language rows compare with the same English literal, so a note taken from the
        // Amharic messages fails the second row.
        QTRY_COMPARE(h.find("planReminderSwitch")->property("note").toString(), notificationsUnavailable);
    }

    // Picking half past seven while the reminder is off turns it on at 07:30; cancelling changes nothing.
    void pickingATimeTurnsTheReminderOn()
    {
        PlanViewsWorld world;
        PreferenceStore::instance().setBool("rp_reminder_enabled", false);
        ReadingPlanProvider &plans = world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planReminderChange"));
        QVERIFY(h.clickShown("planReminderChange"));
        QTRY_VERIFY(h.inside("planTimeCancel"));
        QVERIFY(h.clickShown("planTimeCancel"));
        // The picker has to be gone before its opener is clicked again, or that click could land
        // on the closing popup. Waiting also gives a wrongly accepted time the chance to show in
        // the provider check that follows.
        QTRY_VERIFY(!h.popupShown("planTimePicker"));
        QVERIFY(!plans.reminderEnabled());

        QVERIFY(h.clickShown("planReminderChange"));
        QTRY_VERIFY(h.inside("planTimeOk"));
        // The index of the hour list is the hour itself, and 19 here also shows that the cancelled
        // round left the time alone. The minutes work alike: index 30 below gives minute 30, so
        // the list goes in steps of one.
        QCOMPARE(h.find("planTimeHours")->property("currentIndex").toInt(), 19);
        h.find("planTimeHours")->setProperty("currentIndex", 7);
        h.find("planTimeMinutes")->setProperty("currentIndex", 30);
        QVERIFY(h.clickShown("planTimeOk"));
        QTRY_VERIFY(plans.reminderEnabled());
        // Hour and minute are read without waiting, so they have to be stored by the time the
        // provider reports the reminder as on.
        QCOMPARE(plans.reminderHour(), 7);
        QCOMPARE(plans.reminderMinute(), 30);
        QTRY_VERIFY(h.find("planReminderSwitch-switch")->property("checked").toBool());
        QCOMPARE(h.find("planReminderSwitch")->property("note").toString(), forAllPlans(7, 30));

        // The switch turns it off again, keeping the time.
        QVERIFY(h.clickShown("planReminderSwitch-switch"));
        QTRY_VERIFY(!plans.reminderEnabled());
        QCOMPARE(plans.reminderHour(), 7);
    }

    // An active plan: "Active", "Already Running", and neither the card nor its button starts anything.
    void activePlansAreMarkedInTheCatalogue()
    {
        PlanViewsWorld world;
        world.storeActive("week", 0, {});
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planCatalogueCard-week"));
        QVERIFY(h.find("planActiveHeading"));
        QVERIFY(h.find("activePlanCard-week"));
        QCOMPARE(h.text("planCatalogueHint"), QString("Start another plan to read multiple tracks at once."));
        QQuickItem *week = h.find("planCatalogueCard-week");
        QVERIFY(h.findWithin(week, "planActivePill"));
        QQuickItem *button = h.findWithin(week, "planStartButton");
        QCOMPARE(button->property("text").toString(), QString("Already Running"));
        QVERIFY(!button->isEnabled());
        // A disabled item takes no mouse events in Qt Quick, so this click can pass through to the
        // card beneath. Both the button and the card must therefore refuse to open the options for
        // an active plan.
        QVERIFY(h.clickShown(h.findWithin(week, "planStartButton")));
        QVERIFY(h.clickShown("planCatalogueCard-week"));
        // A polled check that something is absent would pass at once, before a wrongly opened
        // sheet had time to appear. The fixed wait gives it that time.
        QTest::qWait(100);
        QVERIFY(!h.inside("planOptionsStart"));
        // Another plan starts through its options.
        QVERIFY(h.clickShown(h.findWithin(h.find("planCatalogueCard-ten"), "planStartButton")));
        // The options sheet does open for a plan that is not active, which also shows that its
        // absence above was not due to clicks going nowhere.
        QTRY_VERIFY(h.inside("planOptionsStart"));
        QCOMPARE(h.text("planOptionsHeading"), QString("Start Ten Days"));
        QVERIFY(h.clickShown("planOptionsStart"));
        QTRY_VERIFY(h.find("activePlanCard-ten"));
        QTRY_VERIFY(!h.popupShown("startPlanOptionsSheet"));
    }

    // ---- the active plan card ----

    void cardOfAPlanUnderWay()
    {
        PlanViewsWorld world;
        // The second argument is how many days ago the plan began and the list holds the finished
        // days. Begun 4 days ago makes today day 5; one finished day of ten gives 10%, which
        // counts finished days and not days passed.
        world.storeActive("ten", 4, {5}); // day 5, done; day 6 open
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("activePlanCard-ten"));
        QQuickItem *card = h.find("activePlanCard-ten");
        QCOMPARE(h.textWithin(card, "planPercentage"), QString("10%"));
        QCOMPARE(h.textWithin(card, "planDayProgress"), QString("Day 5/10"));
        // Today's day is done, so its button is gone and the card offers the following day
        // instead, ahead of its date.
        QVERIFY(!h.findWithin(card, "planMarkToday"));
        QCOMPARE(h.textWithin(card, "planNextHeading"), QString("Day 6 Reading"));
        QCOMPARE(h.textWithin(card, "planMarkNext"), QString("Mark Day 6 Complete"));
        QVERIFY(h.findWithin(card, "planAbandon"));
        QVERIFY(!h.findWithin(card, "planCompletedPill"));
        QVERIFY(!h.findWithin(card, "planGroupBadge"));
        // The card opened with its plan under way: the sections lie one under the other.
        QTRY_VERIFY(stackedInOrder(card, {"planCardTitle", "planPercentage", "planTodayReading-0", "planNextHeading",
                                          "planNextReading-0", "planMarkNext", "planStatDone", "planViewAllDays",
                                          "planDayChip-1"}));
        // A strip shorter than the card starts at day 1.
        QQuickItem *strip = h.findWithin(card, "planDayChips");
        QQuickItem *firstChip = h.findWithin(card, "planDayChip-1");
        // The position is measured within the strip, so a strip that is centred or scrolled to
        // today's chip gives another value than 0. It is polled because the layout may still be
        // moving.
        QTRY_COMPARE(firstChip->mapToItem(strip, QPointF()).x(), 0.0);
        // The three figures share the card's width.
        QQuickItem *done = h.findWithin(card, "planStatDone");
        QQuickItem *remaining = h.findWithin(card, "planStatRemaining");
        // One pixel of slack allows for widths that were rounded when the row was divided.
        QVERIFY(qAbs(h.findWithin(card, "planStatPace")->width() - done->width()) <= 1);
        QVERIFY(qAbs(remaining->width() - done->width()) <= 1);
        // The span runs from the left edge of the first figure to the right edge of the last.
        // Equal widths alone would also hold for three narrow figures bunched together; on a card
        // 500 wide the span has to exceed 400.
        const qreal figuresSpan = remaining->mapToItem(card, QPointF(remaining->width(), 0)).x() - done->mapToItem(card, QPointF()).x();
        QVERIFY2(figuresSpan > card->width() * 0.8, qPrintable(QString::number(figuresSpan)));
        // W2 over the eighth chip only.
        QCOMPARE(h.findWithin(card, "planDayChip-8")->property("weekLabel").toString(), QString("W2"));
        // Day 7 still belongs to the first week, and day 8 opens the second. Reading an unknown
        // property also gives an empty string, so it is the check on chip 8 that proves the
        // property's name is right.
        QCOMPARE(h.findWithin(card, "planDayChip-7")->property("weekLabel").toString(), QString());

        QVERIFY(h.clickShown(h.findWithin(card, "planMarkNext")));
        QTRY_VERIFY(world.roads.provider->isDayCompleted("ten", 6));
        // The card is looked up afresh instead of through the pointer held above, which would
        // dangle if the change made the list rebuild its cards.
        QTRY_COMPARE(h.textWithin(h.find("activePlanCard-ten"), "planNextHeading"), QString("Day 7 Reading"));
    }

    void finishedPlanCard()
    {
        PlanViewsWorld world;
        // Begun 5 days ago, a three-day plan is past its last day, and all three days are done.
        // The fourth argument sets the kind of group, which is where the badge text comes from:
        // the id "three" has nothing of a group in it.
        world.storeActive("three", 5, {1, 2, 3}, "community");
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("activePlanCard-three"));
        QQuickItem *card = h.find("activePlanCard-three");
        QVERIFY(h.findWithin(card, "planCompletedPill"));
        QCOMPARE(h.textWithin(card, "planCongratulations"), QString("Congratulations!"));
        QCOMPARE(h.textWithin(card, "planGroupBadge"), QString("Community Cohort"));
        // Once the plan is finished, what serves a plan under way goes from the card, while the
        // day chips and the schedule button stay. The item's name doubles as the failure message,
        // so a failing run says which one was left.
        for (const char *gone : {"planAbandon", "planPercentage", "planMarkToday", "planMarkNext", "planStatDone"})
            QVERIFY2(!h.findWithin(card, gone), gone);
        QVERIFY(h.findWithin(card, "planDayChips"));
        QVERIFY(h.findWithin(card, "planViewAllDays"));

        // Restart: the progress goes, then the start options; leaving them keeps the plan inactive.
        QVERIFY(h.clickShown(h.findWithin(card, "planRestart")));
        QTRY_VERIFY(h.inside("planOptionsStart"));
        QVERIFY(!world.roads.provider->isPlanActive("three"));
        // The record of finished days has to be removed from the store itself, not just hidden, or
        // a new start of the plan would find its old days ticked.
        QVERIFY(!PreferenceStore::instance().contains("rp_done_three"));
        // A popup answers Escape once it is open and has the focus. A key sent during the opening
        // could be lost, and the wait for the sheet to close would then run out.
        QTRY_VERIFY(h.popupOpened("startPlanOptionsSheet"));
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!h.popupShown("startPlanOptionsSheet"));
        QVERIFY(!world.roads.provider->isPlanActive("three"));
        QVERIFY(!h.find("activePlanCard-three"));
    }

    void abandoningAPlan()
    {
        PlanViewsWorld world;
        world.storeActive("week", 1, {1});
        world.storeActive("gone", 1, {1}); // no longer in the catalogue
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("activePlanCard-gone"));
        // The plan the catalogue lacks: its id and "Abandon", nothing else.
        QQuickItem *gone = h.find("activePlanCard-gone");
        QCOMPARE(h.textWithin(gone, "planCardTitle"), QString("gone"));
        for (const char *missing : {"planCompletedPill", "planPercentage", "planDayChips", "planStatDone", "planCongratulations"})
            QVERIFY2(!h.findWithin(gone, missing), missing);

        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-week"), "planAbandon")));
        QTRY_VERIFY(h.inside("planAbandonCancel"));
        // The message names the plan by its title, "One Week", not by its id "week".
        QCOMPARE(h.text("planAbandonMessage"), QString("Your progress in \"One Week\" will be lost."));
        QVERIFY(h.clickShown("planAbandonCancel"));
        QTRY_VERIFY(!h.popupShown("planAbandonDialog"));
        QVERIFY(world.roads.provider->isPlanActive("week"));

        // A plan without a catalogue entry must still be removable, or its card would stay on the
        // page with nothing to be done about it.
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-gone"), "planAbandon")));
        QTRY_VERIFY(h.inside("planAbandonConfirm"));
        QVERIFY(h.clickShown("planAbandonConfirm"));
        QTRY_VERIFY(!h.find("activePlanCard-gone"));
        QVERIFY(!world.roads.provider->isPlanActive("gone"));
        // Abandoning one plan leaves the others and their progress alone; both were active when
        // the dialog was confirmed.
        QVERIFY(world.roads.provider->isPlanActive("week"));
    }

    // ---- the sheets ----

    void daySheetTogglesTheDay()
    {
        PlanViewsWorld world;
        // Begun today, so day 1 is both the day the sheet shows and the day of the card's
        // planMarkToday button. That is what lets the check on the card follow the toggle in the
        // sheet.
        world.storeActive("three", 0, {});
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1"));
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1")));
        QTRY_VERIFY(h.inside("planDayToggle"));
        QCOMPARE(h.text("planDayTitle"), QString("Day 1 of 3"));
        QVERIFY(!h.find("planDayCompleted"));
        QCOMPARE(h.text("planDayToggle"), QString("Mark Day 1 Complete"));
        QVERIFY(h.clickShown("planDayToggle"));
        QTRY_VERIFY(h.find("planDayCompleted"));
        QCOMPARE(h.text("planDayToggle"), QString("Mark Day 1 Incomplete"));
        QVERIFY(world.roads.provider->isDayCompleted("three", 1));
        // The card behind follows.
        QTRY_VERIFY(!h.findWithin(h.find("activePlanCard-three"), "planMarkToday"));
        // The second press takes the mark back, so the one button has to work from the day's
        // present state and not just set it to done.
        QVERIFY(h.clickShown("planDayToggle"));
        QTRY_VERIFY(!h.find("planDayCompleted"));
        QCOMPARE(h.text("planDayToggle"), QString("Mark Day 1 Complete"));

        // A reading opens the reader as the only route, at its chapter.
        QVERIFY(h.clickShown("planDayReading-1"));
        QTRY_VERIFY(findItem(h.view.contentItem(), "homePage"));
        QCOMPARE(h.navigator()->property("depth").toInt(), 1);
        QCOMPARE(h.navigator()->property("currentRouteName").toString(), QString("HomePage"));
        // Reading items are numbered from 0. Day 1 holds Genesis 1, Genesis 2 and Exodus 1, so
        // planDayReading-1 is the second of them and the reader starts at Genesis 2, verse 1.
        QCOMPARE(findItem(h.view.contentItem(), "homePage")->property("initialVerse").value<Verse>(),
                 Verse("Genesis", 2, 1, QString()));
    }

    // A reading tapped in the day sheet opens the reader at its chapter, from the plans as the only route and
    // from the plans pushed over the desktop workspace (on the reader, or on a destination whose reader
    // was never built), of a day still open and of a day done; the sheet and the pages it leaves go
    // quietly.
    void daySheetReadingOpensTheReader_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dayDone");
        const struct
        {
            const char *name;
            const char *opener;
            int width, height;
        } roads[] = {
            {"only route", "openPlans", 900, 900},
            {"only route, narrow", "openPlans", 420, 900},
            {"over the workspace", "openPlansOverWorkspace", 1280, 800},
            {"over the workspace, reader not built", "openPlansOverTodayWorkspace", 1280, 800},
        };
        // Every way of opening is crossed with a day open and a day done: four by two gives eight
        // rows, named like "only route, day done". The opener is wrapped in a QByteArray because
        // Qt Test wants the streamed type to match the column's.
        for (const auto &road : roads)
            for (const bool done : {false, true})
                QTest::addRow("%s, day %s", road.name, done ? "done" : "open")
                    << QByteArray(road.opener) << road.width << road.height << done;
    }
    void daySheetReadingOpensTheReader()
    {
        QFETCH(QByteArray, opener);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dayDone);
        PlanViewsWorld world;
        world.storeActive("three", 0, dayDone ? QList<int>{1} : QList<int>{});
        world.providePlans();
        PlanViewsHarness h(width, height, opener.constData());
        QTRY_VERIFY(!h.navigator()->property("busy").toBool()); // a pushed page takes no clicks while it moves in
        QTRY_VERIFY(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1"));
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1")));
        QTRY_VERIFY(h.inside("planDayToggle"));
        QCOMPARE(bool(h.find("planDayCompleted")), dayDone);
        QVERIFY(h.click("planDayReading-1"));
        // The state asked for matters: over the workspace a reader may already exist beneath the
        // plans, so finding one proves nothing unless it is shown.
        QTRY_VERIFY(findItem(h.view.contentItem(), "homePage", ItemState::Shown));
        QTRY_VERIFY(!h.popupShown("planDaySheet"));
        // Even when the plans were pushed over the workspace, the reader ends up as the single
        // route, with no plan page left under it. The depth is polled because the old pages may
        // still be on their way out.
        QTRY_COMPARE(h.navigator()->property("depth").toInt(), 1);
        QCOMPARE(h.navigator()->property("currentRouteName").toString(), QString("HomePage"));
        QCOMPARE(findItem(h.view.contentItem(), "homePage")->property("initialVerse").value<Verse>(), Verse("Genesis", 2, 1, QString()));
        // Gives the sheet and pages that are leaving time to finish while the window still stands,
        // so anything they report on the way falls within this row.
        h.settle();
    }

    void dayWithoutAnEntry()
    {
        PlanViewsWorld world;
        world.storeActive("gappy", 0, {});
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.findWithin(h.find("activePlanCard-gappy"), "planDayChip-3"));
        // Chips by position: the third chip stands for day 3, which has no entry.
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-gappy"), "planDayChip-3")));
        QTRY_VERIFY(h.inside("planDayToggle"));
        QCOMPARE(h.text("planDayTitle"), QString("Day 3 of 5"));
        // Without an entry the sheet lists no readings, yet the day can still be marked. Otherwise
        // a plan with gaps could never have all its days done.
        QVERIFY(!h.find("planDayReading-0"));
        QVERIFY(h.clickShown("planDayToggle"));
        QTRY_VERIFY(world.roads.provider->isDayCompleted("gappy", 3));
    }

    // A group plan whose server refuses: the snack bar says why and the day stays as it was.
    void failingGroupDayIsTold()
    {
        PlanViewsWorld world;
        world.roads.groupFailure = "Sign in to use communities.";
        world.storeActive("custom_group_g", 0, {}, "community");
        // Custom plans are kept as one JSON array under this key. The id in it must equal the
        // active one above; otherwise the card would be that of a plan the catalogue lacks, as in
        // abandoningAPlan, with no day chips to click.
        PreferenceStore::instance().setString("rp_custom_plans",
                                              QString::fromStdString(OJson::array({numberedPlan("custom_group_g", 7, "Group")}).dump()));
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.findWithin(h.find("activePlanCard-custom_group_g"), "planDayChip-2"));
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-custom_group_g"), "planDayChip-2")));
        QTRY_VERIFY(h.inside("planDayToggle"));
        QVERIFY(h.clickShown("planDayToggle"));
        QTRY_COMPARE(MessageHost::instance().current().value("text").toString(),
                     QString("Could not save progress: Sign in to use communities."));
        // Checked only after the message has appeared: by then the refusal has been handled, so a
        // day marked too early would have had its chance to show.
        QVERIFY(!h.find("planDayCompleted"));
        QCOMPARE(h.text("planDayToggle"), QString("Mark Day 2 Complete"));
        // One call shows that the server was asked and that a refusal is not tried again
        // unprompted.
        QCOMPARE(world.roads.groupCalls.size(), 1);
    }

    // A community group plan's card says "Community Cohort" inside its pill and inside the card, in a
    // wide and a narrow window.
    void communityBadgeLiesInItsCard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("420x900") << QSize(420, 900);
    }
    void communityBadgeLiesInItsCard()
    {
        QFETCH(QSize, size);
        PlanViewsWorld world;
        world.storeActive("custom_group_g", 0, {}, "community");
        // The long title competes with the badge for room on the card, above all in the window 420
        // wide.
        PreferenceStore::instance().setString(
            "rp_custom_plans",
            QString::fromStdString(OJson::array({numberedPlan("custom_group_g", 7, "Psalms, Proverbs and the wisdom books together")}).dump()));
        world.providePlans();
        PlanViewsHarness h(size.width(), size.height());
        QTRY_VERIFY(h.find("activePlanCard-custom_group_g"));
        QQuickItem *card = h.find("activePlanCard-custom_group_g");
        QQuickItem *badge = h.findWithin(card, "planGroupBadge");
        QVERIFY(badge);
        h.scrollIntoView(badge);
        h.settle();
        QQuickItem *label = nullptr;
        // A std::function, because the lambda calls itself for the children and a plain auto
        // lambda cannot name itself. A parent is visited before its children, so the last match in
        // that order is the one kept.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // The badge carries the same words in its own text property. It is left out so that
            // the label is the item drawn inside it; measuring the badge against itself would
            // prove nothing.
            if (item->property("text").toString() == u"Community Cohort" && item != badge)
                label = item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(badge);
        QVERIFY(label);
        QVERIFY(h.shownWithin(label, badge));
        QVERIFY(h.shownWithin(label, card));
    }

    void fullSchedule()
    {
        PlanViewsWorld world;
        // Day 2 is done while day 1 is open, so the rows must show each day's own state; a
        // schedule that merely counted finished days would tick day 1 instead.
        world.storeActive("three", 0, {2});
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("activePlanCard-three"));
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planViewAllDays")));
        QTRY_VERIFY(h.inside("planScheduleClose"));
        QCOMPARE(h.text("planScheduleSubtitle"), QString("Three Days (3 Days)"));
        QTRY_VERIFY(h.find("planScheduleDay-3"));
        QCOMPARE(h.find("planScheduleDay-1")->property("readingsLabel").toString(), QString("Genesis 1 • Genesis 2 • Exodus 1"));
        QVERIFY(h.find("planScheduleDay-2")->property("completed").toBool());
        QVERIFY(!h.find("planScheduleDay-1")->property("completed").toBool());
        // A day closes the schedule and opens its sheet.
        QVERIFY(h.clickShown("planScheduleDay-3"));
        // The schedule must be gone before the day sheet is checked, which shows that one takes
        // the place of the other instead of stacking on it.
        QTRY_VERIFY(!h.popupShown("planScheduleSheet"));
        QTRY_VERIFY(h.inside("planDayToggle"));
        QCOMPARE(h.text("planDayTitle"), QString("Day 3 of 3"));
        QTRY_VERIFY(h.popupOpened("planDaySheet"));
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!h.popupShown("planDaySheet"));
        // The close button.
        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planViewAllDays")));
        QTRY_VERIFY(h.inside("planScheduleClose"));
        QVERIFY(h.clickShown("planScheduleClose"));
        QTRY_VERIFY(!h.popupShown("planScheduleSheet"));
    }

    // ---- the start options ----

    void startingWithACommunity()
    {
        PlanViewsWorld world;
        // The user belongs to Choir but not to Elsewhere. Both exist on the server, so the missing
        // Elsewhere entry further down is the sheet's filtering and not a lack of data.
        world.useCommunity(true, {"Abebe"}, {{"Choir", true}, {"Elsewhere", false}});
        // The rows in the sheet are named by id, not by the names given here, so the ids are
        // looked up for building the item names.
        const QString abebe = world.community->friendId("Abebe");
        const QString choir = world.community->communityId("Choir");
        const QString elsewhere = world.community->communityId("Elsewhere");
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planCatalogueCard-week"));
        QVERIFY(h.clickShown(h.findWithin(h.find("planCatalogueCard-week"), "planStartButton")));
        QTRY_VERIFY(h.inside("planOptionsStart"));
        QVERIFY(!h.find("planOptionsSignIn"));
        // With friends: none ticked is refused.
        QVERIFY(h.clickShown("planModeFriends"));
        QTRY_VERIFY(h.find("planFriend-" + abebe));
        QVERIFY(h.clickShown("planOptionsStart"));
        QTRY_COMPARE(h.text("planOptionsError"), QString("Choose people or a community before starting."));
        // With a community: only the one the user belongs to.
        QVERIFY(h.clickShown("planModeCommunity"));
        QTRY_VERIFY(h.find("planCommunity-" + choir));
        // Checked after Choir has appeared, when the list is known to be filled; earlier, this
        // would pass on an empty list.
        QVERIFY(!h.find("planCommunity-" + elsewhere));
        QVERIFY(h.clickShown("planCommunity-" + choir));
        QVERIFY(h.clickShown("planOptionsStart"));
        QTRY_VERIFY(!h.popupShown("startPlanOptionsSheet"));
        // Start was pressed twice, but the press with nobody ticked was refused before it reached
        // the server, so exactly one group start is counted.
        QTRY_COMPARE(world.community->groupStarts().size(), 1);
        // Fetches the social state again so that groups() lists the new plan. Its id is needed
        // below, because the card is named custom_group_ followed by that id.
        waitFor(world.community->state->people()->refreshSocial(true));
        QCOMPARE(world.community->state->groups()->groupPlans().size(), 1);
        const QString card = "activePlanCard-custom_group_" + world.community->state->groups()->groupPlans()[0].id;
        QTRY_VERIFY(h.find(card));
        QCOMPARE(h.textWithin(h.find(card), "planGroupBadge"), QString("Community Cohort"));
        // The group plan runs under its own id. The catalogue's "week" stays inactive and could
        // still be started alone.
        QVERIFY(!world.roads.provider->isPlanActive("week"));
    }

    void startingWithoutACommunityProfile()
    {
        PlanViewsWorld world;
        world.providePlans();
        PlanViewsHarness h;
        QTRY_VERIFY(h.find("planCatalogueCard-week"));
        // Clicks the card itself where other tests click its button; for a plan that is not active
        // both open the options.
        QVERIFY(h.clickShown("planCatalogueCard-week"));
        QTRY_VERIFY(h.inside("planOptionsStart"));
        QVERIFY(h.clickShown("planModeFriends"));
        QTRY_VERIFY(h.find("planOptionsSignIn"));
        QCOMPARE(h.text("planOptionsSignIn"), QString("Sign in and choose your visibility in Community first."));
        QVERIFY(h.find("planOptionsNoFriends"));
        QVERIFY(h.clickShown("planModeCommunity"));
        QTRY_VERIFY(h.find("planOptionsNoCommunity"));
        QCOMPARE(h.text("planOptionsNoCommunity"), QString("Join or create a community first."));
        QVERIFY(h.clickShown("planOptionsStart"));
        // The refusal is the same one as for friends with nobody ticked: in either group mode
        // Start needs a choice, and here there is nothing to choose from.
        QTRY_COMPARE(h.text("planOptionsError"), QString("Choose people or a community before starting."));
        // Alone needs nothing.
        QVERIFY(h.clickShown("planModeSolo"));
        QVERIFY(h.clickShown("planOptionsStart"));
        // The error shown before must not block a solo start, which goes through in the same sheet
        // without a profile.
        QTRY_VERIFY(world.roads.provider->isPlanActive("week"));
    }

    // ---- in Amharic ----

    // Walked in the Amharic interface, the page with a plan under way, its day and schedule sheets,
    // the start options and the create page show no key and no English text that has an Amharic one,
    // and read in English whole, as the design gives them: no word of the Amharic interface among them.
    void inAmharic()
    {
        PlanViewsWorld world;
        // The language is set before the window exists, so every text is built under Amharic and
        // none is left over from an English start.
        world.colors.setAppLanguage(QStringLiteral("am"));
        world.storeActive("three", 0, {2});
        world.providePlans();
        PlanViewsHarness h(900, 1400);
        // Gathers the findings of both walks, one to a line. Compared with an empty string, a
        // failure then prints the offending texts instead of just a count. Each call walks the
        // window anew, so it covers whatever is open at that moment.
        const auto foreign = [&h] {
            return (foreignInterfaceTexts(h.view.contentItem()) + amharicInterfaceTexts(h.view.contentItem())).join(QLatin1Char('\n'));
        };
        QTRY_VERIFY(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1"));
        QTRY_VERIFY(h.find("planCatalogueCard-week"));
        QCOMPARE(foreign(), QString());

        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planDayChip-1")));
        // Without this wait the walk could run before the sheet's texts are there and pass on the
        // page alone.
        QTRY_VERIFY(h.popupOpened("planDaySheet"));
        QCOMPARE(foreign(), QString());
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!h.popupShown("planDaySheet"));

        QVERIFY(h.clickShown(h.findWithin(h.find("activePlanCard-three"), "planViewAllDays")));
        QTRY_VERIFY(h.inside("planScheduleClose"));
        QTRY_VERIFY(h.find("planScheduleDay-3"));
        QCOMPARE(foreign(), QString());
        QVERIFY(h.clickShown("planScheduleClose"));
        QTRY_VERIFY(!h.popupShown("planScheduleSheet"));

        QVERIFY(h.clickShown(h.findWithin(h.find("planCatalogueCard-week"), "planStartButton")));
        QTRY_VERIFY(h.popupOpened("startPlanOptionsSheet"));
        // Switching to friends brings the sign-in hint into the window, a text that the sheet's
        // first state would not have put before the walk.
        QVERIFY(h.clickShown("planModeFriends"));
        QTRY_VERIFY(h.find("planOptionsSignIn"));
        QCOMPARE(foreign(), QString());
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!h.popupShown("startPlanOptionsSheet"));

        QVERIFY(h.clickShown("planCreateOwn"));
        QTRY_VERIFY(h.find("createReadingPlanPage"));
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        // Pressed with nothing filled in, only to make the input error appear so that it is walked
        // too.
        QVERIFY(h.clickShown("createPlanButton"));
        QTRY_VERIFY(h.find("createPlanError"));
        QCOMPARE(foreign(), QString());
    }

    // ---- the create page ----

    // The create page's book boxes stand out from the page in both themes: an unticked box's edge at
    // 3:1 at least against the page around it, as the window shows them.
    void theBookBoxesShowInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theBookBoxesShowInBothThemes()
    {
        QFETCH(bool, dark);
        PlanViewsWorld world;
        world.colors.setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        world.providePlans();
        PlanViewsHarness h(900, 1000);
        QTRY_VERIFY(h.find("planCreateOwn"));
        QVERIFY(h.clickShown("planCreateOwn"));
        QTRY_VERIFY(h.find("createReadingPlanPage"));
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QQuickItem *book = nullptr;
        // The book's item is polled for and kept in one step; the extra parentheses mark the
        // assignment as meant and not a mistyped comparison.
        QTRY_VERIFY((book = h.find("createPlanBook-Genesis")));
        QQuickItem *box = h.findWithin(book, "createPlanBookBox");
        QVERIFY(box);
        h.settle();
        // Colours are taken from the rendered window and not from the theme's values, so opacity
        // and anything drawn over the box count as well.
        const QImage shot = h.view.grabWindow();
        const QRect area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect();
        // Both samples lie at half the box's height, clear of any rounded corners: one three
        // pixels outside its left side, one on its leftmost column. With the box at x 40 they are
        // read at 37 and 40. Window coordinates serve directly as image pixels, which holds at a
        // device pixel ratio of 1.
        const QColor page = shot.pixelColor(area.left() - 3, area.center().y());
        const QColor edge = shot.pixelColor(area.left(), area.center().y());
        QVERIFY2(testsupport::contrastRatio(page, edge) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), page.name())));
    }

    void creatingAPlan()
    {
        // A Bible of two books, with 50 and 40 chapters of one verse each. These make the 90
        // chapters that the summary counts below.
        OJson kjv = OJson::object();
        for (const auto &[book, chapters] : {std::pair{"Genesis", 50}, std::pair{"Exodus", 40}})
            for (int chapter = 1; chapter <= chapters; ++chapter)
                kjv[book][std::to_string(chapter)] = {{"1", "text"}};
        PlanViewsWorld world(QByteArray::fromStdString(kjv.dump()));
        ReadingPlanProvider &plans = world.providePlans();
        PlanViewsHarness h(900, 1400);
        QTRY_VERIFY(h.find("planCreateOwn"));
        QVERIFY(h.clickShown("planCreateOwn"));
        QTRY_VERIFY(h.find("createReadingPlanPage"));
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QCOMPARE(h.text("createPlanReminderTime"), ReadingPlanPageState::timeText(19, 0));
        QCOMPARE(h.text("createPlanSummary"), QString("0 chapters · 0 days"));

        // Nothing named: the input error, nothing stored.
        QVERIFY(h.clickShown("createPlanBook-Exodus"));
        QVERIFY(h.clickShown("createPlanButton"));
        QTRY_COMPARE(h.text("createPlanError"), QString("Enter a plan name and select at least one book."));
        // Still the four plans of the fixture's catalogue. A book was ticked but no name given, so
        // one half of the input is not enough.
        QCOMPARE(plans.plans().size(), 4);

        QVERIFY(h.clickShown("createPlanBook-Genesis"));
        QQuickItem *perDay = h.find("createPlanPerDay");
        // Emits the list's signal as a user's choice would, without opening the list. Index 2
        // stands for three chapters a day: 90 chapters over 3 make 30 days.
        QMetaObject::invokeMethod(perDay, "activated", Q_ARG(int, 2));
        QTRY_COMPARE(h.text("createPlanSummary"), QString("90 chapters · 30 days"));
        QVERIFY(h.type("createPlanName", "Beginnings"));
        QVERIFY(h.clickShown("createPlanButton"));
        QTRY_VERIFY(h.inside("planOptionsStart"));
        QCOMPARE(h.text("planOptionsHeading"), QString("Start Beginnings"));
        QCOMPARE(plans.plans().size(), 5);
        QCOMPARE(plans.plans().last().totalDays, 30);
        // Exodus was ticked before Genesis, yet the first day opens with Genesis: the readings
        // follow the order of the books, not of the ticks.
        QCOMPARE(plans.plans().last().days.first().readings, QStringList({"Genesis 1", "Genesis 2", "Genesis 3"}));
        QVERIFY(plans.reminderEnabled());

        // Leaving the options closes the page too; the plan stays in the catalogue, not started.
        QTRY_VERIFY(h.popupOpened("startPlanOptionsSheet"));
        QTest::keyClick(&h.view, Qt::Key_Escape);
        QTRY_VERIFY(!h.find("createReadingPlanPage"));
        // The new plan's id is made when it is created, so it is read back from the provider to
        // name the card.
        QTRY_VERIFY(h.find(QStringLiteral("planCatalogueCard-") + plans.plans().last().id));
        QVERIFY(!plans.hasActivePlans());
    }
};

// The test class carries Q_OBJECT inside a .cpp, so its moc output has to be included after the
// class; without it the meta-object would be missing at link time.
VELTRANE_TEST_MAIN(TestPlanViews)
#include "tst_planviews.moc"
