#pragma once
// The feed part of the community state: the communities (channels and groups), the selected community
// and its feed, its members, and the writes on communities, posts and comments.
//
// A sync reads the communities (and the own profile, for the people part) and then the feed; a sync
// that succeeded less than 300 s ago (by Clock) is not repeated unless forced, and concurrent callers
// share the one run in flight. A feed reply that arrives after a newer feed load or a newer sync or
// change of account has started is dropped.
//
// Loads report failures through the session's `error`; selectCircle, fetchMembers and fetchComments
// pass them to the caller. Writes pass their failures to the caller after undoing an optimistic
// change, except deletePost, reportPost and blockUser, which report through `error` and their result.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"
#include "platform/SingleFlight.h"
#include "utils/RowListModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class CommunityProvider;

class CommunityFeed : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(QString myRole READ myRoleName NOTIFY changed)
    // The selected community's id and name; empty for the combined feed of all communities.
    Q_PROPERTY(QString selectedCircleId READ selectedCircleId NOTIFY changed)
    Q_PROPERTY(QString selectedCircleName READ selectedCircleName NOTIFY changed)
    Q_PROPERTY(bool canSubmitPost READ canSubmitPost NOTIFY changed)
    Q_PROPERTY(bool canCreateOfficialPost READ canCreateOfficialPost NOTIFY changed)
    Q_PROPERTY(bool canComment READ canComment NOTIFY changed)
    Q_PROPERTY(bool hasMoreFeed READ hasMoreFeed NOTIFY changed)
    // The communities the user is a member of.
    Q_PROPERTY(int joinedCircleCount READ joinedCircleCount NOTIFY changed)
    Q_PROPERTY(CountedListModel *circles READ circleModel CONSTANT)
    Q_PROPERTY(CountedListModel *posts READ postModel CONSTANT)
    Q_PROPERTY(CountedListModel *members READ memberModel CONSTANT)

public:
    static constexpr int feedBatch = 4;

    explicit CommunityFeed(CommunityProvider *session);

    // ---- reads (no request) ----
    QList<CommunityCircle> circles() const { return m_circles; }
    QList<CommunityPost> posts() const { return m_posts; }
    QList<CommunityUser> members() const { return m_members; }
    const std::optional<CommunityCircle> &selectedCircle() const { return m_selectedCircle; }
    bool isSyncing() const { return m_isSyncing; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    UserRole myRole() const { return m_myRole; }
    QString myRoleName() const { return CommunityRole::name(m_myRole); }
    QString selectedCircleId() const { return m_selectedCircle ? m_selectedCircle->id : QString(); }
    QString selectedCircleName() const { return m_selectedCircle ? m_selectedCircle->name : QString(); }
    bool canSubmitPost() const;
    bool canCreateOfficialPost() const;
    bool canComment() const;
    bool hasMoreFeed() const;
    int joinedCircleCount() const;
    // The name of the first loaded community with this id, else the selected one's when the id matches.
    Q_INVOKABLE QString circleName(const QString &id) const;

    // ---- loads ----
    QCoro::Task<> syncLiveCommunities(bool force = false);
    QCoro::Task<> fetchFeed(bool append = false, bool refresh = false);
    QCoro::Task<> loadMoreFeed();
    // Fails with "Join this community first." for a community the user may not read.
    QCoro::Task<> selectCircle(QString id);
    QCoro::Task<> showAllCommunities();
    QCoro::Task<> fetchMembers();
    QCoro::Task<QList<CommunityComment>> fetchComments(QString postId, std::optional<QString> communityId = std::nullopt);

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

    // The post after the user taps a reaction: the same one withdraws it, another replaces it.
    static CommunityPost postAfterReaction(const CommunityPost &post, const QString &kind);

    // ---- for views: start a load without waiting (its failure shows in `error`) ----
    Q_INVOKABLE void startSync(bool force = false);
    Q_INVOKABLE void startLoadMoreFeed();
    Q_INVOKABLE void startShowAllCommunities();

    CountedListModel *circleModel() const { return m_circleModel; }
    CountedListModel *postModel() const { return m_postModel; }
    CountedListModel *memberModel() const { return m_memberModel; }

    // The session's token changed: everything is forgotten, with the time of the last sync.
    void clear();

signals:
    void changed();

private:
    // Tells the listeners and brings the list models up to date.
    void notify();
    // True when the run succeeded for the current session.
    QCoro::Task<bool> runSync();
    bool endDroppedSync(); // on a feed still there
    // The community id of an operation on a post: the one given, else the loaded post's, else the
    // selected one; fails with "Choose or join a community first.".
    QString communityIdFor(const QString &postId, const std::optional<QString> &given = std::nullopt) const;
    QString selectedIdOrFail() const;
    void adjustCommentCount(const QString &postId, int change);
    // Sets the member flag and count of every loaded community with this id, and the selection's.
    void setMembership(const QString &id, bool isMember, int countChange);
    // A write that reports through `error` and its result.
    QCoro::Task<bool> action(QString op, OJson args);
    // A change to a post's comments: a failure is thrown for the comments sheet to show; a success
    // clears the community's error and moves the post's comment count by `countChange`.
    QCoro::Task<> changeComments(QString op, OJson args, QString postId, int countChange);

    CommunityProvider *m_session;
    int m_feedGeneration = 0;
    bool m_isSyncing = false;
    bool m_isLoadingMore = false;
    UserRole m_myRole = UserRole::Member;
    QList<CommunityCircle> m_circles;
    std::optional<CommunityCircle> m_selectedCircle;
    QList<CommunityPost> m_posts;
    QList<CommunityUser> m_members;
    QHash<QString, int> m_feedOffsets;
    QHash<QString, bool> m_feedExhausted;
    SingleFlight<> m_syncFlight;

    RowListModel<CommunityCircle> *m_circleModel;
    RowListModel<CommunityPost> *m_postModel;
    RowListModel<CommunityUser> *m_memberModel;
};
