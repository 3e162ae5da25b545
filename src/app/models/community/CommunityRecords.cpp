#include "models/community/CommunityRecords.h"

#include "l10n/AppMessages.h"

namespace {

// The name of a person who gave none.
QString defaultPersonName()
{
    return AppMessages::instance().text(QStringLiteral("community_default_person_name"));
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw CommunityFormatError(QStringLiteral("community row: \"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
}

// A member that is present and not null.
const OJson *presentMember(const OJson &row, const char *key)
{
    const OJson *value = Json::member(row, key);
    return value && !value->is_null() ? value : nullptr;
}

std::optional<QString> optionalRecordText(const OJson &row, const char *key)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "text");
    return Json::toQ(value->get_ref<const std::string &>());
}

QString recordText(const OJson &row, const char *key, const QString &fallback = QString())
{
    return optionalRecordText(row, key).value_or(fallback);
}

QString requiredRecordText(const OJson &row, const char *key)
{
    const std::optional<QString> value = optionalRecordText(row, key);
    if (!value)
        throw CommunityFormatError(QStringLiteral("community row without \"%1\"").arg(QLatin1String(key)));
    return *value;
}

bool recordFlag(const OJson &row, const char *key, bool fallback)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        wrongType(key, "true or false");
    return value->get<bool>();
}

qint64 recordCount(const OJson &row, const char *key)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return 0;
    const std::optional<qint64> number = Json::intOf(*value);
    if (!number)
        wrongType(key, "a whole number");
    return *number;
}

std::optional<QDateTime> parseTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QDateTime requiredRecordTime(const OJson &row, const char *key)
{
    const QString text = requiredRecordText(row, key);
    const std::optional<QDateTime> time = parseTime(text);
    if (!time)
        throw CommunityFormatError(QStringLiteral("community row: \"%1\" is not a time").arg(QLatin1String(key)));
    return *time;
}

OJson timeJson(const std::optional<QDateTime> &time)
{
    if (!time)
        return nullptr;
    return time->toUTC().toString(Qt::ISODateWithMs).toStdString();
}

OJson optionalTextJson(const std::optional<QString> &text)
{
    return text ? OJson(text->toStdString()) : OJson(nullptr);
}

} // namespace

QString CommunityRole::name(UserRole role)
{
    switch (role) {
    case UserRole::Moderator: return QStringLiteral("moderator");
    case UserRole::Admin: return QStringLiteral("admin");
    case UserRole::Member: break;
    }
    return QStringLiteral("member");
}

UserRole CommunityRole::fromJson(const OJson *value)
{
    const std::optional<QString> text = value ? Json::stringOf(*value) : std::nullopt;
    for (UserRole role : {UserRole::Member, UserRole::Moderator, UserRole::Admin})
        if (text == name(role))
            return role;
    return UserRole::Member;
}

// ---- CommunityCircle ----

CommunityCircle CommunityCircle::fromJson(const OJson &row)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("community row is not an object"));
    CommunityCircle circle;
    circle.kind = recordText(row, "kind", QStringLiteral("group"));
    circle.id = recordText(row, "id");
    circle.name = recordText(row, "name");
    circle.description = recordText(row, "description");
    for (const char *key : {"avatar_url", "picture_url", "avatarUrl"}) {
        if (std::optional<QString> avatar = optionalRecordText(row, key)) {
            circle.avatarUrl = std::move(avatar);
            break;
        }
    }
    circle.isPrivate = recordFlag(row, "is_private", false);
    circle.isOwner = recordFlag(row, "is_owner", false);
    circle.isMember = recordFlag(row, "is_member", false);
    circle.memberCount = recordCount(row, "member_count");
    if (const std::optional<QString> created = optionalRecordText(row, "created_at"))
        circle.createdAt = parseTime(*created);
    return circle;
}

OJson CommunityCircle::toJson() const
{
    return {{"kind", kind.toStdString()},
            {"id", id.toStdString()},
            {"name", name.toStdString()},
            {"description", description.toStdString()},
            {"avatar_url", optionalTextJson(avatarUrl)},
            {"is_private", isPrivate},
            {"is_owner", isOwner},
            {"is_member", isMember},
            {"member_count", memberCount},
            {"created_at", timeJson(createdAt)}};
}

CommunityCircle CommunityCircle::copyWith(const Changes &changes) const
{
    CommunityCircle copy = *this;
    if (changes.name)
        copy.name = *changes.name;
    if (changes.description)
        copy.description = *changes.description;
    if (changes.avatarUrl)
        copy.avatarUrl = *changes.avatarUrl;
    if (changes.isMember)
        copy.isMember = *changes.isMember;
    if (changes.memberCount)
        copy.memberCount = *changes.memberCount;
    return copy;
}

