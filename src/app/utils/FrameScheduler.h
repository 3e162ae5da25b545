#pragma once
// Work that waits for the next drawn frame or for a delay: the reader's moves after a state change,
// the scroll to a verse, the clearing of a navigation highlight. One place, so that tests can run
// frames and delays by hand instead of waiting for them.
//
// A frame is the next frame of the window given to setWindow; without one (nothing shown yet), the
// next turn of the event loop.

#include <QCoro/QCoroTask>
#include <coroutine>
#include <functional>

class QObject;
class QQuickWindow;

namespace FrameScheduler {
// Runs work after the next frame, unless context is gone by then.
void afterFrame(QObject *context, std::function<void()> work);
// Runs work after delayMs milliseconds, unless context is gone by then.
void after(int delayMs, QObject *context, std::function<void()> work);
void setWindow(QQuickWindow *window);

// co_await FrameScheduler::nextFrame() / FrameScheduler::delay(ms) inside a coroutine.
struct Wait
{
    int delayMs; // -1: the next frame
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const;
    void await_resume() const noexcept {}
};
inline Wait nextFrame() { return Wait{-1}; }
inline Wait delay(int delayMs) { return Wait{delayMs}; }

// Tests: frames and delays wait until runFrames / advance run them.
void setManualForTests(bool manual);
// Runs the frames asked for so far (and those they ask for, a bounded number of rounds).
void runFramesForTests();
// Moves the manual time on by ms, running the frames and the delays that fall due, in time order.
void advanceForTests(int ms);
} // namespace FrameScheduler
