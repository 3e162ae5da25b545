#pragma once
// "Now" for everything that depends on the day or the time: streaks, plans, schedules, update
// checks. Tests set it or move it forward.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Clock {
QDateTime now();        // local time
qint64 nowMs();         // milliseconds since the epoch
QDate today();          // the local calendar day
QString todayText();    // "yyyy-MM-dd"
QString dayText(const QDate &day);
// Whole days between the local calendar days of a and b (b - a), unaffected by daylight saving.
int daysBetween(const QDate &a, const QDate &b);
QDateTime nextLocalMidnight();

// Tests: freeze the clock at a moment, move it, or let it run again.
void setNowForTests(const QDateTime &moment);
void advanceForTests(qint64 ms);
void resetForTests();
} // namespace Clock
