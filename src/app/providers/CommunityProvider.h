#pragma once
// The community session and the parts of the community state behind it: the feed (the communities,
// the selected one, its feed and members; `feed`), the people (the own community profile, friends,
// friend requests, followers, following and the people search; `people`) and the shared group reading
// plans (`groups`). Each part has its own change signal: a view that reads the feed does not follow a
// change of the people.
//
// Nothing of it is stored on the device: everything comes from the community action through the one
// current CommunityService, which is replaced whenever the session token changes; all data is then
// forgotten, with the times of the last loads, so the next screens fill again. `generation` counts
// sync runs and changes of account: a part notes it when a load starts and drops the reply when it
// moved on meanwhile (isCurrent).
//
// Loads report failures through `error` (and a notification); see the parts for the operations that
// pass them to the caller. Failures are CommunityException (the service's texts and the parts' texts)
// or CommunityFormatError (a row of the wrong form).

#include "platform/ProvidedInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class CommunityFeed;
class CommunityGroups;
class CommunityService;
class CommunitySocial;
class QQmlEngine;
class QJSEngine;

class CommunityProvider : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("providers/CommunityFeed.h")
    Q_MOC_INCLUDE("providers/CommunityGroups.h")
    Q_MOC_INCLUDE("providers/CommunitySocial.h")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY sessionChanged)
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(CommunityFeed *feed READ feed CONSTANT)
    Q_PROPERTY(CommunitySocial *people READ people CONSTANT)
    Q_PROPERTY(CommunityGroups *groups READ groups CONSTANT)

public:
    // Removed from the preference store by the start-up task: what earlier versions kept on the device.
    static const QStringList legacyKeys;

    explicit CommunityProvider(AuthService *auth, QObject *parent = nullptr);
    ~CommunityProvider() override;

    AuthService *auth() const { return m_auth; }
    // The service of the current token (the person page calls a few operations on it directly).
    std::shared_ptr<CommunityService> service() const { return m_service; }
    bool isSignedIn() const;

    CommunityFeed *feed() const { return m_feed; }
    CommunitySocial *people() const { return m_people; }
    CommunityGroups *groups() const { return m_groups; }

    // Finishes when the legacy keys are removed (the community page waits for it before its first sync).
    QCoro::Task<> ready();

    int generation() const { return m_generation; }
    // A sync run starts: replies of loads started before it are dropped. The run's generation.
    int startSyncGeneration() { return ++m_generation; }
    bool isCurrent(int generation) const { return m_generation == generation; }

    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    void setError(std::optional<QString> error);

    // The parts a follower reads.
    enum Part { Feed = 1, People = 2, Groups = 4 };
    // Calls `onChange` (in the follower's context) on a change of the session, of `error` and of the
    // parts named; unfollow ends all of it.
    void follow(QObject *follower, int parts, std::function<void()> onChange);
    void unfollow(QObject *follower);

signals:
    // Another token: every part has forgotten its data.
    void sessionChanged();
    void errorChanged();

private:
    void onAuthChanged();

    AuthService *m_auth;
    std::shared_ptr<CommunityService> m_service;
    std::optional<QString> m_sessionToken;
    int m_generation = 0;
    std::optional<QString> m_error;
    CommunityFeed *m_feed;
    CommunitySocial *m_people;
    CommunityGroups *m_groups;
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
