/*
 * Converts the rows of the community action into records, and the records into JSON. Each fromJson
 * lists its fields in a table of RecordField; readRecordRow walks the table, lets the type of the
 * field choose a readField overload, and then cleans displayed texts through showAs. What a table
 * cannot express, such as alternative keys, nested objects and derived flags, follows after that
 * call. Malformed rows end in a CommunityFormatError, so no half-read record reaches the caller.
 * Defaults must be set before the table is read, since a missing member usually leaves its field
 * alone.
 */
#include "models/community/CommunityRecords.h"

#include "l10n/AppMessages.h"
#include "utils/OutsideText.h"

#include <variant>

namespace {

// The name of a person whose row has none.
QString defaultPersonName()
{
    return AppMessages::instance().text(QStringLiteral("community_default_name"));
}

// The second argument completes the sentence, as in: "member_count" is not a whole number. It
// never returns, so the readers can go on to use the value after their check.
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

// Three outcomes: nullopt for an absent or null member, the text itself, even when empty, and an
// exception for any other kind of value.
std::optional<QString> optionalRecordText(const OJson &row, const char *key)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "text");
    return Json::toQ(value->get_ref<const std::string &>());
}

// Leaves the decision about a bad time to the caller: a circle drops it, while the QDateTime
// reader refuses the row.
std::optional<QDateTime> parseTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// How a record field takes a row without its member.
enum class RowNeed { Optional, Required };

// Whether a text field is shown, as written by someone else (OutsideText): not at all (ids, keys,
// addresses), as one line (names, titles), or with its lines (posts, descriptions).
enum class Shown { Not, Line, Lines };

// A field of a record and the key of the row it is read from. A member the row lacks (or gives as
// null) leaves the field as it was, unless the field is required.
template<typename Record>
struct RecordField
{
    using Member = std::variant<QString Record::*, std::optional<QString> Record::*, bool Record::*, qint64 Record::*,
                                QDateTime Record::*, UserRole Record::*, QStringList Record::*>;

    RecordField(const char *key, Member member, RowNeed need = RowNeed::Optional, Shown shown = Shown::Not)
        : key(key), member(member), need(need), shown(shown)
    {
    }
    // Lets a table entry name how its text is shown without spelling out that it is optional. The
    // two enums do not convert into each other, so the third argument alone selects the
    // constructor.
    RecordField(const char *key, Member member, Shown shown) : RecordField(key, member, RowNeed::Optional, shown) {}

    const char *key;
    Member member;
    RowNeed need;
    Shown shown;
};

// One reader per field type; each is strict about the member's type.
void readField(const OJson &row, const char *key, std::optional<QString> &field)
{
    // Assigns in either case: an absent or null member sets the field to nullopt instead of
    // keeping what it held.
    field = optionalRecordText(row, key);
}

void readField(const OJson &row, const char *key, QString &field)
{
    // Keeping the old value when there is no text is what makes the default person name work. An
    // empty text counts as given and replaces that default.
    if (std::optional<QString> text = optionalRecordText(row, key))
        field = std::move(*text);
}

void readField(const OJson &row, const char *key, bool &field)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return;
    if (!value->is_boolean())
        wrongType(key, "true or false");
    field = value->get<bool>();
}

void readField(const OJson &row, const char *key, qint64 &field)
{
    const OJson *value = presentMember(row, key);
    if (!value)
        return;
    const std::optional<qint64> number = Json::intOf(*value);
    if (!number)
        wrongType(key, "a whole number");
    field = *number;
}

void readField(const OJson &row, const char *key, QDateTime &field)
{
    const std::optional<QString> text = optionalRecordText(row, key);
    if (!text)
        return;
    // An unparsable time is an error here even for an optional field; only an absent or null one
    // is passed over.
    const std::optional<QDateTime> time = parseTime(*text);
    if (!time)
        wrongType(key, "a time");
    field = *time;
}

// Exactly "member", "moderator" or "admin"; anything else is a member.
void readField(const OJson &row, const char *key, UserRole &field)
{
    // Never refuses a row: an absent, null or unknown role, or one of another type, becomes
    // Member, the role without extra standing. It also overwrites whatever role the field held
    // before.
    field = CommunityRole::fromJson(presentMember(row, key));
}

