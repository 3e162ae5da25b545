/*
 * Reads from StreakService whether a lost streak can be restored, runs the restore and reports its
 * result as feedback. Both methods catch the service's standard exceptions and turn them into
 * plain state or an error message.
 */
#include "widgets/streak/StreakRestoreDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "services/StreakService.h"
#include "widgets/common/MessageHost.h"

void StreakRestoreDialogState::loadRestoreInfo()
{
    StreakRestoreInfo info;
    try {
        info = StreakService::getStreakRestoreInfo();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error loading streak restore info: ") + errorText(e));
        info = {0, 0, std::nullopt, false};
    }
    m_canRestore = info.canRestore;
    m_restoreChances = info.restoreChances;
    m_streakBeforeLoss = info.streakBeforeLoss;
    m_loading = false;
    emit changed();
}

void StreakRestoreDialogState::restoreStreak()
{
    // The restore runs within this call, so the flag stops a second one started from inside it,
    // for example by a handler of changed.
    if (m_restoring)
        return;
    m_restoring = true;
    emit changed();
    const auto say = [](const char *key) { return AppMessages::instance().text(QString::fromLatin1(key)); };
    bool done = false;
    try {
        done = StreakService::restoreStreak();
        if (done)
            AppFeedback::success(say("streak_restore_done"));
        else
            AppFeedback::error(say("streak_restore_failed"));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error restoring streak: ") + errorText(e));
        AppFeedback::error(say("streak_restore_error"));
    }
    m_restoring = false;
    emit changed();
    // Comes last, so handlers already see restoring as false; a refused or failed restore does not
    // emit it.
    if (done)
        emit restored();
}
