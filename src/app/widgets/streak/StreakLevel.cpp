/*
 * Maps a streak's day count to an icon name and a localized level name. Both are worked out from
 * the stored count on each read, so a new count or a change in the application's messages only
 * needs to emit changed.
 */
#include "widgets/streak/StreakLevel.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"

StreakLevel::StreakLevel(QObject *parent) : QObject(parent)
{
    connect(&AppMessages::instance(), &AppMessages::changed, this, &StreakLevel::changed);
}

QString StreakLevel::iconFor(int currentStreak)
{
    if (currentStreak <= 0)
        return QStringLiteral("menu_book");
    if (currentStreak < 7)
        return QStringLiteral("local_fire_department");
    if (currentStreak < 30)
        return QStringLiteral("bolt");
    if (currentStreak < 100)
        return QStringLiteral("diamond");
    return QStringLiteral("workspace_premium");
}

QString StreakLevel::nameFor(int currentStreak)
{
    // 0 days has an icon of its own but shares the first name with 1 to 6 days: 0 and 5 differ by
    // icon only.
    const char *key = currentStreak < 7 ? "streak_level_seed"
                      : currentStreak < 30 ? "streak_level_flame"
                      : currentStreak < 100 ? "streak_level_gem"
                                            : "streak_level_crown";
    return AppMessages::instance().text(QString::fromLatin1(key));
}

void StreakLevel::setCurrentStreak(int days)
{
    if (setIfChanged(m_currentStreak, days))
        emit changed();
}
