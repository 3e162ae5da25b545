#pragma once
// The counts the Today page and the guided session show: active prayers, saved and due memorization
// cards, and the current reading streak, read afresh from the preference store at every load.
//
// The load fails when one of its reads fails (AppError); the stores' services read what they can
// and fail nothing today, so tests put a failing read in place (setReadsForTests).

#include <functional>
#include <utility>

struct TodayActivity
{
    int activePrayers = 0;
    int memorizationSaved = 0;
    int memorizationDue = 0;
    int currentStreak = 0; // 0 without a stored streak

    // The three reads; a read that fails throws.
    struct Reads
    {
        std::function<int()> activePrayers;
        std::function<std::pair<int, int>()> memorizationSavedAndDue;
        std::function<int()> currentStreak;
    };

    static TodayActivity load();
    // The reads of the landed services.
    static Reads storeReads();
    // Tests: the reads every load uses from now on; a read not given is the store's.
    static void setReadsForTests(Reads reads);

    friend bool operator==(const TodayActivity &, const TodayActivity &) = default;
};
