#pragma once
// One run of a piece of work at a time. A caller that comes while a run is under way joins it: it
// waits for that run and gets its result. A run whose result is a success (true, for a run of bool)
// stays fresh for `freshForMs` by Clock: a caller that does not force is then skipped. A failed run
// leaves nothing fresh, so the next caller runs. forget() lets the next caller start anew, neither
// joining the run under way nor skipped by the last success (the data they belong to were dropped);
// the forgotten run still ends for those who joined it, and marks nothing fresh.
//
// The state is shared with the runs, so a run may outlive the object that owns its SingleFlight.
// Owners that need more than "join or skip" (a run of another session waited out first) read
// running() and call start() themselves.

#include "platform/Clock.h"

#include <QFuture>
#include <QPromise>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

template<typename T = bool>
class SingleFlight
{
public:
    using Work = std::function<QCoro::Task<T>()>;

    explicit SingleFlight(qint64 freshForMs = 0) : m_state(std::make_shared<State>()) { m_state->freshForMs = freshForMs; }

    // The result of the run under way; none when no run is.
    std::optional<QFuture<T>> running() const
    {
        if (!m_state->flight)
            return std::nullopt;
        return m_state->flight->future();
    }

    bool isFresh() const
    {
        return m_state->succeededAt && Clock::nowMs() - *m_state->succeededAt < m_state->freshForMs;
    }

    void forget()
    {
        m_state->flight.reset();
        m_state->succeededAt.reset();
    }

    // Joins the run under way; else, unless forced, skips (none) while the last success is fresh;
    // else starts a run.
    QCoro::Task<std::optional<T>> run(Work work, bool force = false)
    {
        if (std::optional<QFuture<T>> joined = running())
            co_return co_await *joined;
        if (!force && isFresh())
            co_return std::nullopt;
        co_return co_await start(std::move(work));
    }

    // Starts `work` as the run under way (the caller has seen that none is) and gives its result.
    QCoro::Task<T> start(Work work)
    {
        const std::shared_ptr<State> state = m_state;
        auto flight = std::make_shared<QPromise<T>>();
        flight->start();
        state->flight = flight;
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result = co_await work();
        } catch (...) {
            failure = std::current_exception();
        }
        const bool current = state->flight == flight;
        if (current)
            state->flight.reset();
        if (failure) {
            flight->setException(failure);
            flight->finish();
            std::rethrow_exception(failure);
        }
        if (current && succeeded(*result))
            state->succeededAt = Clock::nowMs();
        flight->addResult(*result);
        flight->finish();
        co_return *result;
    }

private:
    static bool succeeded(const T &result)
    {
        if constexpr (std::is_same_v<T, bool>)
            return result;
        else
            return false;
    }

    struct State
    {
        std::shared_ptr<QPromise<T>> flight;
        std::optional<qint64> succeededAt;
        qint64 freshForMs = 0;
    };
    std::shared_ptr<State> m_state;
};
