#pragma once
// The reading streak.
//
// This build does not count reading days yet: initializeStreak completes at once and stores nothing.

#include <QCoro/QCoroTask>

class StreakService
{
public:
    // Counts the current local day for the reading streak.
    static QCoro::Task<> initializeStreak() { co_return; }
};
