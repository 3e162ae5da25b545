#pragma once
// The community state of the signed-in account.
//
// This build has no community service yet: the provider keeps the account's current token, follows
// the account (a change of token notifies), has no profile, friends or communities, and refuses
// community operations as without a session. Tests may give it community data and the server's
// answers to the group operations.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class AuthService;
class QQmlEngine;
class QJSEngine;

class CommunityProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)

public:
    using GroupStarter = std::function<QCoro::Task<QString>(OJson plan, std::optional<QString> communityId,
                                                            QStringList friendIds)>;
    using GroupDayMarker = std::function<QCoro::Task<>(QString groupId, int day, bool complete)>;

    explicit CommunityProvider(AuthService *auth, QObject *parent = nullptr);

    AuthService *auth() const { return m_auth; }

    bool hasProfile() const { return m_hasProfile; }
    QList<CommunityUser> friends() const { return m_friends; }
    QList<CommunityCircle> circles() const { return m_circles; }

    // Reloads the profile and the communities; nothing to do without a session.
    QCoro::Task<> syncLiveCommunities(bool force = false);
    // Creates a group reading the plan, with the community or else the friends; the group's id. Fails
    // with "Sign in to use communities." without a session.
    QCoro::Task<QString> startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds);
    // Marks a day of a group's reading plan. Fails with "Sign in to use communities." without a
    // session.
    QCoro::Task<> markGroupDay(QString groupId, int day, bool complete);

    // Tests: the community data and the server's answers to the group operations.
    void setSocialForTests(bool hasProfile, QList<CommunityUser> friends, QList<CommunityCircle> circles);
    void setGroupRoadsForTests(GroupStarter startGroup, GroupDayMarker markGroupDay);

signals:
    void changed();

private:
    void followAccount();

    AuthService *m_auth;
    std::optional<QString> m_token;
    bool m_hasProfile = false;
    QList<CommunityUser> m_friends;
    QList<CommunityCircle> m_circles;
    GroupStarter m_startGroupForTests;
    GroupDayMarker m_markGroupDayForTests;
};

// CommunityProvider in QML: the singleton the start-up provides (ProvidedInstance<CommunityProvider>::provide).
struct CommunityProviderForQml
{
    Q_GADGET
    QML_FOREIGN(CommunityProvider)
    QML_NAMED_ELEMENT(CommunityProvider)
    QML_SINGLETON
public:
    static CommunityProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<CommunityProvider>::forQml(); }
};