// ---- CommunityUser ----

CommunityUser CommunityUser::fromJson(const OJson &row)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("person row is not an object"));
    CommunityUser user;
    user.id = recordText(row, "id");
    user.name = recordText(row, "name");
    user.handle = recordText(row, "handle");
    user.bio = recordText(row, "bio");
    user.avatarUrl = recordText(row, "avatarUrl");
    user.role = CommunityRole::fromJson(presentMember(row, "role"));
    user.isVisible = recordFlag(row, "isVisible", true);
    user.isTeacher = recordFlag(row, "isTeacher", false);
    user.followersCount = recordCount(row, "followersCount");
    user.followingCount = recordCount(row, "followingCount");
    user.isFriend = recordFlag(row, "isFriend", false);
    user.isFollowing = recordFlag(row, "isFollowing", false);
    return user;
}

CommunityUser CommunityUser::fromMemberRow(const OJson &row, bool isFriend)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("member row is not an object"));
    CommunityUser user;
    user.id = requiredRecordText(row, "id");
    user.name = recordText(row, "name", defaultPersonName());
    user.avatarUrl = recordText(row, "picture");
    user.role = CommunityRole::fromJson(presentMember(row, "role"));
    user.isFriend = isFriend;
    return user;
}

OJson CommunityUser::toJson() const
{
    return {{"id", id.toStdString()},
            {"name", name.toStdString()},
            {"handle", handle.toStdString()},
            {"bio", bio.toStdString()},
            {"avatarUrl", avatarUrl.toStdString()},
            {"role", CommunityRole::name(role).toStdString()},
            {"isVisible", isVisible},
            {"isTeacher", isTeacher},
            {"followersCount", followersCount},
            {"followingCount", followingCount},
            {"isFriend", isFriend},
            {"isFollowing", isFollowing}};
}

CommunityUser CommunityUser::copyWith(qint64 newFollowersCount, bool newIsFollowing) const
{
    CommunityUser copy = *this;
    copy.followersCount = newFollowersCount;
    copy.isFollowing = newIsFollowing;
    return copy;
}

// ---- CommunityComment ----

CommunityComment CommunityComment::fromJson(const OJson &row, bool canModerate)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("comment row is not an object"));
    CommunityComment comment;
    comment.id = requiredRecordText(row, "id");
    comment.authorId = requiredRecordText(row, "author_id");
    comment.authorName = recordText(row, "author_name", defaultPersonName());
    comment.authorPicture = recordText(row, "author_picture");
    comment.text = requiredRecordText(row, "body");
    comment.timestamp = requiredRecordTime(row, "created_at");
    comment.canEdit = recordFlag(row, "can_edit", false);
    comment.canDelete = recordFlag(row, "can_delete", false) || canModerate;
    return comment;
}

OJson CommunityComment::toJson() const
{
    return {{"id", id.toStdString()},
            {"authorId", authorId.toStdString()},
            {"authorName", authorName.toStdString()},
            {"authorPicture", authorPicture.toStdString()},
            {"text", text.toStdString()},
            {"timestamp", timeJson(timestamp)},
            {"canEdit", canEdit},
            {"canDelete", canDelete}};
}

// ---- CommunityPost ----

CommunityPost CommunityPost::fromJson(const OJson &row)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("post row is not an object"));
    CommunityPost post;
    post.id = requiredRecordText(row, "id");
    post.authorId = requiredRecordText(row, "author_id");
    post.authorName = recordText(row, "author_name", defaultPersonName());
    post.authorAvatarUrl = recordText(row, "author_picture");
    post.authorRole = CommunityRole::fromJson(presentMember(row, "author_role"));
    post.content = recordText(row, "body");
    if (const OJson *passage = presentMember(row, "passage"); passage && passage->is_object()) {
        OJson copy = *passage;
        if (const std::optional<QString> card = optionalRecordText(row, "card_url"))
            copy["card_url"] = card->toStdString();
        post.verseRef = optionalRecordText(copy, "reference");
        post.verseText = optionalRecordText(copy, "text");
        post.attachedPassage = std::move(copy);
    }
    post.category = recordText(row, "category", QStringLiteral("general"));
    post.isPinned = recordFlag(row, "is_pinned", false);
    post.createdAt = requiredRecordTime(row, "created_at");
    if (const OJson *reactions = presentMember(row, "reactions")) {
        if (!reactions->is_object())
            wrongType("reactions", "an object");
        for (auto it = reactions->begin(); it != reactions->end(); ++it) {
            const std::optional<qint64> count = Json::intOf(it.value());
            if (!count)
                wrongType("reactions", "a map of whole numbers");
            post.reactions.insert(Json::toQ(it.key()), *count);
        }
    }
    post.likesCount = post.reactions.value(QStringLiteral("love"));
    post.amenCount = post.reactions.value(QStringLiteral("amen"));
    post.myReaction = optionalRecordText(row, "my_reaction");
    post.isLiked = post.myReaction == QStringLiteral("love");
    post.isAmened = post.myReaction == QStringLiteral("amen");
    post.commentsCount = recordCount(row, "comment_count");
    post.canDelete = recordFlag(row, "can_delete", false);
    post.communityId = recordText(row, "community_id");
    post.communityName = recordText(row, "community_name");
    return post;
}

