/*
 * Copies the streak counts and the restore permission from StreakService into the card's fields,
 * then emits changed once for all of them.
 */
#include "widgets/streak/StreakWidgetState.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "services/StreakService.h"

void StreakWidgetState::loadStreakInfo()
{
    const StreakInfo info = StreakService::getStreakInfo();
    m_currentStreak = info.currentStreak;
    m_longestStreak = info.longestStreak;
    m_totalReadDays = info.totalReadDays;
    m_readToday = info.readToday;
    // A failure here costs only the restore offer; the counts read above are still shown.
    try {
        m_canRestore = StreakService::getStreakRestoreInfo().canRestore;
    } catch (const std::exception &e) {
        m_canRestore = false;
        debugLog(QStringLiteral("Error loading streak restore info: ") + errorText(e));
    }
    m_loading = false;
    emit changed();
}
