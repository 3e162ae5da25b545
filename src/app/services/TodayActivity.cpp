/*
 * Gathers four counts through a table of three replaceable read functions. load() calls them one
 * after another in the caller's thread and returns a plain value, so a read that throws leaves no
 * half-filled result behind.
 */
#include "services/TodayActivity.h"

#include "services/MemorizationService.h"
#include "services/PrayerJournalService.h"
#include "services/StreakService.h"

namespace {
TodayActivity::Reads &activityReads()
{
    // Built on first use and shared by the whole process, so a replacement stays until the next
    // one.
    static TodayActivity::Reads reads = TodayActivity::storeReads();
    return reads;
}
} // namespace

TodayActivity::Reads TodayActivity::storeReads()
{
    return {
        [] { return PrayerJournalService::countActive(); },
        [] {
            const MemorizationService::Summary summary = MemorizationService::summary();
            return std::pair{summary.saved, summary.due};
        },
        [] { return StreakService::getStreakInfo().currentStreak; },
    };
}

void TodayActivity::setReadsForTests(Reads reads)
{
    // An empty function falls back to the store's read, so passing an empty Reads restores all
    // three.
    const Reads store = storeReads();
    activityReads() = {reads.activePrayers ? reads.activePrayers : store.activePrayers,
                       reads.memorizationSavedAndDue ? reads.memorizationSavedAndDue : store.memorizationSavedAndDue,
                       reads.currentStreak ? reads.currentStreak : store.currentStreak};
}

TodayActivity TodayActivity::load()
{
    const Reads &reads = activityReads();
    TodayActivity activity;
    activity.activePrayers = reads.activePrayers();
    const auto [saved, due] = reads.memorizationSavedAndDue();
    activity.memorizationSaved = saved;
    activity.memorizationDue = due;
    activity.currentStreak = reads.currentStreak();
    return activity;
}
