/*
 * Builds the row models of the community lists. Each maker pairs a role name with a member pointer
 * where the field is shown as it is, or with a lambda where an optional, a role value or a
 * composed text has to become a QVariant first. The new model gets the caller's object as parent.
 * Communities have two models: one with the plain fields, and one for cards whose image source and
 * text line are already composed.
 */
#include "providers/CommunityListModels.h"

#include "l10n/AppMessages.h"

#include <QJsonDocument>

namespace {

// An unset text becomes an invalid QVariant, which QML sees as undefined, while a text that is set
// but empty stays an empty string. QML can so tell "none" from "empty".
QVariant optionalTextRole(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// The avatar role gives the stored text as it is, or an empty string without one; the card model
// below passes it through communityImageSource instead.
RowListModel<CommunityCircle> *newCommunityCircleModel(QObject *parent)
{
    using C = CommunityCircle;
    return new RowListModel<C>({
        {"id", &C::id},
        {"kind", &C::kind},
        {"name", &C::name},
        {"description", &C::description},
        {"avatarUrl", [](const C &c) { return QVariant(c.avatarUrl.value_or(QString())); }},
        {"isPrivate", &C::isPrivate},
        {"isOwner", &C::isOwner},
        {"isMember", &C::isMember},
        {"memberCount", &C::memberCount},
    }, parent);
}

RowListModel<CommunityPost> *newCommunityPostModel(QObject *parent)
{
    using P = CommunityPost;
    return new RowListModel<P>({
        {"id", &P::id},
        {"authorId", &P::authorId},
        {"authorName", &P::authorName},
        {"authorAvatarUrl", &P::authorAvatarUrl},
        {"authorRole", [](const P &p) { return QVariant(CommunityRole::name(p.authorRole)); }},
        {"content", &P::content},
        {"attachedPassage",
         [](const P &p) {
             // The passage goes through JSON text into Qt's own JSON types, because QML can read
             // the resulting QVariant as an object but not an OJson.
             return p.attachedPassage ? QJsonDocument::fromJson(Json::dump(*p.attachedPassage)).toVariant() : QVariant();
         }},
        {"verseRef", [](const P &p) { return optionalTextRole(p.verseRef); }},
        {"verseText", [](const P &p) { return optionalTextRole(p.verseText); }},
        {"category", &P::category},
        {"isPinned", &P::isPinned},
        {"createdAt", &P::createdAt},
        {"likesCount", &P::likesCount},
        {"amenCount", &P::amenCount},
        {"myReaction", [](const P &p) { return optionalTextRole(p.myReaction); }},
        {"isLiked", &P::isLiked},
        {"isAmened", &P::isAmened},
        {"commentsCount", &P::commentsCount},
        {"canDelete", &P::canDelete},
        {"communityId", &P::communityId},
        {"communityName", &P::communityName},
    }, parent);
}

// The people part makes five models with this: friends, pending requests, followers, following and
// search results. A role added or renamed here changes in all five.
RowListModel<CommunityUser> *newCommunityUserModel(QObject *parent)
{
    using U = CommunityUser;
    return new RowListModel<U>({
        {"id", &U::id},
        {"name", &U::name},
        {"handle", &U::handle},
        {"bio", &U::bio},
        {"avatarUrl", &U::avatarUrl},
        {"role", [](const U &u) { return QVariant(CommunityRole::name(u.role)); }},
        {"isVisible", &U::isVisible},
        {"isTeacher", &U::isTeacher},
        {"followersCount", &U::followersCount},
        {"followingCount", &U::followingCount},
        {"isFriend", &U::isFriend},
        {"isFollowing", &U::isFollowing},
    }, parent);
}

RowListModel<CommunityGroupPlan> *newCommunityGroupPlanModel(QObject *parent)
{
    using G = CommunityGroupPlan;
    return new RowListModel<G>({
        {"id", &G::id},
        {"planId", &G::planId},
        {"planTitle", &G::planTitle},
        {"creatorName", &G::creatorName},
        {"memberNames", &G::memberNames},
        {"totalDays", &G::totalDays},
        {"completedDays", &G::completedDays},
        {"type", &G::type},
    }, parent);
}

QString communityImageSource(const std::optional<QString> &avatar)
{
    // An unset picture and one of blanks only both end as an empty source.
    const QString trimmed = avatar ? avatar->trimmed() : QString();
    if (trimmed.isEmpty())
        return QString();
    // Any text that does not begin with exactly "data:image" is taken as an address and returned
    // trimmed.
    if (!trimmed.startsWith(QLatin1String("data:image")))
        return trimmed;
    // The picture is the Base64 text after the last comma, whatever the type before it says.
    const QString base64 = trimmed.mid(trimmed.lastIndexOf(QLatin1Char(',')) + 1);
    // The bytes are decoded only to look at how they begin; the result carries the Base64 text
    // itself. Without a comma lastIndexOf gives -1, so mid(0) takes the whole text.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // PNG is the one format told apart, and everything else is labelled JPEG. For example
    // "data:image/jpeg;base64,iVBORw0K" decodes to bytes starting 89 50 4E 47, so it comes back as
    // "data:image/png;base64,iVBORw0K".
    const char *type = bytes.startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    return QStringLiteral("data:%1;base64,").arg(QLatin1String(type)) + base64;
}

RowListModel<CommunityCircle> *newCommunityDirectoryCardModel(QObject *parent)
{
    using C = CommunityCircle;
    return new RowListModel<C>({
        {"id", &C::id},
        {"name", &C::name},
        {"description", &C::description},
        {"isChannel", [](const C &c) { return QVariant(c.kind == QLatin1String("channel")); }},
        {"isPrivate", &C::isPrivate},
        {"isOwner", &C::isOwner},
        {"isMember", &C::isMember},
        {"avatarSource", [](const C &c) { return QVariant(communityImageSource(c.avatarUrl)); }},
        {"line",
         [](const C &c) {
             // The line is put together from two messages: the word for the kind is looked up
             // first and then filled into the card's text. An owned channel with 3 members uses
             // community_card_line_owner with the channel word as "kind" and "3" as "count".
             const AppMessages &messages = AppMessages::instance();
             const QString kind = messages.text(c.kind == QLatin1String("channel") ? QStringLiteral("community_kind_channel")
                                                                                  : QStringLiteral("community_kind_group"));
             return QVariant(messages.text(c.isOwner ? QStringLiteral("community_card_line_owner")
                                                     : QStringLiteral("community_card_line"),
                                           {{QStringLiteral("kind"), kind}, {QStringLiteral("count"), QString::number(c.memberCount)}}));
         }},
    }, parent);
}
