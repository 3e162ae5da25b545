/*
 * Awaits a progress change and turns a thrown std::exception into a message, so that a caller may
 * drop the returned task.
 */
#include "pages/plans/PlanProgress.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "widgets/common/MessageHost.h"

QCoro::Task<> saveReadingProgress(QPointer<QObject> context, QCoro::Task<> action)
{
    QString failure;
    try {
        co_await std::move(action);
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // context is tested after the wait, as the view may have closed meanwhile.
    if (!failure.isEmpty() && context)
        AppFeedback::error(AppMessages::instance().text(QStringLiteral("plan_progress_failed"),
                                                        {{QStringLiteral("error"), failure}}));
}
