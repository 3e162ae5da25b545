#pragma once
// The community of the start options on the local server: the user (with a community profile or
// without), friends by name, and communities by name that the user has joined or not, and the
// community state of the user, loaded. The group operations are the server's.

#include "CommunityPeople.h"
#include "TestSupport.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"

#include <QList>
#include <memory>
#include <utility>

namespace plans {

struct PlanCommunity
{
    testsupport::CommunityServer server;
    testsupport::CommunityPeople people{server.server()};
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<CommunityProvider> state;

    static inline const QString me = QStringLiteral("me@example.com");

    PlanCommunity(bool hasProfile, const QStringList &friends, const QList<std::pair<QString, bool>> &communities)
    {
        auth = people.signIn(me, QStringLiteral("Me"), hasProfile);
        for (qsizetype i = 0; i < friends.size(); ++i) {
            const QString email = QStringLiteral("friend%1@example.com").arg(i);
            people.signIn(email, friends[i]);
            if (hasProfile)
                people.befriend(me, email);
        }
        people.signIn(QStringLiteral("owner@example.com"), QStringLiteral("Owner"));
        // The server lists the newest first: seeded in reverse, the communities come in the order given.
        OJson seededCommunities = OJson::array();
        OJson members = OJson::array();
        for (qsizetype i = communities.size() - 1; i >= 0; --i) {
            seededCommunities.push_back({{"owner", "owner@example.com"}, {"name", communities[i].first.toStdString()}});
            if (communities[i].second)
                members.push_back({{"community", seededCommunities.size() - 1}, {"email", me.toStdString()}});
        }
        people.seed({{"communities", seededCommunities}, {"members", members}});
        state = std::make_unique<CommunityProvider>(auth.get());
        testsupport::waitFor(state->feed()->syncLiveCommunities());
        testsupport::waitFor(state->people()->refreshSocial());
    }
    ~PlanCommunity() { state.reset(); }

    QString friendId(const QString &name) const
    {
        for (const CommunityUser &user : state->people()->friends())
            if (user.name == name)
                return user.id;
        return QString();
    }
    QString communityId(const QString &name) const
    {
        for (const CommunityCircle &circle : state->feed()->circles())
            if (circle.name == name)
                return circle.id;
        return QString();
    }
    // The arguments of every "group_start" the server received.
    QList<OJson> groupStarts()
    {
        QList<OJson> found;
        for (const testsupport::RecordedRequest &request : server.server().requests()) {
            const OJson body = Json::parse(request.body).value_or(OJson());
            if (body.is_object() && body.value("op", std::string()) == "group_start")
                found.append(body["args"]);
        }
        return found;
    }
};

} // namespace plans
