#pragma once
// The one holder of community data: the communities (channels and groups), the selected community and
// its feed, its members, the own community profile, friends, friend requests, followers, following,
// the people search and the shared group reading plans.
//
// Nothing of it is stored on the device: everything comes from the community action through the one
// current CommunityService, which is replaced whenever the session token changes (and all data is then
// forgotten, with the times of the last loads, so the next screens fill again). Data is loaded when a
// screen asks; a sync or social refresh that succeeded less than 300 s ago (by Clock) is not repeated
// unless forced, and concurrent callers share the one run in flight. Every reply that arrives after a
// newer load or a change of account has started is dropped: `generation` counts sync runs and account
// changes, `feedGeneration` feed loads and account changes.
//
// Loads report failures through `error` (and a notification); selectCircle, fetchMembers,
// userFollowers, userFollowing, fetchComments and groupDetail pass them to the caller. Writes pass
// their failures to the caller after undoing an optimistic change, except deletePost, reportPost and
// blockUser, which report through `error` and their result. Failures are CommunityException (the
// service's texts and the texts below) or CommunityFormatError (a row of the wrong form).
//
// QML reads the state through the properties (one `changed` signal) and the lists through list models;
// views start loads with the start… functions. Page states call the coroutines.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"
#include "utils/RowListModel.h"

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class AuthService;
class CommunityService;
class QQmlEngine;
class QJSEngine;

class CommunityProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(QString profileName READ profileName NOTIFY changed)
    Q_PROPERTY(QString profileId READ profileId NOTIFY changed)
    Q_PROPERTY(QString peopleQuery READ peopleQuery NOTIFY changed)
    Q_PROPERTY(QString myRole READ myRoleName NOTIFY changed)
    Q_PROPERTY(qint64 followersCount READ followersCount NOTIFY changed)
    Q_PROPERTY(qint64 followingCount READ followingCount NOTIFY changed)
    // The last failure's text; empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // The selected community's id and name; empty for the combined feed of all communities.
    Q_PROPERTY(QString selectedCircleId READ selectedCircleId NOTIFY changed)
    Q_PROPERTY(QString selectedCircleName READ selectedCircleName NOTIFY changed)
    Q_PROPERTY(bool canSubmitPost READ canSubmitPost NOTIFY changed)
    Q_PROPERTY(bool canCreateOfficialPost READ canCreateOfficialPost NOTIFY changed)
    Q_PROPERTY(bool canComment READ canComment NOTIFY changed)
    Q_PROPERTY(bool hasMoreFeed READ hasMoreFeed NOTIFY changed)
    Q_PROPERTY(QString currentUserName READ currentUserName NOTIFY changed)
    // The communities the user is a member of.
    Q_PROPERTY(int joinedCircleCount READ joinedCircleCount NOTIFY changed)
    Q_PROPERTY(CountedListModel *circles READ circleModel CONSTANT)
    Q_PROPERTY(CountedListModel *posts READ postModel CONSTANT)
    Q_PROPERTY(CountedListModel *friends READ friendModel CONSTANT)
    Q_PROPERTY(CountedListModel *pendingRequests READ pendingRequestModel CONSTANT)
    Q_PROPERTY(CountedListModel *followers READ followerModel CONSTANT)
    Q_PROPERTY(CountedListModel *following READ followingModel CONSTANT)
    Q_PROPERTY(CountedListModel *discoverableUsers READ discoverableUserModel CONSTANT)
    Q_PROPERTY(CountedListModel *members READ memberModel CONSTANT)
    Q_PROPERTY(CountedListModel *groupPlans READ groupPlanModel CONSTANT)

