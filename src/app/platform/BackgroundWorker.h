#pragma once
// The background worker: one function, run once on a pool thread, one result back. The function gets
// copies of its inputs (a QByteArray, a QString) and shares no memory with the caller.
// An exception thrown by the function reaches the awaiting caller as itself.
// Inside a coroutine, hand it a named lambda (std::move(fn)), not a temporary written in the co_await
// expression: g++ 12 destroys such a temporary's captures twice.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QException>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>

namespace BackgroundWorker {
// Runs fn on a thread of the given pool (a pool of one thread runs its jobs one after the other).
template<typename F>
QCoro::Task<std::invoke_result_t<F>> runIn(QThreadPool *pool, F fn)
{
    using R = std::invoke_result_t<F>;
    auto future = QtConcurrent::run(pool, std::move(fn));
    try {
        if constexpr (std::is_void_v<R>) {
            co_await future;
            future.waitForFinished(); // rethrows a stored exception
            co_return;
        } else {
            co_return co_await future;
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
} // namespace BackgroundWorker
