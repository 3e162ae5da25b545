#pragma once
// The daily reading streak, kept in the preference store under eight keys and nowhere else.
//
// The first count on a local calendar day (Clock) counts that day; later counts that day change
// nothing. Consecutive counted days make the current streak; a break after two or more days leaves a
// loss record ("streakBeforeLoss", "lastStreakLostDate", "streakRestoreChances") from which the
// streak can be restored within 7 days. Days are "yyyy-MM-dd" texts compared as calendar days, so a
// change to or from summer time makes no difference.
//
// The keys travel with syncs and backup files, so they are read as what another computer may have
// written: every count within 0..maxCountedDays (restore chances within 0..3), the longest streak
// never below the current one and the total never below the longest. A last-read day after today is
// clock skew: the next day's reading counts as today's (a clock set back by a day, a computer in a time
// zone ahead), one further ahead as yesterday's, so that today is counted.
//
// Every operation is synchronous on the application's thread: a value set in the store is read back
// at once, so counts that overlap count a day once. A stored day that is not a real "yyyy-MM-dd" date
// fails the operation that needs it before anything is written.

#include <QDate>
#include <QString>
#include <optional>

struct StreakInfo
{
    int currentStreak = 0;
    int longestStreak = 0;
    int totalReadDays = 0;
    std::optional<QString> lastReadDate;    // as stored
    std::optional<QString> streakStartDate; // as stored
    bool readToday = false;                 // lastReadDate is today, or the next day (clock skew)
};

struct StreakStats
{
    int currentStreak = 0;
    int longestStreak = 0;
    int totalReadDays = 0;
    bool readToday = false;
    // Calendar days from the first day of the current streak to today, plus one; 0 without one.
    int daysSinceFirstRead = 0;
};

struct StreakRestoreInfo
{
    int restoreChances = 3; // 3 when none are stored
    int streakBeforeLoss = 0;
    std::optional<QString> lastStreakLostDate;
    bool canRestore = false;
};

class StreakService
{
public:
    // The preference keys.
    static inline const QString lastReadDateKey = QStringLiteral("lastReadDate");
    static inline const QString currentStreakKey = QStringLiteral("currentStreak");
    static inline const QString longestStreakKey = QStringLiteral("longestStreak");
    static inline const QString totalReadDaysKey = QStringLiteral("totalReadDays");
    static inline const QString streakStartDateKey = QStringLiteral("streakStartDate");
    static inline const QString streakBeforeLossKey = QStringLiteral("streakBeforeLoss");
    static inline const QString lastStreakLostDateKey = QStringLiteral("lastStreakLostDate");
    static inline const QString streakRestoreChancesKey = QStringLiteral("streakRestoreChances");

    // The highest count read from the store: a hundred years of daily reading, more than any reader's,
    // so a higher stored count is damage; far enough below the int range that a day more never
    // overflows, and short enough for every view.
    static constexpr int maxCountedDays = 36'525;
    static constexpr int restoreChancesPerLoss = 3;
    static constexpr int restoreWindowDays = 7;

    // Counts today as a reading day: what every reading action calls (a chapter read, a search, a page
    // opened). A failure (the stored lastReadDate is not a date) writes nothing, is written to the
    // debug log and never reaches the action: false then.
    static bool checkAndUpdateStreak();
    // The start-up's count: the same, but a failure is thrown (AppError) to the start-up, which logs it.
    static void initializeStreak();

    // The stored streak, as it stands: days missed since lastReadDate are noticed by the next count.
    static StreakInfo getStreakInfo();
    static StreakStats getStreakStats();

    // Restoring a lost streak. Both throw AppError when the stored lastStreakLostDate is not a date.
    static StreakRestoreInfo getStreakRestoreInfo();
    // A loss record of 2 or more days with a chance left, lost no more than 7 calendar days ago.
    static bool canRestoreStreak();
    // Brings the lost streak back in place of the current one; false when nothing was written.
    static bool restoreStreak();

    // Tests of the screens that count a visit: how often a reading action asked for the count.
    static int &checkCount();
};