void readField(const OJson &row, const char *key, QStringList &field)
{
    const OJson *list = presentMember(row, key);
    if (!list)
        return;
    if (!list->is_array())
        wrongType(key, "a list");
    // The row's list replaces the old one instead of adding to it, and an empty list empties the
    // field. This comes after the null check, so a missing list changes nothing.
    field.clear();
    for (const OJson &item : *list) {
        if (!item.is_string())
            wrongType(key, "a list of texts");
        field.append(Json::toQ(item.get_ref<const std::string &>()));
    }
}

QString shownText(const QString &text, Shown shown)
{
    switch (shown) {
    case Shown::Line: return OutsideText::line(text);
    case Shown::Lines: return OutsideText::lines(text);
    case Shown::Not: break;
    }
    return text;
}

void showAs(QString &field, Shown shown)
{
    field = shownText(field, shown);
}

void showAs(std::optional<QString> &field, Shown shown)
{
    // A text that is not there stays not there, rather than turning into an empty one.
    if (field)
        field = shownText(*field, shown);
}

void showAs(QStringList &field, Shown shown)
{
    for (QString &text : field)
        text = shownText(text, shown);
}

// Does nothing, but has to exist: std::visit compiles its lambda for each member type of the
// variant, so showAs must also accept flags, numbers, times and roles. For the text types the
// plain overloads above are preferred to this template.
template<typename Other>
void showAs(Other &, Shown)
{
}

// Reads the fields of a record from a row of the community action (`what` names the row in errors).
template<typename Record>
void readRecordRow(const OJson &row, const char *what, Record &record, std::initializer_list<RecordField<Record>> fields)
{
    if (!row.is_object())
        throw CommunityFormatError(QStringLiteral("%1 row is not an object").arg(QLatin1String(what)));
    for (const RecordField<Record> &field : fields) {
        // A required member given as null counts as missing. One of the wrong type passes this
        // test and is refused by its reader below.
        if (field.need == RowNeed::Required && !presentMember(row, field.key))
            throw CommunityFormatError(QStringLiteral("community row without \"%1\"").arg(QLatin1String(field.key)));
        // The variant holds a pointer to a member of the record. Inside the lambda its exact type
        // is known, which picks the matching readField and showAs at compile time; a new field
        // type needs an entry in the variant and a reader.
        std::visit(
            [&](auto member) {
                readField(row, field.key, record.*member);
                // Cleaning follows reading because it works on the field in place. A default that
                // was kept for want of a member goes through it as well.
                if (field.shown != Shown::Not)
                    showAs(record.*member, field.shown);
            },
            field.member);
    }
}

// A change of copyWith: the field takes it when it is given.
template<typename T>
void takeChange(T &field, const std::optional<T> &change)
{
    // For a field that is itself optional, T is the optional type and the change is doubly
    // wrapped: an empty outer value keeps the field, while a set outer value with an empty inner
    // one clears it.
    if (change)
        field = *change;
}

OJson timeJson(const std::optional<QDateTime> &time)
{
    if (!time)
        return nullptr;
    // Written in UTC with milliseconds, so the text names the same moment wherever it is read:
    // 12:00 at +03:00 becomes 09:00:00.000Z.
    return time->toUTC().toString(Qt::ISODateWithMs).toStdString();
}

OJson optionalTextJson(const std::optional<QString> &text)
{
    // Null keeps "no text" apart from an empty text, which is written as "".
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
    // Compares with the output of name, so reading and writing share one spelling. A missing text
    // equals none of the names and falls through. A role added to the enum must join this list
    // too, or it would be read back as Member.
    for (UserRole role : {UserRole::Member, UserRole::Moderator, UserRole::Admin})
        if (text == name(role))
            return role;
    return UserRole::Member;
}

// ---- CommunityCircle ----

CommunityCircle CommunityCircle::fromJson(const OJson &row)
{
    using C = CommunityCircle;
    CommunityCircle circle;
    // No field is required here: a row that lacks its id still gives a circle, with the id left at
    // its initial value.
    readRecordRow<C>(row, "community", circle,
                     {{"kind", &C::kind},
                      {"id", &C::id},
                      {"name", &C::name, Shown::Line},
                      {"description", &C::description, Shown::Lines},
                      {"is_private", &C::isPrivate},
                      {"is_owner", &C::isOwner},
                      {"is_member", &C::isMember},
                      {"member_count", &C::memberCount}});
    // The first key that holds a text wins, and an absent or null one passes on to the next. With
    // "avatar_url" null and "picture_url" set, the latter is taken. An empty text also ends the
    // search, and a value that is not text refuses the row.
    for (const char *key : {"avatar_url", "picture_url", "avatarUrl"}) {
        if (std::optional<QString> avatar = optionalRecordText(row, key)) {
            circle.avatarUrl = std::move(avatar);
            break;
        }
    }
    // A creation time that does not parse is none.
    if (const std::optional<QString> created = optionalRecordText(row, "created_at"))
        circle.createdAt = parseTime(*created);
    return circle;
}

