// The reading plans' scenes on the plan views' catalogue (a week, three days, ten days, five days with
// gaps): the plans page before any plan, the page with a plan under way and a finished community plan,
// a day's sheet, the schedule of every day, and the start options with friends to choose from.

#include "../plans/PlanViewsFixture.h"
#include "Stage.h"

namespace {
using namespace plans;
using namespace scenes;

// Shows the reading plans page in one of five states. The fixture's world is given its friends and
// stored plans first, then the providers, then the window, and once the catalogue is there the
// scene clicks its way to the sheet it wants. Catalogue and UnderWay need no clicks and differ in
// the stored plans alone.
enum class PlanView { Catalogue, UnderWay, Day, Schedule, Start };

int planScene(Stage &stage, PlanView view)
{
    PlanViewsWorld world;
    stage.dress(world.colors);
    // The start options offer friends, so this view alone sets up a community with two of them and
    // a group.
    if (view == PlanView::Start)
        world.useCommunity(true, {QStringLiteral("Abebe"), QStringLiteral("Hanna")}, {{QStringLiteral("Choir"), true}});
    if (view != PlanView::Catalogue && view != PlanView::Start) {
        world.storeActive(QStringLiteral("ten"), 4, {1, 2, 3, 5}); // day 5 today, day 4 missed
        // Counted as above, five days after its start this three-day plan would be on day 6, and
        // days 1 to 3 are all done, so it stands as finished.
        world.storeActive(QStringLiteral("three"), 5, {1, 2, 3}, QStringLiteral("community"));
    }
    // Comes after the community and the stored plans are set, so the providers start out with
    // them.
    world.providePlans();
    PlanViewsHarness h(stage.size.width(), stage.size.height());
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the plans window was not shown"));
    if (!Stage::waitFor([&] { return h.find(QStringLiteral("planCatalogueCard-week")); }))
        return Stage::fail(QStringLiteral("the catalogue was not shown"));
    // Waits for the named popup to be open. The cases below call it after || so that a click that
    // failed is reported at once, without waiting for a sheet.
    const auto sheetOpened = [&](const char *popup) {
        return Stage::waitFor([&] { return h.popupOpened(QString::fromLatin1(popup)); });
    };
    switch (view) {
    case PlanView::Catalogue:
    case PlanView::UnderWay:
        break;
    case PlanView::Day:
        // The chip's name holds the day but not the plan, so it is looked for inside the card of
        // the ten-day plan. Day 5 is that plan's today.
        if (!h.clickShown(h.findWithin(h.find(QStringLiteral("activePlanCard-ten")), QStringLiteral("planDayChip-5")))
            || !sheetOpened("planDaySheet"))
            return Stage::fail(QStringLiteral("the day sheet did not open"));
        break;
    case PlanView::Schedule:
        if (!h.clickShown(h.findWithin(h.find(QStringLiteral("activePlanCard-ten")), QStringLiteral("planViewAllDays")))
            || !sheetOpened("planScheduleSheet"))
            return Stage::fail(QStringLiteral("the schedule did not open"));
        break;
    case PlanView::Start:
        if (!h.clickShown(h.findWithin(h.find(QStringLiteral("planCatalogueCard-week")), QStringLiteral("planStartButton")))
            || !sheetOpened("startPlanOptionsSheet"))
            return Stage::fail(QStringLiteral("the start options did not open"));
        // The friends appear after the mode is chosen, and their items are named by id, which the
        // fixture's community gives for the name Abebe.
        if (!h.clickShown(QStringLiteral("planModeFriends"))
            || !Stage::waitFor([&] { return h.find(QStringLiteral("planFriend-") + world.community->friendId(QStringLiteral("Abebe"))); }))
            return Stage::fail(QStringLiteral("no friends to choose"));
        // Picks Abebe, so the sheet is shown with a friend chosen.
        h.clickShown(QStringLiteral("planFriend-") + world.community->friendId(QStringLiteral("Abebe")));
        break;
    }
    return stage.show(h);
}

const Scene planSceneTable[] = {
    {"plans", "the reading plans before any plan is started", {900, 900}, [](Stage &s) { return planScene(s, PlanView::Catalogue); }},
    {"plans-under-way", "a plan on day 5 of 10 and a finished community plan", {900, 900},
     [](Stage &s) { return planScene(s, PlanView::UnderWay); }},
    {"plan-day", "the sheet of a plan's day", {900, 900}, [](Stage &s) { return planScene(s, PlanView::Day); }},
    {"plan-schedule", "every day of a plan", {900, 900}, [](Stage &s) { return planScene(s, PlanView::Schedule); }},
    {"plan-start", "the start options, reading with a friend", {900, 900}, [](Stage &s) { return planScene(s, PlanView::Start); }},
};
} // namespace

std::span<const scenes::Scene> scenes::planScenes()
{
    return planSceneTable;
}
