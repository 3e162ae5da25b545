#include "providers/CommunityListModels.h"

#include "l10n/AppMessages.h"

#include <QJsonDocument>

namespace {

QVariant optionalTextRole(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

RowListModel<CommunityCircle> *newCommunityCircleModel(QObject *parent)
{
    using C = CommunityCircle;
    return new RowListModel<C>({
        {"id", [](const C &c) { return QVariant(c.id); }},
        {"kind", [](const C &c) { return QVariant(c.kind); }},
        {"name", [](const C &c) { return QVariant(c.name); }},
        {"description", [](const C &c) { return QVariant(c.description); }},
        {"avatarUrl", [](const C &c) { return QVariant(c.avatarUrl.value_or(QString())); }},
        {"isPrivate", [](const C &c) { return QVariant(c.isPrivate); }},
        {"isOwner", [](const C &c) { return QVariant(c.isOwner); }},
        {"isMember", [](const C &c) { return QVariant(c.isMember); }},
        {"memberCount", [](const C &c) { return QVariant(c.memberCount); }},
    }, parent);
}

RowListModel<CommunityPost> *newCommunityPostModel(QObject *parent)
{
    using P = CommunityPost;
    return new RowListModel<P>({
        {"id", [](const P &p) { return QVariant(p.id); }},
        {"authorId", [](const P &p) { return QVariant(p.authorId); }},
        {"authorName", [](const P &p) { return QVariant(p.authorName); }},
        {"authorAvatarUrl", [](const P &p) { return QVariant(p.authorAvatarUrl); }},
        {"authorRole", [](const P &p) { return QVariant(CommunityRole::name(p.authorRole)); }},
        {"content", [](const P &p) { return QVariant(p.content); }},
        {"attachedPassage",
         [](const P &p) {
             return p.attachedPassage ? QJsonDocument::fromJson(Json::dump(*p.attachedPassage)).toVariant() : QVariant();
         }},
        {"verseRef", [](const P &p) { return optionalTextRole(p.verseRef); }},
        {"verseText", [](const P &p) { return optionalTextRole(p.verseText); }},
        {"category", [](const P &p) { return QVariant(p.category); }},
        {"isPinned", [](const P &p) { return QVariant(p.isPinned); }},
        {"createdAt", [](const P &p) { return QVariant(p.createdAt); }},
        {"likesCount", [](const P &p) { return QVariant(p.likesCount); }},
        {"amenCount", [](const P &p) { return QVariant(p.amenCount); }},
        {"myReaction", [](const P &p) { return optionalTextRole(p.myReaction); }},
        {"isLiked", [](const P &p) { return QVariant(p.isLiked); }},
        {"isAmened", [](const P &p) { return QVariant(p.isAmened); }},
        {"commentsCount", [](const P &p) { return QVariant(p.commentsCount); }},
        {"canDelete", [](const P &p) { return QVariant(p.canDelete); }},
        {"communityId", [](const P &p) { return QVariant(p.communityId); }},
        {"communityName", [](const P &p) { return QVariant(p.communityName); }},
    }, parent);
}

RowListModel<CommunityUser> *newCommunityUserModel(QObject *parent)
{
    using U = CommunityUser;
    return new RowListModel<U>({
        {"id", [](const U &u) { return QVariant(u.id); }},
        {"name", [](const U &u) { return QVariant(u.name); }},
        {"handle", [](const U &u) { return QVariant(u.handle); }},
        {"bio", [](const U &u) { return QVariant(u.bio); }},
        {"avatarUrl", [](const U &u) { return QVariant(u.avatarUrl); }},
        {"role", [](const U &u) { return QVariant(CommunityRole::name(u.role)); }},
        {"isVisible", [](const U &u) { return QVariant(u.isVisible); }},
        {"isTeacher", [](const U &u) { return QVariant(u.isTeacher); }},
        {"followersCount", [](const U &u) { return QVariant(u.followersCount); }},
        {"followingCount", [](const U &u) { return QVariant(u.followingCount); }},
        {"isFriend", [](const U &u) { return QVariant(u.isFriend); }},
        {"isFollowing", [](const U &u) { return QVariant(u.isFollowing); }},
    }, parent);
}

RowListModel<CommunityGroupPlan> *newCommunityGroupPlanModel(QObject *parent)
{
    using G = CommunityGroupPlan;
    return new RowListModel<G>({
        {"id", [](const G &g) { return QVariant(g.id); }},
        {"planId", [](const G &g) { return QVariant(g.planId); }},
        {"planTitle", [](const G &g) { return QVariant(g.planTitle); }},
        {"creatorName", [](const G &g) { return QVariant(g.creatorName); }},
        {"memberNames", [](const G &g) { return QVariant(g.memberNames); }},
        {"totalDays", [](const G &g) { return QVariant(g.totalDays); }},
        {"completedDays", [](const G &g) { return QVariant(g.completedDays); }},
        {"type", [](const G &g) { return QVariant(g.type); }},
    }, parent);
}

QString communityImageSource(const std::optional<QString> &avatar)
{
    const QString trimmed = avatar ? avatar->trimmed() : QString();
    if (trimmed.isEmpty())
        return QString();
    if (!trimmed.startsWith(QLatin1String("data:image")))
        return trimmed;
    // The picture is the Base64 text after the last comma, whatever the type before it says.
    const QString base64 = trimmed.mid(trimmed.lastIndexOf(QLatin1Char(',')) + 1);
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    const char *type = bytes.startsWith("\x89PNG") ? "image/png" : "image/jpeg";
    return QStringLiteral("data:%1;base64,").arg(QLatin1String(type)) + base64;
}

RowListModel<CommunityCircle> *newCommunityDirectoryCardModel(QObject *parent)
{
    using C = CommunityCircle;
    return new RowListModel<C>({
        {"id", [](const C &c) { return QVariant(c.id); }},
        {"name", [](const C &c) { return QVariant(c.name); }},
        {"description", [](const C &c) { return QVariant(c.description); }},
        {"isChannel", [](const C &c) { return QVariant(c.kind == QLatin1String("channel")); }},
        {"isPrivate", [](const C &c) { return QVariant(c.isPrivate); }},
        {"isOwner", [](const C &c) { return QVariant(c.isOwner); }},
        {"isMember", [](const C &c) { return QVariant(c.isMember); }},
        {"avatarSource", [](const C &c) { return QVariant(communityImageSource(c.avatarUrl)); }},
        {"line",
         [](const C &c) {
             const AppMessages &messages = AppMessages::instance();
             const QString kind = messages.text(c.kind == QLatin1String("channel") ? QStringLiteral("community_kind_channel")
                                                                                  : QStringLiteral("community_kind_group"));
             return QVariant(messages.text(c.isOwner ? QStringLiteral("community_card_line_owner")
                                                     : QStringLiteral("community_card_line"),
                                           {{QStringLiteral("kind"), kind}, {QStringLiteral("count"), QString::number(c.memberCount)}}));
         }},
    }, parent);
}
