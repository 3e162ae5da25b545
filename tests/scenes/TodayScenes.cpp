// The Today page's scenes on a Tuesday morning with the data step's KJV: the day, the verse of the day
// and the guided session's card at the top; a three-day plan read with friends, two active prayers,
// verses to review and a streak of 12 days further down.

#include "../today/TodayFixture.h"
#include "Stage.h"
#include "services/StreakService.h"

namespace {
using namespace scenes;

enum class TodayView { Top, Cards };

int todayScene(Stage &stage, TodayView view)
{
    DailyVerseService::resetForTests();
    plans::PlanViewsWorld world(testsupport::readFile(testsupport::dataStepFile(QStringLiteral("kjv.json"))));
    stage.dress(world.colors);
    Clock::setNowForTests(QDateTime(QDate(2025, 6, 10), QTime(9, 0)));
    world.storeActive(QStringLiteral("three"), 0, {}, QStringLiteral("friends"));
    today::storePrayers(2, 1);
    today::storeCards(3, 2);
    PreferenceStore &store = PreferenceStore::instance();
    store.setString(StreakService::lastReadDateKey, Clock::dayText(Clock::today().addDays(-1)));
    store.setString(StreakService::streakStartDateKey, Clock::dayText(Clock::today().addDays(-12)));
    store.setInt(StreakService::currentStreakKey, 12);
    world.providePlans();
    testsupport::ViewWindow w(QStringLiteral("today/TodayHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the Today window was not shown"));
    w.call("openToday");
    if (!Stage::waitFor([&] { return w.find(QStringLiteral("todayVersePoster")) && w.find(QStringLiteral("todayStreakCard")); }))
        return Stage::fail(QStringLiteral("the day was not shown"));
    if (view == TodayView::Cards)
        w.scrollIntoView(w.find(QStringLiteral("todayReviewCard")));
    return stage.show(w);
}

const Scene todaySceneTable[] = {
    {"today", "the day, the verse of the day and the guided session", {1100, 900}, [](Stage &s) { return todayScene(s, TodayView::Top); }},
    {"today-cards", "a plan's readings, prayers, reviews and the streak", {1100, 900},
     [](Stage &s) { return todayScene(s, TodayView::Cards); }},
};
} // namespace

std::span<const scenes::Scene> scenes::todayScenes()
{
    return todaySceneTable;
}
