#include "providers/CommunityProvider.h"

#include "platform/AppError.h"
#include "services/AuthService.h"

CommunityProvider::CommunityProvider(AuthService *auth, QObject *parent) : QObject(parent), m_auth(auth)
{
    if (!m_auth)
        return;
    m_token = m_auth->token();
    connect(m_auth, &AuthService::changed, this, &CommunityProvider::followAccount);
}

void CommunityProvider::followAccount()
{
    if (m_auth->token() == m_token)
        return;
    m_token = m_auth->token();
    emit changed();
}

QCoro::Task<> CommunityProvider::markGroupDay(QString, int, bool)
{
    throw AppError(QStringLiteral("Sign in to use communities."));
    co_return;
}
