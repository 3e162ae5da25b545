/*
 * Turns the figures of StreakService into what the streak page shows: goal, progress, message,
 * texts and achievements. refresh() raises the loading flag and queues loadStreakStats(), which
 * stores the figures, rebuilds the achievement rows and then emits changed. The texts are not
 * stored but worked out from those figures at each read, so a change in AppMessages only has to be
 * passed on as changed.
 */
#include "pages/streak/StreakStatsPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "services/StreakService.h"
#include "widgets/streak/StreakWidgetState.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// The page class has a member of the same name that hides this one, so its methods must write
// ::streakText to reach it.
QString streakText(const char *key, const AppMessages::Params &params = {})
{
    return AppMessages::instance().text(QString::fromLatin1(key), params);
}

// The six achievements in the page's order: what each counts and from how many days it is reached.
struct Achievement
{
    const char *id;
    const char *icon;
    QRgb colour;
    bool countsLongest; // else the total of reading days
    int threshold;
};
constexpr Achievement achievementTable[] = {
    {"first_day", "star", 0xFFFFC107, false, 1},                   // amber
    {"week", "local_fire_department", 0xFFFF5722, true, 7},        // deep orange
    {"month", "emoji_events", 0xFF448AFF, true, 30},               // blue accent
    {"century", "diamond", 0xFF9C27B0, true, 100},                 // purple
    {"dedicated", "menu_book", 0xFF4CAF50, false, 50},             // green
    {"century_reader", "auto_awesome", 0xFF3F51B5, false, 100},    // indigo
};
} // namespace

// Rows carry message keys, and the name and description roles look up the text through
// AppMessages.
StreakAchievementModel::StreakAchievementModel(QObject *parent)
    : RowListModel({{"name", [](const StreakAchievementRow &row) { return AppMessages::instance().text(row.nameKey); }},
                    {"description",
                     [](const StreakAchievementRow &row) { return AppMessages::instance().text(row.descriptionKey); }},
                    {"icon", &StreakAchievementRow::icon},
                    {"colour", &StreakAchievementRow::colour},
                    {"achieved", &StreakAchievementRow::achieved}},
                   parent)
{
}

StreakStatsPageState::StreakStatsPageState(QObject *parent)
    : QObject(parent), m_achievements(new StreakAchievementModel(this))
{
    // Fills the model before the first load, so the page has its six rows from the start.
    updateAchievements();
    connect(&AppMessages::instance(), &AppMessages::changed, this, &StreakStatsPageState::changed);
}

// The next milestone strictly above the streak: 6 gives 7, 7 gives 30, and 100 gives 101. The goal
// is therefore not yet reached on any day, and progressFor() has no zero to divide by.
int StreakStatsPageState::goalFor(int currentStreak)
{
    if (currentStreak < 7)
        return 7;
    if (currentStreak < 30)
        return 30;
    if (currentStreak < 100)
        return 100;
    return currentStreak + 1;
}

QString StreakStatsPageState::goalLabelFor(int currentStreak)
{
    switch (goalFor(currentStreak)) {
    case 7:
        return ::streakText("streak_goal_week");
    case 30:
        return ::streakText("streak_goal_month");
    case 100:
        return ::streakText("streak_goal_hundred");
    }
    // Reached from 100 days on, where goalFor() returns the streak plus one; the count here must
    // stay equal to that.
    return ::streakText("streak_goal_days", {{"count", QString::number(currentStreak + 1)}});
}

// Measured from zero, not from the previous milestone: 6 of 7 gives 0.86, and the next day 7 of 30
// gives 0.23. As the goal exceeds the streak, the clamp only matters for a negative streak.
double StreakStatsPageState::progressFor(int currentStreak)
{
    return std::clamp(double(currentStreak) / goalFor(currentStreak), 0.0, 1.0);
}

