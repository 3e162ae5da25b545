/*
 * Runs the given schedule callback one loop at a time, repeating it until the version it started
 * with is still the selected one.
 */
#include "main/DailyVerseRescheduler.h"

#include "providers/MainProvider.h"

DailyVerseRescheduler::DailyVerseRescheduler(MainProvider *provider, Schedule schedule, QObject *parent)
    : QObject(parent), m_provider(provider), m_schedule(std::move(schedule))
{
}

bool DailyVerseRescheduler::providerReady() const
{
    return m_provider && m_provider->isInitialized() && !m_provider->isLoading();
}

void DailyVerseRescheduler::listen()
{
    if (m_provider)
        connect(m_provider, &MainProvider::changed, this, [this] { refreshNotifications(); });
}

QCoro::Task<> DailyVerseRescheduler::refreshNotifications()
{
    // The order matters: providerReady() rules out a null provider before it is dereferenced. An
    // empty m_lastScheduled equals no version, so the first ready call goes through.
    if (m_busy || !providerReady() || m_lastScheduled == m_provider->selectedVersion())
        co_return;
    m_busy = true;
    QPointer<DailyVerseRescheduler> self(this);
    try {
        QString taken;
        do {
            // Taken before the wait: if A becomes B meanwhile, A is recorded and the loop runs
            // again for B.
            taken = m_provider->selectedVersion();
            auto scheduling = m_schedule();
            co_await scheduling;
            // The object may be destroyed during the wait; no member may be touched then.
            if (!self)
                co_return;
            // Reached only on success, so a failed version is tried again at the next call.
            m_lastScheduled = taken;
        } while (providerReady() && m_provider->selectedVersion() != taken);
    } catch (...) {
        if (self)
            self->m_busy = false;
        throw;
    }
    m_busy = false;
}
