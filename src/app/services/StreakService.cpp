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

int storedCount(const QString &key)
{
    return int(store().getInt(key).value_or(0));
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

void startNewStreak(const QString &today, int total, int longest)
{
    store().setString(StreakService::lastReadDateKey, today);
    store().setInt(StreakService::currentStreakKey, 1);
    store().setString(StreakService::streakStartDateKey, today);
    store().setInt(StreakService::totalReadDaysKey, total + 1);
    if (longest < 1)
        store().setInt(StreakService::longestStreakKey, 1);
}

void continueStreak(const QString &today, int current, int total, int longest)
{
    store().setString(StreakService::lastReadDateKey, today);
    store().setInt(StreakService::currentStreakKey, current + 1);
    store().setInt(StreakService::totalReadDaysKey, total + 1);
    if (current + 1 > longest)
        store().setInt(StreakService::longestStreakKey, current + 1);
    if (!store().contains(StreakService::streakStartDateKey))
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

// Counts today; AppError, before anything is written, when the stored last day is not a date.
void countToday()
{
    const QDate today = Clock::today();
    const QString todayText = Clock::dayText(today);
    const std::optional<QDate> lastRead = storedDay(StreakService::lastReadDateKey);
    if (lastRead == today)
        return;
    const int current = storedCount(StreakService::currentStreakKey);
    const int longest = storedCount(StreakService::longestStreakKey);
    const int total = storedCount(StreakService::totalReadDaysKey);
    if (!lastRead) {
        startNewStreak(todayText, total, longest);
        return;
    }
    const int days = Clock::daysBetween(*lastRead, today);
    if (days == 1) {
        continueStreak(todayText, current, total, longest);
    } else if (days >= 2) {
        recordLoss(current, Clock::dayText(*lastRead));
        startNewStreak(todayText, total, longest);
    }
    // days <= 0: the stored day is not before today (the clock was set back); today is not counted.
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
    StreakInfo info;
    info.currentStreak = storedCount(currentStreakKey);
    info.longestStreak = storedCount(longestStreakKey);
    info.totalReadDays = storedCount(totalReadDaysKey);
    info.lastReadDate = store().getString(lastReadDateKey);
    info.streakStartDate = store().getString(streakStartDateKey);
    info.readToday = info.lastReadDate == Clock::todayText();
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
        stats.daysSinceFirstRead = std::max(0, Clock::daysBetween(start, Clock::today()) + 1);
    return stats;
}

StreakRestoreInfo StreakService::getStreakRestoreInfo()
{
    StreakRestoreInfo info;
    info.restoreChances = int(store().getInt(streakRestoreChancesKey).value_or(restoreChancesPerLoss));
    info.streakBeforeLoss = storedCount(streakBeforeLossKey);
    info.lastStreakLostDate = store().getString(lastStreakLostDateKey);
    info.canRestore = canRestoreStreak();
    return info;
}

bool StreakService::canRestoreStreak()
{
    const std::optional<QDate> lost = storedDay(lastStreakLostDateKey);
    if (storedCount(streakRestoreChancesKey) < 1 || storedCount(streakBeforeLossKey) < 2 || !lost)
        return false;
    const int days = Clock::daysBetween(*lost, Clock::today());
    return days >= 0 && days <= restoreWindowDays;
}

bool StreakService::restoreStreak()
{
    if (!canRestoreStreak())
        return false;
    const int chances = storedCount(streakRestoreChancesKey);
    const int lostStreak = storedCount(streakBeforeLossKey);
    if (chances <= 0)
        return false;
    const QDate today = Clock::today();
    const QString todayText = Clock::dayText(today);
    const bool todayCounted = store().getString(lastReadDateKey) == todayText;
    store().setInt(currentStreakKey, lostStreak);
    store().setString(lastReadDateKey, todayCounted ? todayText : Clock::dayText(today.addDays(-1)));
    if (lostStreak > storedCount(longestStreakKey))
        store().setInt(longestStreakKey, lostStreak);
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
