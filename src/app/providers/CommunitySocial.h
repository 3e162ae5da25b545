#pragma once
// The people part of the community state: the own community profile, friends, friend requests,
// followers, following and the people search, and the writes on them (follows, the profile's
// visibility). A refresh reads them all at once (and the group plans, for the groups part); one that
// succeeded less than 300 s ago (by Clock) is not repeated unless forced, and concurrent callers share
// the one run in flight. A reply that arrives after a sync or a change of account has started is
// dropped.
//
// Loads report failures through the session's `error`; userFollowers and userFollowing pass them to
// the caller. Writes pass their failures to the caller after undoing an optimistic change.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"
#include "platform/SingleFlight.h"
#include "utils/RowListModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class CommunityProvider;

class CommunitySocial : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString profileName READ profileName NOTIFY changed)
    Q_PROPERTY(QString profileId READ profileId NOTIFY changed)
    Q_PROPERTY(QString peopleQuery READ peopleQuery NOTIFY changed)
    Q_PROPERTY(qint64 followersCount READ followersCount NOTIFY changed)
    Q_PROPERTY(qint64 followingCount READ followingCount NOTIFY changed)
    Q_PROPERTY(QString currentUserName READ currentUserName NOTIFY changed)
    Q_PROPERTY(CountedListModel *friends READ friendModel CONSTANT)
    Q_PROPERTY(CountedListModel *pendingRequests READ pendingRequestModel CONSTANT)
    Q_PROPERTY(CountedListModel *followers READ followerModel CONSTANT)
    Q_PROPERTY(CountedListModel *following READ followingModel CONSTANT)
    Q_PROPERTY(CountedListModel *discoverableUsers READ discoverableUserModel CONSTANT)

public:
    explicit CommunitySocial(CommunityProvider *session);

    // ---- reads (no request) ----
    QList<CommunityUser> friends() const { return m_friends; }
    QList<CommunityUser> pendingRequests() const { return m_pendingRequests; }
    QList<CommunityUser> followers() const { return m_followers; }
    QList<CommunityUser> following() const { return m_following; }
    // Why the last refresh could not read the followers or the following list (which then count as
    // empty); empty when it read them.
    QString followersFailure() const { return m_followersFailure; }
    QString followingFailure() const { return m_followingFailure; }
    QList<CommunityUser> discoverableUsers() const { return m_discoverableUsers; }
    QSet<QString> followerIds() const;
    QSet<QString> followingIds() const;
    QSet<QString> requestSentIds() const { return m_requestSentIds; }
    bool hasProfile() const { return m_hasProfile; }
    bool isVisible() const { return m_isVisible; }
    QString profileName() const { return m_profileName; }
    QString profileId() const { return m_profileId; }
    QString peopleQuery() const { return m_peopleQuery; }
    qint64 followersCount() const { return m_followersCount; }
    qint64 followingCount() const { return m_followingCount; }
    QString currentUserName() const;

    // ---- loads ----
    QCoro::Task<> refreshSocial(bool force = false);
    QCoro::Task<> searchUsers(QString text);
    QCoro::Task<QList<CommunityUser>> userFollowers(QString userId);
    QCoro::Task<QList<CommunityUser>> userFollowing(QString userId);

    // ---- writes ----
    QCoro::Task<> toggleFollow(QString userId);
    QCoro::Task<> completeOnboarding(bool visible, QString name);
    QCoro::Task<> toggleVisibility(bool visible);

    // ---- for views: start a load without waiting (its failure shows in `error`) ----
    Q_INVOKABLE void startRefreshSocial(bool force = false);
    Q_INVOKABLE void startSearchUsers(const QString &text);

    CountedListModel *friendModel() const { return m_friendModel; }
    CountedListModel *pendingRequestModel() const { return m_pendingRequestModel; }
    CountedListModel *followerModel() const { return m_followerModel; }
    CountedListModel *followingModel() const { return m_followingModel; }
    CountedListModel *discoverableUserModel() const { return m_discoverableUserModel; }

    // The own profile as a sync read it (none: the user has no community profile).
    void showProfile(const OJson *profile);
    // The session's token changed: everything is forgotten, with the time of the last refresh.
    void clear();

signals:
    void changed();

private:
    void notify();
    void readProfile(const OJson *profile);
    // True when the run succeeded for the current session.
    QCoro::Task<bool> runSocial();

    CommunityProvider *m_session;
    bool m_hasProfile = false;
    bool m_isVisible = false;
    QString m_profileName;
    QString m_profileId;
    QString m_peopleQuery;
    qint64 m_followersCount = 0;
    qint64 m_followingCount = 0;
    QString m_followersFailure;
    QString m_followingFailure;
    QList<CommunityUser> m_friends;
    QList<CommunityUser> m_pendingRequests;
    QList<CommunityUser> m_followers;
    QList<CommunityUser> m_following;
    QList<CommunityUser> m_discoverableUsers;
    QSet<QString> m_requestSentIds;
    SingleFlight<> m_socialFlight;

    RowListModel<CommunityUser> *m_friendModel;
    RowListModel<CommunityUser> *m_pendingRequestModel;
    RowListModel<CommunityUser> *m_followerModel;
    RowListModel<CommunityUser> *m_followingModel;
    RowListModel<CommunityUser> *m_discoverableUserModel;
};
