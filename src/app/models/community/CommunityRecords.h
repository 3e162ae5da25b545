#pragma once
// The community records: plain values made from the rows of the community action, held in memory only
// (nothing of the community is stored on the device).
//
// Reading a row is lenient about missing members (each has a default; a null member counts as
// missing) and strict about types: a member present with another type fails the row with
// CommunityFormatError, and with it the whole load that reads it. The few required members fail the
// row when they are missing.
//
// What people wrote (names, titles, posts, comments, descriptions) is read as it is shown
// (OutsideText): without control characters or bidirectional controls; ids, keys and addresses as
// given.
//
// The server's rows do not share one key style: community, post, comment and member rows use
// snake_case keys; people rows and group plan rows camelCase.

#include "platform/Json.h"
#include "platform/UserError.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A row of the community action that does not have the form its reader expects. The reader is told
// the reply could not be read; what was wrong with it goes to the log.
class CommunityFormatError : public UserError
{
public:
    explicit CommunityFormatError(const QString &cause) : UserError(QStringLiteral("community_reply_unreadable"), cause) {}
};

enum class UserRole { Member, Moderator, Admin };

namespace CommunityRole {
// "member", "moderator", "admin".
QString name(UserRole role);
// The role of exactly that name; anything else (absent, null, another name or letter case) is Member.
UserRole fromJson(const OJson *value);
} // namespace CommunityRole

// A channel or a group, from a row of "list".
struct CommunityCircle
{
    QString kind = QStringLiteral("group"); // "group" or "channel"
    QString id;
    QString name;
    QString description;
    std::optional<QString> avatarUrl; // a web address or a data URI
    bool isPrivate = false;
    bool isOwner = false;
    bool isMember = false;
    qint64 memberCount = 0;
    std::optional<QDateTime> createdAt;

    // What a list of these matches rows by.
    QString key() const { return id; }

    static CommunityCircle fromJson(const OJson &row);
    // The row keys again (kind, id, name, description, avatar_url, is_private, is_owner, is_member,
    // member_count, created_at).
    OJson toJson() const;

    struct Changes
    {
        std::optional<QString> name;
        std::optional<QString> description;
        std::optional<std::optional<QString>> avatarUrl;
        std::optional<bool> isMember;
        std::optional<qint64> memberCount;
    };
    CommunityCircle copyWith(const Changes &changes) const;

    friend bool operator==(const CommunityCircle &, const CommunityCircle &) = default;
};

// A person: the own profile, a profile of someone else, or a row of the people lists.
struct CommunityUser
{
    QString id;
    QString name;
    QString handle;
    QString bio;
    QString avatarUrl;
    UserRole role = UserRole::Member;
    bool isVisible = true;
    bool isTeacher = false;
    qint64 followersCount = 0;
    qint64 followingCount = 0;
    bool isFriend = false;
    bool isFollowing = false;

    // What a list of these matches rows by.
    QString key() const { return id; }

    // A profile or people row (camelCase keys).
    static CommunityUser fromJson(const OJson &row);
    // A row of "members": id (required), name ("Bible reader"), picture, role; isFriend as given.
    static CommunityUser fromMemberRow(const OJson &row, bool isFriend);
    OJson toJson() const;
    CommunityUser copyWith(qint64 newFollowersCount, bool newIsFollowing) const;

    friend bool operator==(const CommunityUser &, const CommunityUser &) = default;
};

// A comment of a post, from a row of "comments".
struct CommunityComment
{
    QString id;
    QString authorId;
    QString authorName;
    QString authorPicture;
    QString text;
    QDateTime timestamp;
    bool canEdit = false;
    bool canDelete = false;

    // canModerate: what canDelete is when the row does not say true (the user may make official posts
    // in the community).
    static CommunityComment fromJson(const OJson &row, bool canModerate);
    OJson toJson() const;

    friend bool operator==(const CommunityComment &, const CommunityComment &) = default;
};

// A post, from a row of "feed" whose community_id and community_name the state has set.
struct CommunityPost
{
    QString id;
    QString authorId;
    QString authorName;
    QString authorHandle; // always empty
    QString authorAvatarUrl;
    UserRole authorRole = UserRole::Member;
    QString content;
    std::optional<OJson> attachedPassage; // with card_url copied in when the row has one
    std::optional<QString> verseRef;
    std::optional<QString> verseText;
    QString category = QStringLiteral("general");
    bool isPinned = false;
    QDateTime createdAt;
    QMap<QString, qint64> reactions;
    qint64 likesCount = 0;
    qint64 amenCount = 0;
    std::optional<QString> myReaction; // "love" or "amen"
    bool isLiked = false;
    bool isAmened = false;
    qint64 commentsCount = 0;
    qint64 sharesCount = 0; // always 0
    bool canDelete = false;
    QString communityId;
    QString communityName;
    QList<CommunityComment> comments; // always empty

    // What a list of these matches rows by.
    QString key() const { return id; }

    static CommunityPost fromJson(const OJson &row);
    OJson toJson() const;

    struct Changes
    {
        std::optional<qint64> likesCount;
        std::optional<qint64> amenCount;
        std::optional<bool> isLiked;
        std::optional<bool> isAmened;
        std::optional<std::optional<QString>> myReaction; // set to nullopt-inside to clear
        std::optional<QMap<QString, qint64>> reactions;
        std::optional<qint64> commentsCount;
        std::optional<QString> communityName;
    };
    CommunityPost copyWith(const Changes &changes) const;

    friend bool operator==(const CommunityPost &, const CommunityPost &) = default;
};

// A reading plan shared with friends or a community, from a row of "group_list".
struct CommunityGroupPlan
{
    QString id;
    QString planId;
    QString planTitle;
    QString creatorName;
    QStringList memberNames;
    qint64 totalDays = 0;
    qint64 completedDays = 0;
    QString type = QStringLiteral("friends"); // or "community"

    // What a list of these matches rows by.
    QString key() const { return id; }

    static CommunityGroupPlan fromJson(const OJson &row);
    OJson toJson() const;

    friend bool operator==(const CommunityGroupPlan &, const CommunityGroupPlan &) = default;
};
