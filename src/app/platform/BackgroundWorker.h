#pragma once
// The background worker: one function, run once on a pool thread, one result back. The function gets
// copies of its inputs (a QByteArray, a QString) and shares no memory with the caller.
// An exception thrown by the function reaches the awaiting caller as itself. The result always comes
// through the event loop, never inside the call that started the job (even when the job has ended
// before it is awaited): what the caller does after the call (a loading state shown, a signal
// connected) comes first on a busy machine as on an idle one.
// Inside a coroutine, hand it a named lambda (std::move(fn)), not a temporary written in the co_await
// expression: g++ 12 destroys such a temporary's captures twice.

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QException>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>

namespace BackgroundWorker {
namespace detail {
// Suspends until the future has ended, and resumes from the event loop even when it already has.
template<typename T>
struct ResumedFromEventLoop
{
    QFuture<T> future;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto *watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(future); // an ended future's "finished" is posted, not sent
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Runs fn on a thread of the given pool (a pool of one thread runs its jobs one after the other).
template<typename F>
QCoro::Task<std::invoke_result_t<F>> runIn(QThreadPool *pool, F fn)
{
    using R = std::invoke_result_t<F>;
    auto future = QtConcurrent::run(pool, std::move(fn));
    try {
        detail::ResumedFromEventLoop<R> ended{future}; // named: g++ 12 destroys a temporary awaiter twice
        co_await ended;
        if constexpr (std::is_void_v<R>) {
            future.waitForFinished(); // rethrows a stored exception
            co_return;
        } else {
            // Taken, not copied: the future's own copy would otherwise hold what the caller keeps
            // until the future goes, and free it on the caller's thread then.
            co_return future.takeResult();
        }
    } catch (const QUnhandledException &e) {
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

// Awaits the result of a worker's future, which several callers may share (a load done once for all);
// an exception of the function reaches each of them as itself.
template<typename T>
QCoro::Task<T> awaitResult(QFuture<T> future)
{
    try {
        co_return co_await future;
    } catch (const QUnhandledException &e) {
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

template<typename F>
QCoro::Task<std::invoke_result_t<F>> run(F fn)
{
    return runIn(QThreadPool::globalInstance(), std::move(fn));
}

// Starts fn(args...) on a thread of the global pool and hands back its future: for a load done once
// that several callers await (awaitResult), or a job the caller waits for itself once its own share is
// done. The arguments are copied in.
template<typename F, typename... Args>
QFuture<std::invoke_result_t<F, Args...>> start(F fn, Args... args)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), std::move(fn), std::move(args)...);
}

// Frees a block of bytes here, its pages given back a megabyte at a time first. Freeing tens of
// megabytes in one piece (a sync snapshot's text) holds the process's address space while every page
// is unmapped, and the window's thread waits for it at its next allocation or page fault. Call it
// where the block would otherwise be freed whole: on a worker. A block shared with another holder is
// only let go, as by its destructor.
void freeInSteps(QByteArray bytes);

// Destroys the value on a pool thread: freeing a large structure (a hundred thousand records) takes
// longer than a frame. A block of bytes is freed there in steps (freeInSteps).
template<typename T>
void dispose(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable {
        if constexpr (std::is_same_v<T, QByteArray>)
            freeInSteps(std::move(*held));
        held.reset();
    });
}
} // namespace BackgroundWorker