// The limits 7, 30 and 100 are those of goalFor(), so message and goal change on the same day.
// Each test relies on the ones before it, so their order matters.
QString StreakStatsPageState::motivationalMessageFor(int currentStreak)
{
    if (currentStreak <= 0)
        return ::streakText("streak_message_start");
    if (currentStreak == 1)
        return ::streakText("streak_message_great_start");
    if (currentStreak < 7)
        return ::streakText("streak_message_habit");
    if (currentStreak < 30)
        return ::streakText("streak_message_on_fire");
    if (currentStreak < 100)
        return ::streakText("streak_message_dedication");
    return ::streakText("streak_message_legendary");
}

bool StreakStatsPageState::showRestoreButton() const
{
    return StreakWidgetState::offersRestore(m_canRestore, m_currentStreak);
}

QString StreakStatsPageState::streakText() const
{
    const AppMessages::Params count{{"count", QString::number(m_currentStreak)}};
    // Only exactly 1 takes the singular text; 0 uses the general one.
    return ::streakText(m_currentStreak == 1 ? "streak_day_count_one" : "streak_day_count", count);
}

QString StreakStatsPageState::todayStatus() const
{
    return ::streakText(m_readToday ? "streak_read_today" : "streak_not_read_today");
}

QString StreakStatsPageState::progressTitle() const
{
    return ::streakText("streak_progress_to", {{"goal", goalLabelFor(m_currentStreak)}});
}

QString StreakStatsPageState::percentText() const
{
    // Rounded to the nearest whole number: 3 of 7 is 42.86 and shows 43%.
    return QString::number(std::lround(progress() * 100)) + QLatin1Char('%');
}

QString StreakStatsPageState::panelText() const
{
    if (!m_readToday)
        return ::streakText("streak_panel_not_read_today");
    return ::streakText("streak_panel_read_today") + QStringLiteral("\n  ") + scriptureText + QStringLiteral(" \n ")
           + scriptureReference;
}

void StreakStatsPageState::loadStreakStats()
{
    const StreakStats stats = StreakService::getStreakStats();
    m_currentStreak = stats.currentStreak;
    m_longestStreak = stats.longestStreak;
    m_totalReadDays = stats.totalReadDays;
    m_daysSinceFirstRead = stats.daysSinceFirstRead;
    m_readToday = stats.readToday;
    m_hasStats = true;
    // Caught on its own, so that a failure here costs only the restore offer and the statistics
    // read above are still shown.
    try {
        m_canRestore = StreakService::getStreakRestoreInfo().canRestore;
    } catch (const std::exception &e) {
        m_canRestore = false;
        debugLog(QStringLiteral("Error loading streak restore info: ") + errorText(e));
    }
    m_loading = false;
    // Needs the new longest streak and total from above, and comes before changed so that
    // listeners find figures and rows in step.
    updateAchievements();
    emit changed();
}

// The earlier figures stay readable until the queued load replaces them. The load is bound to this
// object, so it does not run once the page is destroyed.
void StreakStatsPageState::refresh()
{
    m_loading = true;
    emit changed();
    // The progress indicator is drawn before the statistics come back.
    QTimer::singleShot(0, this, &StreakStatsPageState::loadStreakStats);
}

void StreakStatsPageState::updateAchievements()
{
    QList<StreakAchievementRow> rows;
    for (const Achievement &a : achievementTable) {
        const QString id = QString::fromLatin1(a.id);
        // The current streak is not consulted: with a longest streak of 30, "month" is reached
        // even if today's streak is 2.
        const int count = a.countsLongest ? m_longestStreak : m_totalReadDays;
        // The id also builds the message keys, so "week" needs streak_achievement_week and
        // streak_achievement_week_desc; renaming an id means renaming both. Reaching the threshold
        // exactly counts.
        rows.append({id, "streak_achievement_" + id, "streak_achievement_" + id + "_desc", QString::fromLatin1(a.icon),
                     QColor::fromRgba(a.colour), count >= a.threshold});
    }
    m_achievements->setRows(rows);
}