OJson CommunityCircle::toJson() const
{
    // Uses the keys that fromJson reads, with the picture under the first of its three, so a
    // written circle can be read back. The pairs each begin with a text, which makes the JSON
    // library build an object and not an array.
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
    takeChange(copy.name, changes.name);
    takeChange(copy.description, changes.description);
    // The avatar is optional in the circle itself, so a change can also take the picture away.
    takeChange(copy.avatarUrl, changes.avatarUrl);
    takeChange(copy.isMember, changes.isMember);
    takeChange(copy.memberCount, changes.memberCount);
    return copy;
}

// ---- CommunityUser ----

CommunityUser CommunityUser::fromJson(const OJson &row)
{
    using U = CommunityUser;
    CommunityUser user;
    readRecordRow<U>(row, "person", user,
                     {{"id", &U::id},
                      {"name", &U::name, Shown::Line},
                      {"handle", &U::handle, Shown::Line},
                      {"bio", &U::bio, Shown::Lines},
                      {"avatarUrl", &U::avatarUrl},
                      {"role", &U::role},
                      {"isVisible", &U::isVisible},
                      {"isTeacher", &U::isTeacher},
                      {"followersCount", &U::followersCount},
                      {"followingCount", &U::followingCount},
                      {"isFriend", &U::isFriend},
                      {"isFollowing", &U::isFollowing}});
    return user;
}

CommunityUser CommunityUser::fromMemberRow(const OJson &row, bool isFriend)
{
    using U = CommunityUser;
    CommunityUser user;
    // Set before the read, so that a row with a name overwrites it and a row without one keeps it.
    user.name = defaultPersonName();
    readRecordRow<U>(row, "member", user,
                     {{"id", &U::id, RowNeed::Required},
                      {"name", &U::name, Shown::Line},
                      {"picture", &U::avatarUrl},
                      {"role", &U::role}});
    // Friendship is not among the fields read from a member row; the caller supplies it.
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
    // Both values are taken unconditionally, unlike the optional changes of circles and posts, so
    // a caller must pass the current value of whichever one is to stay.
    CommunityUser copy = *this;
    copy.followersCount = newFollowersCount;
    copy.isFollowing = newIsFollowing;
    return copy;
}

// ---- CommunityComment ----

CommunityComment CommunityComment::fromJson(const OJson &row, bool canModerate)
{
    using C = CommunityComment;
    CommunityComment comment;
    comment.authorName = defaultPersonName();
    readRecordRow<C>(row, "comment", comment,
                     {{"id", &C::id, RowNeed::Required},
                      {"author_id", &C::authorId, RowNeed::Required},
                      {"author_name", &C::authorName, Shown::Line},
                      {"author_picture", &C::authorPicture},
                      {"body", &C::text, RowNeed::Required, Shown::Lines},
                      {"created_at", &C::timestamp, RowNeed::Required},
                      {"can_edit", &C::canEdit},
                      {"can_delete", &C::canDelete}});
    // Moderation only adds the right to delete: a row that already grants it keeps it when
    // canModerate is false. The right to edit is left as the row gave it.
    comment.canDelete = comment.canDelete || canModerate;
    return comment;
}

