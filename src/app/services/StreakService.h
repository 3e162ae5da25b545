#pragma once
// The reading streak.
//
// This build does not count reading days yet: its operations complete at once and store nothing.

#include <QCoro/QCoroTask>

class StreakService
{
public:
    // Counts the current local day for the reading streak.
    static QCoro::Task<> initializeStreak() { co_return; }
    // Counts the current local day after a reading action (a search, a chapter read).
    static QCoro::Task<> checkAndUpdateStreak() { co_return; }
};
