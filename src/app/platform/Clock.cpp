#include "platform/Clock.h"

#include <QMutex>
#include <optional>

namespace {
QMutex clockMutex;
std::optional<QDateTime> frozenNow;
} // namespace

namespace Clock {
QDateTime now()
{
    QMutexLocker lock(&clockMutex);
    return frozenNow ? *frozenNow : QDateTime::currentDateTime();
}

qint64 nowMs() { return now().toMSecsSinceEpoch(); }
QDate today() { return now().date(); }
QString todayText() { return dayText(today()); }
QString dayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
int daysBetween(const QDate &a, const QDate &b) { return int(a.daysTo(b)); }

QDateTime nextLocalMidnight()
{
    // Where a clock change skips midnight, the day starts at the first moment it has.
    return today().addDays(1).startOfDay();
}

void setNowForTests(const QDateTime &moment)
{
    QMutexLocker lock(&clockMutex);
    frozenNow = moment;
}

void advanceForTests(qint64 ms)
{
    QMutexLocker lock(&clockMutex);
    frozenNow = (frozenNow ? *frozenNow : QDateTime::currentDateTime()).addMSecs(ms);
}

void resetForTests()
{
    QMutexLocker lock(&clockMutex);
    frozenNow.reset();
}
} // namespace Clock
