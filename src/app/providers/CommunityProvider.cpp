/*
 * Owns the three parts of the community state and the service they call, and ties both to the
 * session token. When the token changes, the service is replaced, the parts are emptied and the
 * generation moves on, so that replies to older loads can be recognised. Views register through
 * follow for the parts they read.
 */
#include "providers/CommunityProvider.h"

#include "platform/PreferenceStore.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunitySocial.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

const QStringList CommunityProvider::legacyKeys = {
    QStringLiteral("community_onboarded"),    QStringLiteral("community_is_visible"),
    QStringLiteral("community_user_name"),    QStringLiteral("community_user_handle"),
    QStringLiteral("community_user_role"),    QStringLiteral("community_posts_data"),
    QStringLiteral("community_friends_data"), QStringLiteral("community_selected_circle_id"),
};

CommunityProvider::CommunityProvider(AuthService *auth, QObject *parent)
    : QObject(parent),
      m_auth(auth),
      m_service(CommunityService::forAuth(auth)),
      m_sessionToken(auth ? auth->token() : std::nullopt),
      m_feed(new CommunityFeed(this)),
      m_people(new CommunitySocial(this)),
      m_groups(new CommunityGroups(this))
{
    // Without an AuthService there is nothing to follow, and isSignedIn stays false.
    if (m_auth)
        connect(m_auth, &AuthService::changed, this, &CommunityProvider::onAuthChanged);
    // Earlier versions kept community data on the device; nothing of it is read any more.
    PreferenceStore &store = PreferenceStore::instance();
    for (const QString &key : legacyKeys)
        if (store.contains(key))
            store.remove(key);
}

// Runs still under way see their part gone (their QPointer) and stop.
CommunityProvider::~CommunityProvider() = default;

QCoro::Task<> CommunityProvider::ready()
{
    co_return; // the legacy keys went with the construction
}

bool CommunityProvider::isSignedIn() const
{
    return m_auth && m_auth->hasToken();
}

void CommunityProvider::setError(std::optional<QString> error)
{
    // Setting the same text again sends no signal, so followers are not called for nothing.
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void CommunityProvider::follow(QObject *follower, int parts, std::function<void()> onChange)
{
    // The session and the error are followed whatever `parts` says. `parts` is a bit set: Feed |
    // Groups is 5 and leaves the people out. A second follow without unfollow makes `onChange` run
    // twice per signal.
    connect(this, &CommunityProvider::sessionChanged, follower, onChange);
    connect(this, &CommunityProvider::errorChanged, follower, onChange);
    if (parts & Feed)
        connect(m_feed, &CommunityFeed::changed, follower, onChange);
    if (parts & People)
        connect(m_people, &CommunitySocial::changed, follower, onChange);
    if (parts & Groups)
        connect(m_groups, &CommunityGroups::changed, follower, onChange);
}

void CommunityProvider::unfollow(QObject *follower)
{
    for (QObject *source : std::initializer_list<QObject *>{this, m_feed, m_people, m_groups})
        disconnect(source, nullptr, follower, nullptr);
}

void CommunityProvider::onAuthChanged()
{
    const std::optional<QString> token = m_auth->token();
    // The signal can come without a new token; the loaded data then stays.
    if (token == m_sessionToken)
        return;
    m_sessionToken = token;
    // Counted up before the parts are cleared, and the service replaced before any signal: a
    // handler that starts a load at once already gets the new generation and service.
    ++m_generation;
    m_service = CommunityService::forAuth(m_auth);
    m_feed->clear();
    m_people->clear();
    m_groups->setPlans({});
    setError(std::nullopt);
    emit sessionChanged();
}
