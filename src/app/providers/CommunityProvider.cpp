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

namespace {
const QString communitySignInNeeded = QStringLiteral("Sign in to use communities.");
}

QCoro::Task<> CommunityProvider::syncLiveCommunities(bool)
{
    co_return;
}

QCoro::Task<QString> CommunityProvider::startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds)
{
    if (!m_startGroupForTests)
        throw AppError(communitySignInNeeded);
    co_return co_await m_startGroupForTests(std::move(plan), std::move(communityId), std::move(friendIds));
}

QCoro::Task<> CommunityProvider::markGroupDay(QString groupId, int day, bool complete)
{
    if (!m_markGroupDayForTests)
        throw AppError(communitySignInNeeded);
    co_await m_markGroupDayForTests(std::move(groupId), day, complete);
}

void CommunityProvider::setSocialForTests(bool hasProfile, QList<CommunityUser> friends, QList<CommunityCircle> circles)
{
    m_hasProfile = hasProfile;
    m_friends = std::move(friends);
    m_circles = std::move(circles);
    emit changed();
}

void CommunityProvider::setGroupRoadsForTests(GroupStarter startGroup, GroupDayMarker markGroupDay)
{
    m_startGroupForTests = std::move(startGroup);
    m_markGroupDayForTests = std::move(markGroupDay);
}
