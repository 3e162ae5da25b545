#include "services/StreakService.h"

#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
PreferenceStore &store()
{
    return PreferenceStore::instance();
}

// A count from the store within 0..max: the store holds what another computer or a backup file
// brought, negative counts and counts near 2^63 included.
int storedCount(const QString &key, int max = StreakService::maxCountedDays, int absent = 0)
{
    return int(std::clamp<qint64>(store().getInt(key).value_or(absent), 0, max));
}

struct StreakCounts
{
    int current = 0;
    int longest = 0;
    int total = 0;
};

// The three counts read as one consistent whole: the longest streak is never below the current one,
// and the total never below the longest (every day of a streak is a counted day).
StreakCounts storedCounts()
{
    StreakCounts counts;
    counts.current = storedCount(StreakService::currentStreakKey);
    counts.longest = std::max(storedCount(StreakService::longestStreakKey), counts.current);
    counts.total = std::max(storedCount(StreakService::totalReadDaysKey), counts.longest);
    return counts;
}

// The day of a stored day text: none when the key is absent; AppError when it holds anything but a
// real "yyyy-MM-dd" date (another type, an empty text, "2025-02-30").
std::optional<QDate> storedDay(const QString &key)
{
    if (!store().contains(key))
        return std::nullopt;
    static const QRegularExpression dayPattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString text = store().getString(key).value_or(QString());
    const QDate day = dayPattern.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!day.isValid()) {
        const auto value = store().value(key);
        throw AppError(QStringLiteral("Invalid date format in %1: %2")
                           .arg(key, QString::fromUtf8(value ? PreferenceStore::entryText(*value) : QByteArray())));
    }
    return day;
}

// A count with today added, still within the bound.
int withToday(int count)
{
    return std::min(count + 1, StreakService::maxCountedDays);
}

// The longest streak after a count or a restore: written when the store holds another value (a
// damaged one that storedCounts read as higher is kept from then on).
void storeLongest(int longest)
{
    if (store().getInt(StreakService::longestStreakKey) != longest)
        store().setInt(StreakService::longestStreakKey, longest);
}

void startNewStreak(const QString &today, const StreakCounts &counts)
{
    store().setString(StreakService::lastReadDateKey, today);
    store().setInt(StreakService::currentStreakKey, 1);
    store().setString(StreakService::streakStartDateKey, today);
    store().setInt(StreakService::totalReadDaysKey, withToday(counts.total));
    storeLongest(std::max(counts.longest, 1));
}

void continueStreak(const QString &today, const StreakCounts &counts)
{
    store().setString(StreakService::lastReadDateKey, today);
    store().setInt(StreakService::currentStreakKey, withToday(counts.current));
    store().setInt(StreakService::totalReadDaysKey, withToday(counts.total));
    storeLongest(std::max(counts.longest, withToday(counts.current)));
    // A start after today comes with a last day after today (see countToday). Day texts compare as
    // their dates do.
    const std::optional<QString> start = store().getString(StreakService::streakStartDateKey);
    if (!store().contains(StreakService::streakStartDateKey) || (start && *start > today))
        store().setString(StreakService::streakStartDateKey, today);
}

// The loss record of a streak of 2 or more days; a shorter one leaves an earlier record as it is.
void recordLoss(int lostStreak, const QString &lastDayOfLostStreak)
{
    if (lostStreak < 2)
        return;
    store().setInt(StreakService::streakBeforeLossKey, lostStreak);
    store().setString(StreakService::lastStreakLostDateKey, lastDayOfLostStreak);
    store().setInt(StreakService::streakRestoreChancesKey, StreakService::restoreChancesPerLoss);
}

// The last reading counts as today's: it is today's, or the next day's, which is what a clock set back
// by a day leaves, or a computer in a time zone ahead through a sync. Counting today as well would
// count one day twice (and back and forth between two such computers); the streak goes on once the
// local date has passed that day.
bool countsAsToday(const QDate &lastRead, const QDate &today)
{
    const int ahead = Clock::daysBetween(today, lastRead);
    return ahead == 0 || ahead == 1;
}

