/*
 * Holds callbacks back until a window has drawn a frame or a delay has passed. Plain callbacks and
 * coroutine waits alike go through schedule(), which reads one static state: in manual mode it
 * queues the work there, otherwise it hands it to the window's frameSwapped signal or to a timer.
 * Queued work runs only when runFramesForTests() or advanceForTests() takes it out.
 */
#include "utils/FrameScheduler.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>

namespace {
struct PendingWork
{
    qint64 dueMs; // manual time; -1 for the next frame
    QPointer<QObject> context;
    bool hadContext;
    std::function<void()> work;
};

struct SchedulerState
{
    QPointer<QQuickWindow> window;
    bool manual = false;
    qint64 manualNowMs = 0;
    std::vector<PendingWork> pending; // manual mode only
};

SchedulerState &schedulerState()
{
    static SchedulerState state;
    return state;
}

void runIfContextLives(const PendingWork &item)
{
    // A QPointer is null both for a destroyed context and for none given; hadContext tells them
    // apart, so work without a context still runs.
    if (item.hadContext && item.context.isNull())
        return;
    item.work();
}

void schedule(qint64 delayMs, QObject *context, std::function<void()> work)
{
    SchedulerState &state = schedulerState();
    if (state.manual) {
        const qint64 due = delayMs < 0 ? -1 : state.manualNowMs + delayMs;
        state.pending.push_back({due, context, context != nullptr, std::move(work)});
        return;
    }
    PendingWork item{0, context, context != nullptr, std::move(work)};
    if (delayMs < 0 && state.window) {
        // frameSwapped comes from the render thread, at times twice before this thread takes the
        // first: the connection ends at the first emission, so that the work (a coroutine's resumption)
        // runs once, on this thread. A disconnection in the slot would leave the second call queued.
        auto guard = new QObject;
        QObject::connect(state.window, &QQuickWindow::frameSwapped, guard, [guard, item] {
            guard->deleteLater();
            runIfContextLives(item);
        }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        // Asks for a redraw, since an idle window might otherwise swap no frame and leave the work
        // waiting.
        state.window->update();
        return;
    }
    // A frame request without a window comes here as -1 and becomes a 0 ms timer.
    QTimer::singleShot(std::max<qint64>(delayMs, 0), [item] { runIfContextLives(item); });
}
} // namespace

namespace FrameScheduler {

void afterFrame(QObject *context, std::function<void()> work)
{
    schedule(-1, context, std::move(work));
}

void after(int delayMs, QObject *context, std::function<void()> work)
{
    schedule(std::max(delayMs, 0), context, std::move(work));
}

void setWindow(QQuickWindow *window)
{
    schedulerState().window = window;
}

void Wait::await_suspend(std::coroutine_handle<> waiting) const
{
    schedule(delayMs, nullptr, [waiting] { waiting.resume(); });
}

void setManualForTests(bool manual)
{
    SchedulerState &state = schedulerState();
    state.manual = manual;
    state.manualNowMs = 0;
    state.pending.clear();
}

void runFramesForTests()
{
    SchedulerState &state = schedulerState();
    // The limit ends the loop when each frame's work keeps asking for another frame.
    for (int round = 0; round < 100; ++round) {
        std::vector<PendingWork> frames;
        // Stable, so frames run in the order requested; they leave the queue before running
        // because their work may append to it.
        auto firstDelay = std::stable_partition(state.pending.begin(), state.pending.end(),
                                                [](const PendingWork &item) { return item.dueMs < 0; });
        std::move(state.pending.begin(), firstDelay, std::back_inserter(frames));
        state.pending.erase(state.pending.begin(), firstDelay);
        if (frames.empty())
            return;
        for (const PendingWork &item : frames)
            runIfContextLives(item);
    }
}

void advanceForTests(int ms)
{
    SchedulerState &state = schedulerState();
    const qint64 end = state.manualNowMs + ms;
    for (;;) {
        runFramesForTests();
        // Among equal due times the first is taken, which is the one requested earlier.
        auto next = std::min_element(state.pending.begin(), state.pending.end(),
                                     [](const PendingWork &a, const PendingWork &b) { return a.dueMs < b.dueMs; });
        if (next == state.pending.end() || next->dueMs > end)
            break;
        PendingWork item = std::move(*next);
        state.pending.erase(next);
        // Set before the work runs, so that delays it requests count from its own due time:
        // advancing by 100, work due at 30 that asks for 50 more has that run at 80 in the same
        // call.
        state.manualNowMs = item.dueMs;
        runIfContextLives(item);
    }
    state.manualNowMs = end;
    runFramesForTests();
}

} // namespace FrameScheduler
