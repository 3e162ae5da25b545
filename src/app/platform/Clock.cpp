/*
 * Answers questions about the time from one place: the frozen moment when one is set, otherwise
 * the system clock. The day functions build on now(), so freezing the clock moves them too. One
 * mutex guards the frozen moment, and it is not recursive: code holding it must not call now() or
 * the functions built on it.
 */
#include "platform/Clock.h"

#include <QMutex>
#include <chrono>
#include <optional>

namespace {
struct FrozenMoment
{
    QDateTime moment;
    int micros = 0; // past the moment's millisecond
};

QMutex clockMutex;
std::optional<FrozenMoment> frozenNow;
} // namespace

namespace Clock {
QDateTime now()
{
    QMutexLocker lock(&clockMutex);
    return frozenNow ? frozenNow->moment : QDateTime::currentDateTime();
}

qint64 nowMs() { return now().toMSecsSinceEpoch(); }

qint64 nowMicros()
{
    {
        QMutexLocker lock(&clockMutex);
        if (frozenNow)
            return frozenNow->moment.toMSecsSinceEpoch() * 1000 + frozenNow->micros;
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QDate today() { return now().date(); }
QString todayText() { return dayText(today()); }
QString dayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
int daysBetween(const QDate &a, const QDate &b) { return int(a.daysTo(b)); }

QDateTime nextLocalMidnight()
{
    // QDateTime(day, 00:00) is invalid where a zone skips midnight; startOfDay finds the day's first moment.
    return today().addDays(1).startOfDay();
}

void setNowForTests(const QDateTime &moment, int micros)
{
    QMutexLocker lock(&clockMutex);
    frozenNow = FrozenMoment{moment, micros};
}

void advanceForTests(qint64 ms)
{
    QMutexLocker lock(&clockMutex);
    if (frozenNow)
        frozenNow->moment = frozenNow->moment.addMSecs(ms);
    else
        frozenNow = FrozenMoment{QDateTime::currentDateTime().addMSecs(ms), 0};
}

void resetForTests()
{
    QMutexLocker lock(&clockMutex);
    frozenNow.reset();
}
} // namespace Clock
