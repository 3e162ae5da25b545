#include "services/SyncService.h"

#include "services/AuthService.h"

SyncService::SyncService(AuthService *auth, QObject *parent) : QObject(parent), m_auth(auth) {}

QString SyncService::stateName() const
{
    switch (m_state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Syncing:
        return QStringLiteral("syncing");
    case State::Success:
        return QStringLiteral("success");
    case State::Error:
        return QStringLiteral("error");
    }
    return {};
}

QCoro::Task<bool> SyncService::runSync(bool updateUi)
{
    if (!m_auth || !m_auth->hasToken())
        co_return false;
    ++m_cyclesStarted;
    // No data are exchanged yet: the cycle ends at once and leaves everything as it was.
    if (updateUi)
        setState(State::Syncing);
    setState(State::Idle);
    co_return false;
}

void SyncService::dataApplied()
{
    if (m_onDataApplied)
        m_onDataApplied();
}

void SyncService::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit changed();
}
