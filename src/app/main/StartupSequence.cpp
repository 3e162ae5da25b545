/*
 * Runs a fixed list of start-up coroutines strictly one after the other, awaiting each before the
 * next begins. The steps form two lists around the plain call that starts the rescheduling, and
 * guarded() turns an exception in a listed step into a log line so that the loop goes on. An
 * exception from the call between the lists reaches the outer catch instead, and the second list
 * is then not run.
 */
#include "main/StartupSequence.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"

#include <QList>
#include <utility>

namespace {
// Runs one step; its failure is logged with the prefix and stays here.
QCoro::Task<> guarded(StartupSteps::Step step, QString prefix)
{
    // The call itself sits inside the try, so a step that throws before it returns a task, or an
    // empty std::function, is logged too. The step is taken by value because a lambda coroutine
    // reaches its captures through the closure, which must outlive the suspension.
    try {
        auto running = step();
        co_await running;
    } catch (const std::exception &e) {
        debugLog(prefix + errorText(e));
    }
}
} // namespace

QCoro::Task<> runAfterFirstFrame(StartupSteps steps)
{
    using Guarded = QList<std::pair<StartupSteps::Step, QString>>;
    const Guarded beforeRescheduling{
        {steps.initializeAppearance, QStringLiteral("ColorProvider initialization error: ")},
        {steps.initializeAccount, QStringLiteral("Auth/sync initialization error: ")},
        {steps.flushReports, QStringLiteral("Typo report flush error: ")},
        {steps.initNotifications, QStringLiteral("Notification initialization error: ")},
    };
    const Guarded afterRescheduling{
        {steps.handleLaunchDetails, QStringLiteral("Failed handling notification launch details: ")},
        {steps.initializeStreak, QStringLiteral("Failed to initialize streak service: ")},
        {steps.checkForUpdate, QStringLiteral("Update check error: ")},
    };
    try {
        for (const auto &[step, prefix] : beforeRescheduling) {
            auto running = guarded(step, prefix);
            co_await running;
        }
        steps.startRescheduling();
        for (const auto &[step, prefix] : afterRescheduling) {
            auto running = guarded(step, prefix);
            co_await running;
        }
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Fatal error during async app initialization: ") + errorText(e));
    }
}
