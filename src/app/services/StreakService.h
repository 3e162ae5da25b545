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
    // Counts the current local day as a reading day. Screens that count a visit start it without
    // waiting; its failure is never shown.
    static QCoro::Task<> checkAndUpdateStreak()
    {
        ++checkCount();
        co_return;
    }
    // How often checkAndUpdateStreak was asked (tests of the screens that count a visit).
    static int &checkCount()
    {
        static int count = 0;
        return count;
    }
};
