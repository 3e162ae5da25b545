#pragma once
// "Now" for everything that depends on the day or the time: streaks, plans, schedules, update
// checks, seeds and file stamps. Tests set it or move it forward.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Clock {
QDateTime now();        // local time (to the millisecond)
qint64 nowMs();         // milliseconds since the epoch
qint64 nowMicros();     // microseconds since the epoch (QDateTime keeps milliseconds only)
QDate today();          // the local calendar day
QString todayText();    // "yyyy-MM-dd"
QString dayText(const QDate &day);
// Whole days between the local calendar days of a and b (b - a), unaffected by daylight saving.
int daysBetween(const QDate &a, const QDate &b);
// The first moment of tomorrow's local calendar day: midnight, or the first moment the day has where
// a clock change skips midnight.
QDateTime nextLocalMidnight();

// Tests: freeze the clock at a moment (with microseconds 0..999 past its millisecond), move it, or
// let it run again.
void setNowForTests(const QDateTime &moment, int micros = 0);
void advanceForTests(qint64 ms);
void resetForTests();
} // namespace Clock