OJson CommunityComment::toJson() const
{
    // These keys differ from those of the row, for instance "authorId" against "author_id" and
    // "text" against "body", so fromJson does not accept this object.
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
    using P = CommunityPost;
    CommunityPost post;
    post.authorName = defaultPersonName();
    readRecordRow<P>(row, "post", post,
                     {{"id", &P::id, RowNeed::Required},
                      {"author_id", &P::authorId, RowNeed::Required},
                      {"author_name", &P::authorName, Shown::Line},
                      {"author_picture", &P::authorAvatarUrl},
                      {"author_role", &P::authorRole},
                      {"body", &P::content, Shown::Lines},
                      {"category", &P::category},
                      {"is_pinned", &P::isPinned},
                      {"created_at", &P::createdAt, RowNeed::Required},
                      {"my_reaction", &P::myReaction},
                      {"comment_count", &P::commentsCount},
                      {"can_delete", &P::canDelete},
                      {"community_id", &P::communityId},
                      {"community_name", &P::communityName, Shown::Line}});
    // A passage that is not an object is passed over and the post is kept without it, whereas
    // malformed "reactions" below refuse the whole row.
    if (const OJson *passage = presentMember(row, "passage"); passage && passage->is_object()) {
        // The row is const, so the card address is added to a copy. A "card_url" of the row
        // replaces one that the passage already has.
        OJson copy = *passage;
        if (const std::optional<QString> card = optionalRecordText(row, "card_url"))
            copy["card_url"] = card->toStdString();
        post.verseRef = optionalRecordText(copy, "reference");
        post.verseText = optionalRecordText(copy, "text");
        // Only the two separate fields are prepared for display; attachedPassage keeps its texts
        // as they arrived.
        showAs(post.verseRef, Shown::Line);
        showAs(post.verseText, Shown::Lines);
        post.attachedPassage = std::move(copy);
    }
    if (const OJson *reactions = presentMember(row, "reactions")) {
        if (!reactions->is_object())
            wrongType("reactions", "an object");
        for (auto it = reactions->begin(); it != reactions->end(); ++it) {
            // One count that is not a whole number refuses the post, so the totals below never
            // rest on part of the map.
            const std::optional<qint64> count = Json::intOf(it.value());
            if (!count)
                wrongType("reactions", "a map of whole numbers");
            post.reactions.insert(Json::toQ(it.key()), *count);
        }
    }
    // These four fields are derived from the reactions. With {"love": 3, "amen": 2} and
    // "my_reaction" "love", likesCount is 3, amenCount 2, isLiked true and isAmened false. A
    // reaction missing from the map counts as 0.
    post.likesCount = post.reactions.value(QStringLiteral("love"));
    post.amenCount = post.reactions.value(QStringLiteral("amen"));
    post.isLiked = post.myReaction == QStringLiteral("love");
    post.isAmened = post.myReaction == QStringLiteral("amen");
    return post;
}

OJson CommunityPost::toJson() const
{
    // Created as an object, and the comments below as an array, so that empty ones are written as
    // {} and [] instead of null.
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
    // Nothing is derived again here. A changed reaction has to come with matching reactions,
    // myReaction, counts and flags, or the copy contradicts itself.
    CommunityPost copy = *this;
    takeChange(copy.likesCount, changes.likesCount);
    takeChange(copy.amenCount, changes.amenCount);
    takeChange(copy.isLiked, changes.isLiked);
    takeChange(copy.isAmened, changes.isAmened);
    takeChange(copy.myReaction, changes.myReaction);
    takeChange(copy.reactions, changes.reactions);
    takeChange(copy.commentsCount, changes.commentsCount);
    takeChange(copy.communityName, changes.communityName);
    return copy;
}

// ---- CommunityGroupPlan ----

CommunityGroupPlan CommunityGroupPlan::fromJson(const OJson &row)
{
    using G = CommunityGroupPlan;
    CommunityGroupPlan plan;
    // The day counts are taken as they come, without a range check or a comparison of
    // completedDays with totalDays. Each of the member names is cleaned as a line of its own.
    readRecordRow<G>(row, "group plan", plan,
                     {{"id", &G::id},
                      {"planId", &G::planId},
                      {"planTitle", &G::planTitle, Shown::Line},
                      {"creatorName", &G::creatorName, Shown::Line},
                      {"memberNames", &G::memberNames, Shown::Line},
                      {"totalDays", &G::totalDays},
                      {"completedDays", &G::completedDays},
                      {"type", &G::type}});
    return plan;
}

OJson CommunityGroupPlan::toJson() const
{
    // Same keys as the row, so fromJson can read the result back.
    return {{"id", id.toStdString()},
            {"planId", planId.toStdString()},
            {"planTitle", planTitle.toStdString()},
            {"creatorName", creatorName.toStdString()},
            {"memberNames", Json::fromStringList(memberNames)},
            {"totalDays", totalDays},
            {"completedDays", completedDays},
            {"type", type.toStdString()}};
}
