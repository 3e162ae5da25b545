// The streak's scenes: the statistics page with a stored streak of 12 days, or a streak of one day
// after a lost streak of 5 with its restore dialog (offered, expired, no chances left), the share
// sheet, and the shell's streak widget.

#include "Stage.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/StreakService.h"

namespace {
using namespace scenes;

enum class StreakView { Page, Restore, Expired, NoChances, Share, Widget };

// A 12-day streak read today; for the restore views a 1-day streak after a 5-day streak lost 2 days
// ago (9 for the expired window), with two chances left (none for NoChances).
void storeSceneStreak(StreakView view)
{
    PreferenceStore &store = PreferenceStore::instance();
    const QDate today = Clock::today();
    const bool restoreView = view == StreakView::Restore || view == StreakView::Expired || view == StreakView::NoChances
                             || view == StreakView::Widget;
    const int current = restoreView ? 1 : 12;
    store.setString(StreakService::lastReadDateKey, Clock::dayText(today));
    store.setString(StreakService::streakStartDateKey, Clock::dayText(today.addDays(1 - current)));
    store.setInt(StreakService::currentStreakKey, current);
    store.setInt(StreakService::longestStreakKey, 12);
    store.setInt(StreakService::totalReadDaysKey, 54);
    if (restoreView) {
        store.setInt(StreakService::streakBeforeLossKey, 5);
        store.setString(StreakService::lastStreakLostDateKey, Clock::dayText(today.addDays(view == StreakView::Expired ? -9 : -2)));
        store.setInt(StreakService::streakRestoreChancesKey, view == StreakView::NoChances ? 0 : 2);
    }
}

int streakScene(Stage &stage, StreakView view)
{
    testsupport::TestFolders folders;
    storeSceneStreak(view);
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    testsupport::ViewWindow w(QStringLiteral("streak/StreakHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the streak window was not shown"));
    if (view == StreakView::Widget) {
        w.call("openWidget");
        // The card fades in once loaded (longer than the stage waits): the picture is of the settled card.
        Stage::waitFor([&] {
            QQuickItem *card = w.find(QStringLiteral("streakWidgetCard"));
            return card && card->parentItem()->opacity() == 1;
        });
        return stage.show(w);
    }
    w.call("openStats", {false});
    Stage::waitFor([&] { return w.find(QStringLiteral("streakText")); });
    if (view == StreakView::Share && !w.click(QStringLiteral("streakShare")))
        return Stage::fail(QStringLiteral("no share button"));
    if (view == StreakView::Restore || view == StreakView::Expired || view == StreakView::NoChances)
        w.call("openRestoreDialog");
    return stage.show(w);
}

const Scene streakSceneTable[] = {
    {"streak", "the statistics page, 12 days", {420, 860}, [](Stage &s) { return streakScene(s, StreakView::Page); }},
    {"streak-restore", "the restore dialog offering a lost 5-day streak", {420, 860}, [](Stage &s) { return streakScene(s, StreakView::Restore); }},
    {"streak-restore-expired", "the restore dialog after the window passed", {420, 860},
     [](Stage &s) { return streakScene(s, StreakView::Expired); }},
    {"streak-restore-no-chances", "the restore dialog with no chances left", {420, 860},
     [](Stage &s) { return streakScene(s, StreakView::NoChances); }},
    {"streak-share", "the share sheet", {420, 860}, [](Stage &s) { return streakScene(s, StreakView::Share); }},
    {"streak-widget", "the shell's streak widget", {420, 860}, [](Stage &s) { return streakScene(s, StreakView::Widget); }},
};
} // namespace

std::span<const scenes::Scene> scenes::streakScenes()
{
    return streakSceneTable;
}