// Counts today; AppError, before anything is written, when the stored last day is not a date.
void countToday()
{
    const QDate today = Clock::today();
    const QString todayText = Clock::dayText(today);
    const std::optional<QDate> lastRead = storedDay(StreakService::lastReadDateKey);
    if (lastRead && countsAsToday(*lastRead, today))
        return;
    const StreakCounts counts = storedCounts();
    if (!lastRead) {
        startNewStreak(todayText, counts);
        return;
    }
    const int days = Clock::daysBetween(*lastRead, today);
    if (days >= 2) {
        recordLoss(counts.current, Clock::dayText(*lastRead));
        startNewStreak(todayText, counts);
    } else {
        // Yesterday; or two days or more ahead, which no time zone explains, only a wrong clock here
        // or where a sync or a backup came from. Waiting for that day (9999-12-31) would stop the
        // count for good: the last reading is taken as yesterday's, so today counts and the streak
        // goes on.
        continueStreak(todayText, counts);
    }
}
} // namespace

bool StreakService::checkAndUpdateStreak()
{
    ++checkCount();
    try {
        countToday();
        return true;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Failed to update streak: ") + errorText(e));
        return false;
    }
}

void StreakService::initializeStreak()
{
    countToday();
}

StreakInfo StreakService::getStreakInfo()
{
    const StreakCounts counts = storedCounts();
    StreakInfo info;
    info.currentStreak = counts.current;
    info.longestStreak = counts.longest;
    info.totalReadDays = counts.total;
    info.lastReadDate = store().getString(lastReadDateKey);
    info.streakStartDate = store().getString(streakStartDateKey);
    const QDate lastRead = QDate::fromString(info.lastReadDate.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    info.readToday = lastRead.isValid() && countsAsToday(lastRead, Clock::today());
    return info;
}

StreakStats StreakService::getStreakStats()
{
    const StreakInfo info = getStreakInfo();
    StreakStats stats;
    stats.currentStreak = info.currentStreak;
    stats.longestStreak = info.longestStreak;
    stats.totalReadDays = info.totalReadDays;
    stats.readToday = info.readToday;
    // The store keeps no first reading day ever: the count runs from the first day of the current streak.
    const QDate start = QDate::fromString(info.streakStartDate.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    if (start.isValid())
        stats.daysSinceFirstRead = std::clamp(Clock::daysBetween(start, Clock::today()) + 1, 0, maxCountedDays);
    return stats;
}

StreakRestoreInfo StreakService::getStreakRestoreInfo()
{
    StreakRestoreInfo info;
    info.restoreChances = storedCount(streakRestoreChancesKey, restoreChancesPerLoss, restoreChancesPerLoss);
    info.streakBeforeLoss = storedCount(streakBeforeLossKey);
    info.lastStreakLostDate = store().getString(lastStreakLostDateKey);
    info.canRestore = canRestoreStreak();
    return info;
}

bool StreakService::canRestoreStreak()
{
    const std::optional<QDate> lost = storedDay(lastStreakLostDateKey);
    if (storedCount(streakRestoreChancesKey, restoreChancesPerLoss) < 1 || storedCount(streakBeforeLossKey) < 2 || !lost)
        return false;
    const int days = Clock::daysBetween(*lost, Clock::today());
    return days >= 0 && days <= restoreWindowDays;
}

bool StreakService::restoreStreak()
{
    if (!canRestoreStreak())
        return false;
    const int chances = storedCount(streakRestoreChancesKey, restoreChancesPerLoss);
    const int lostStreak = storedCount(streakBeforeLossKey);
    if (chances <= 0)
        return false;
    const QDate today = Clock::today();
    const QString todayText = Clock::dayText(today);
    const bool todayCounted = getStreakInfo().readToday;
    store().setInt(currentStreakKey, lostStreak);
    store().setString(lastReadDateKey, todayCounted ? todayText : Clock::dayText(today.addDays(-1)));
    storeLongest(std::max(storedCounts().longest, lostStreak));
    store().setInt(streakRestoreChancesKey, chances - 1);
    store().remove(streakBeforeLossKey);
    store().remove(lastStreakLostDateKey);
    return true;
}

int &StreakService::checkCount()
{
    static int count = 0;
    return count;
}