OJson CommunityPost::toJson() const
{
    OJson reactionCounts = OJson::object();
    for (auto it = reactions.begin(); it != reactions.end(); ++it)
        reactionCounts[it.key().toStdString()] = it.value();
    OJson commentList = OJson::array();
    for (const CommunityComment &comment : comments)
        commentList.push_back(comment.toJson());
    return {{"id", id.toStdString()},
            {"authorId", authorId.toStdString()},
            {"authorName", authorName.toStdString()},
            {"authorHandle", authorHandle.toStdString()},
            {"authorAvatarUrl", authorAvatarUrl.toStdString()},
            {"authorRole", CommunityRole::name(authorRole).toStdString()},
            {"content", content.toStdString()},
            {"attachedPassage", attachedPassage.value_or(OJson())},
            {"verseRef", optionalTextJson(verseRef)},
            {"verseText", optionalTextJson(verseText)},
            {"category", category.toStdString()},
            {"isPinned", isPinned},
            {"createdAt", timeJson(createdAt)},
            {"reactions", reactionCounts},
            {"likesCount", likesCount},
            {"amenCount", amenCount},
            {"myReaction", optionalTextJson(myReaction)},
            {"isLiked", isLiked},
            {"isAmened", isAmened},
            {"commentsCount", commentsCount},
            {"sharesCount", sharesCount},
            {"canDelete", canDelete},
            {"communityId", communityId.toStdString()},
            {"communityName", communityName.toStdString()},
            {"comments", commentList}};
}

CommunityPost CommunityPost::copyWith(const Changes &changes) const
{
    CommunityPost copy = *this;
    if (changes.likesCount)
        copy.likesCount = *changes.likesCount;
    if (changes.amenCount)
        copy.amenCount = *changes.amenCount;
    if (changes.isLiked)
        copy.isLiked = *changes.isLiked;
    if (changes.isAmened)
        copy.isAmened = *changes.isAmened;
    if (changes.myReaction)
        copy.myReaction = *changes.myReaction;
    if (changes.reactions)
        copy.reactions = *changes.reactions;
    if (changes.commentsCount)
        copy.commentsCount = *changes.commentsCount;
    if (changes.communityName)
        copy.communityName = *changes.communityName;
    return copy;
}

// ---- CommunityGroupPlan ----

CommunityGroupPlan CommunityGroupPlan::fromJson(const OJson &row)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("group plan row is not an object"));
    CommunityGroupPlan plan;
    plan.id = recordText(row, "id");
    plan.planId = recordText(row, "planId");
    plan.planTitle = recordText(row, "planTitle");
    plan.creatorName = recordText(row, "creatorName");
    if (const OJson *names = presentMember(row, "memberNames")) {
        if (!names->is_array())
            wrongType("memberNames", "a list");
        for (const OJson &name : *names) {
            if (!name.is_string())
                wrongType("memberNames", "a list of texts");
            plan.memberNames.append(Json::toQ(name.get_ref<const std::string &>()));
        }
    }
    plan.totalDays = recordCount(row, "totalDays");
    plan.completedDays = recordCount(row, "completedDays");
    plan.type = recordText(row, "type", QStringLiteral("friends"));
    return plan;
}

OJson CommunityGroupPlan::toJson() const
{
    return {{"id", id.toStdString()},
            {"planId", planId.toStdString()},
            {"planTitle", planTitle.toStdString()},
            {"creatorName", creatorName.toStdString()},
            {"memberNames", Json::fromStringList(memberNames)},
            {"totalDays", totalDays},
            {"completedDays", completedDays},
            {"type", type.toStdString()}};
}