public:
    static constexpr qint64 staleAfterMs = 300 * 1000;
    static constexpr int pageSize = 20;
    static constexpr int lastOffset = 10000;
    static constexpr int feedBatch = 4;
    static constexpr qint64 maxCount = 999999;

    // Removed from the preference store by the start-up task: what earlier versions kept on the device.
    static const QStringList legacyKeys;

    explicit CommunityProvider(AuthService *auth, QObject *parent = nullptr);
    ~CommunityProvider() override;

    AuthService *auth() const { return m_auth; }
    // The service of the current token (the person page calls a few operations on it directly).
    std::shared_ptr<CommunityService> service() const { return m_service; }

    // ---- reads (no request) ----
    QList<CommunityCircle> circles() const { return m_circles; }
    QList<CommunityPost> posts() const { return m_posts; }
    QList<CommunityUser> friends() const { return m_friends; }
    QList<CommunityUser> pendingRequests() const { return m_pendingRequests; }
    QList<CommunityUser> followers() const { return m_followers; }
    QList<CommunityUser> following() const { return m_following; }
    // Why the last social refresh could not read the followers or the following list (which then
    // count as empty); empty when it read them.
    QString followersFailure() const { return m_followersFailure; }
    QString followingFailure() const { return m_followingFailure; }
    QList<CommunityUser> discoverableUsers() const { return m_discoverableUsers; }
    QList<CommunityUser> members() const { return m_members; }
    QList<CommunityGroupPlan> groupPlans() const { return m_groupPlans; }
    QSet<QString> followerIds() const;
    QSet<QString> followingIds() const;
    QSet<QString> requestSentIds() const { return m_requestSentIds; }
    const std::optional<CommunityCircle> &selectedCircle() const { return m_selectedCircle; }

    bool isSignedIn() const;
    bool hasProfile() const { return m_hasProfile; }
    bool isVisible() const { return m_isVisible; }
    bool isSyncing() const { return m_isSyncing; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    QString profileName() const { return m_profileName; }
    QString profileId() const { return m_profileId; }
    QString peopleQuery() const { return m_peopleQuery; }
    UserRole myRole() const { return m_myRole; }
    QString myRoleName() const { return CommunityRole::name(m_myRole); }
    qint64 followersCount() const { return m_followersCount; }
    qint64 followingCount() const { return m_followingCount; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    QString selectedCircleId() const { return m_selectedCircle ? m_selectedCircle->id : QString(); }
    QString selectedCircleName() const { return m_selectedCircle ? m_selectedCircle->name : QString(); }
    bool canSubmitPost() const;
    bool canCreateOfficialPost() const;
    bool canComment() const;
    bool hasMoreFeed() const;
    QString currentUserName() const;
    int joinedCircleCount() const;
    // The name of the first loaded community with this id, else the selected one's when the id matches.
    Q_INVOKABLE QString circleName(const QString &id) const;

    // ---- loads ----
    // Finishes when the legacy keys are removed (the community page waits for it before its first sync).
    QCoro::Task<> ready();
    QCoro::Task<> syncLiveCommunities(bool force = false);
    QCoro::Task<> fetchFeed(bool append = false, bool refresh = false);
    QCoro::Task<> loadMoreFeed();
    // Fails with "Join this community first." for a community the user may not read.
    QCoro::Task<> selectCircle(QString id);
    QCoro::Task<> showAllCommunities();
    QCoro::Task<> fetchMembers();
    QCoro::Task<> refreshSocial(bool force = false);
    QCoro::Task<> searchUsers(QString text);
    QCoro::Task<QList<CommunityUser>> userFollowers(QString userId);
    QCoro::Task<QList<CommunityUser>> userFollowing(QString userId);
    QCoro::Task<QList<CommunityComment>> fetchComments(QString postId, std::optional<QString> communityId = std::nullopt);
    QCoro::Task<OJson> groupDetail(QString groupId);

    // ---- writes ----
    // True when the post was published at once (false: it waits for an admin's approval).
    QCoro::Task<bool> createPost(QString category, QString body, std::optional<OJson> passage,
                                 std::optional<QString> cardPath = std::nullopt, bool isPinned = false);
    // The stored card's path.
    QCoro::Task<QString> uploadCard(QByteArray png);
    QCoro::Task<> reactToPost(QString postId, QString kind);
    QCoro::Task<> toggleLike(QString postId);
    QCoro::Task<bool> deletePost(QString postId);
    QCoro::Task<bool> reportPost(QString postId, QString reason);
    QCoro::Task<bool> blockUser(QString userId);
    QCoro::Task<bool> addComment(QString postId, QString body, std::optional<QString> communityId = std::nullopt);
    QCoro::Task<> editComment(QString commentId, QString postId, QString body,
                              std::optional<QString> communityId = std::nullopt);
    QCoro::Task<bool> deleteComment(QString commentId, QString postId, std::optional<QString> communityId = std::nullopt);
    QCoro::Task<bool> joinCircle(QString id);
    QCoro::Task<> leaveCircle(QString id);
    QCoro::Task<bool> createCircle(QString name, QString description, std::optional<QString> avatar, bool isPrivate);
    // An avatar given replaces the picture; an empty one removes it; none keeps it.
    QCoro::Task<bool> updateCircle(QString id, QString name, QString description, std::optional<QString> avatar);
    QCoro::Task<bool> deleteCircle(QString id);
    QCoro::Task<bool> joinByInviteCode(QString code);
    QCoro::Task<std::optional<QString>> generateInviteCode(QString id);
    QCoro::Task<> addMember(QString userId, QString communityId);
    QCoro::Task<> assignRole(QString userId, UserRole role);
    QCoro::Task<> toggleFollow(QString userId);
    QCoro::Task<> completeOnboarding(bool visible, QString name);
    QCoro::Task<> toggleVisibility(bool visible);
    // The new group's id.
    QCoro::Task<QString> startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds);
    QCoro::Task<> markGroupDay(QString groupId, int day, bool complete);
    QCoro::Task<OJson> joinGroup(QString groupId);

    // The post after the user taps a reaction: the same one withdraws it, another replaces it.
    static CommunityPost postAfterReaction(const CommunityPost &post, const QString &kind);

    // ---- for views: start a load without waiting (its failure shows in `error`) ----
    Q_INVOKABLE void startSync(bool force = false);
    Q_INVOKABLE void startRefreshSocial(bool force = false);
    Q_INVOKABLE void startLoadMoreFeed();
    Q_INVOKABLE void startSearchUsers(const QString &text);
    Q_INVOKABLE void startShowAllCommunities();

    CountedListModel *circleModel() const { return m_circleModel; }
    CountedListModel *postModel() const { return m_postModel; }
    CountedListModel *friendModel() const { return m_friendModel; }
    CountedListModel *pendingRequestModel() const { return m_pendingRequestModel; }
    CountedListModel *followerModel() const { return m_followerModel; }
    CountedListModel *followingModel() const { return m_followingModel; }
    CountedListModel *discoverableUserModel() const { return m_discoverableUserModel; }
    CountedListModel *memberModel() const { return m_memberModel; }
    CountedListModel *groupPlanModel() const { return m_groupPlanModel; }

signals:
    void changed();

private:
    void onAuthChanged();
    void clear();
    // Tells the listeners and brings the list models up to date.
    void notify();
    QCoro::Task<> removeLegacyKeys();
    // True when the run was dropped (a change of account or the end of the provider).
    QCoro::Task<bool> runSync();
    QCoro::Task<> runSocial();
    void readProfile(const OJson *profile);
    // The community id of an operation on a post: the one given, else the loaded post's, else the
    // selected one; fails with "Choose or join a community first.".
    QString communityIdFor(const QString &postId, const std::optional<QString> &given = std::nullopt) const;
    QString selectedIdOrFail() const;
    void adjustCommentCount(const QString &postId, int change);
    // Sets the member flag and count of every loaded community with this id, and the selection's.
    void setMembership(const QString &id, bool isMember, int countChange);
    // `action`: a write that reports through `error` and its result.
    QCoro::Task<bool> action(QString op, OJson args);
    // An optimistic write whose change is already shown: on failure `undo` puts the shown state back
    // (unless the provider is gone meanwhile) and the failure goes on to the caller. False when the
    // provider was dropped during the call. Callers pass a named std::function: GCC 12 frees a lambda
    // converted to one inside a co_await expression twice.
    QCoro::Task<bool> optimisticCall(QString op, OJson args, std::function<void()> undo);
    void forgetLoads();

    AuthService *m_auth;
    std::shared_ptr<CommunityService> m_service;
    std::optional<QString> m_sessionToken;
    bool m_disposed = false;
    int m_generation = 0;
    int m_feedGeneration = 0;
    bool m_hasProfile = false;
    bool m_isVisible = false;
    bool m_isSyncing = false;
    bool m_isLoadingMore = false;
    QString m_profileName;
    QString m_profileId;
    QString m_peopleQuery;
    UserRole m_myRole = UserRole::Member;
    qint64 m_followersCount = 0;
    qint64 m_followingCount = 0;
    std::optional<QString> m_error;
    QString m_followersFailure;
    QString m_followingFailure;
    QList<CommunityCircle> m_circles;
    std::optional<CommunityCircle> m_selectedCircle;
    QList<CommunityPost> m_posts;
    QList<CommunityUser> m_friends;
    QList<CommunityUser> m_pendingRequests;
    QList<CommunityUser> m_followers;
    QList<CommunityUser> m_following;
    QList<CommunityUser> m_discoverableUsers;
    QList<CommunityUser> m_members;
    QList<CommunityGroupPlan> m_groupPlans;
    QSet<QString> m_requestSentIds;
    QHash<QString, int> m_feedOffsets;
    QHash<QString, bool> m_feedExhausted;
    std::shared_ptr<QPromise<void>> m_ready;
    std::shared_ptr<QPromise<void>> m_syncInFlight;
    std::shared_ptr<QPromise<void>> m_socialInFlight;
    std::optional<qint64> m_lastSyncAt;
    std::optional<qint64> m_lastSocialAt;

    RowListModel<CommunityCircle> *m_circleModel;
    RowListModel<CommunityPost> *m_postModel;
    RowListModel<CommunityUser> *m_friendModel;
    RowListModel<CommunityUser> *m_pendingRequestModel;
    RowListModel<CommunityUser> *m_followerModel;
    RowListModel<CommunityUser> *m_followingModel;
    RowListModel<CommunityUser> *m_discoverableUserModel;
    RowListModel<CommunityUser> *m_memberModel;
    RowListModel<CommunityGroupPlan> *m_groupPlanModel;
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
