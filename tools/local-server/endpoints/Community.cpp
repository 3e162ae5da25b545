// The community action of the account script: POST "/biblesync/sync.php?action=community" with
// {"op": name, "args": {...}} -> {"ok": true, "data": {...}}, or {"ok": false, "error": text}.
//
// Every permission is decided here from the caller's role, whatever the client sends:
//   - without a live session only "list" and "feed" of communities that are not private answer; any
//     other operation is 401;
//   - a private community's content (feed, comments, members, reactions) is for its members; a
//     channel's posts and comments are written by its owner and admins; in a group members post,
//     and their posts wait for approval unless an owner or admin wrote them; only owners and admins
//     pin (flags sent by others are ignored);
//   - a post is deleted by its author, the owner or an admin (the feed's can_delete says the same), a
//     comment likewise; a comment is edited by its author alone;
//   - roles are set by the owner; invitations, edits and card uploads by the owner or an admin; the
//     community is deleted by its owner;
//   - add_member needs a member as caller and a visible profile as target;
//   - group plan operations answer to the members invited to the group (the friends chosen, or the
//     community's members); days are marked by those who joined.
// Friends are people who follow each other; a follow that is not returned is a friend request.
//
// A refusal is 403 with its reason; bad input and rows that do not exist are 400 (never 404 or
// 503, which the client reads as "communities are not available"). Texts have limits in code points
// (post 3,000, comment 1,500, name 80, description and report reason 500) and, as account names,
// hold no control characters (posts, comments, descriptions and reasons keep their line breaks and
// tabs) and no bidirectional controls; so do a shared passage and plan. Avatars are https
// addresses or JPEG/PNG data URIs of at most 1,024,000 bytes, told by their bytes; cards are PNG
// images of at most 4 MB that decode, served under GET /biblesync/card/<id>.
//
// Ids are texts of decimal numbers, times ISO-8601 UTC with microseconds and "Z". Lists come in pages
// of exactly 20 rows, newest first (the id breaks a tie).
//
// Controls (control port):
//   POST /control/community/seed {"profiles": [...], "communities": [...], "members": [...],
//        "posts": [...], "comments": [...], "follows": [...]}  -> {"ok", "ids": {"communities": [...],
//        "posts": [...], "comments": [...]}}   (users are named by e-mail; see seed below)
//   POST /control/community/approve {"post_id"}                -> {"ok"}   approves a waiting post
//   GET  /control/community/reports                            -> {"ok", "reports": [{post_id, community_id,
//                                                                  reporter, reason}]}
//   GET  /control/community/pending                            -> {"ok", "posts": [{id, community_id, body}]}

#include "accounts/Accounts.h"
#include "core/ServerClock.h"
#include "core/ServerContext.h"

#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QUuid>
#include <chrono>

namespace community_server {
namespace {

// Serves the community operations of the account script, the card images and the test controls. A
// request comes in at handle, which finds the operation's function by name in a table, ties a
// Store to the caller the bearer names and runs the function in one database transaction. The
// functions read their arguments through Args, look up the community, weigh the caller's role, and
// then read or write rows. Whatever stops them is thrown as a Refusal, which handle turns into the
// error reply. The seed control writes rows directly, and the area object at the end creates the
// tables and registers the routes.
constexpr int pageSize = 20;
// The highest offset a list takes, itself included. With pages of 20 rows the last page that can
// be asked for holds rows 10,001 to 10,020, and an offset of 10,001 is refused.
constexpr qint64 maxOffset = 10000;
// This limit and the three below count code points, as codePoints does, and not UTF-16 units or
// bytes.
constexpr qsizetype maxPostLength = 3000;
constexpr qsizetype maxCommentLength = 1500;
constexpr qsizetype maxNameLength = 80;
constexpr qsizetype maxDescriptionLength = 500;
// Counts the decoded picture, not its Base64 text, which is about a third longer. The limit for
// cards is meant the same way.
constexpr qsizetype maxAvatarBytes = 1024000;
constexpr qsizetype maxCardBytes = 4 * 1024 * 1024;
// Measured on the plan as Json::dump writes it, which is also the form groupStart stores: 262,144
// bytes.
constexpr qsizetype maxPlanBytes = 256 * 1024;
constexpr int maxPlanDays = 3660;
// Seven days in microseconds, 604,800,000,000. The LL on the first factor makes the whole product
// 64-bit; in plain int it would overflow.
constexpr qint64 inviteLifetimeUs = 7LL * 24 * 60 * 60 * 1000 * 1000;
// Shown where neither the community profile nor the account has a name, so that posts, comments
// and member lists do not come out with an empty one.
const char *const defaultName = "Bible reader";

// A refusal: the status and the text the reply carries.
struct Refusal
{
    int status;
    QString text;
};

// Ends the operation at once by throwing, from however deep a helper it is called. Callers rely on
// this: after a failed check they go on to use the value without a return or an else of their own,
// so a version that returned would let them read empty optionals.
[[noreturn]] void refuse(int status, const QString &text)
{
    throw Refusal{status, text};
}
// For input that cannot be used and for rows that are not there; both are answered with 400.
[[noreturn]] void badInput(const QString &text)
{
    refuse(400, text);
}
// For a caller who is known but may not do this. The text is read as UTF-8.
[[noreturn]] void forbidden(const char *text)
{
    refuse(403, QString::fromUtf8(text));
}

// Microseconds since the epoch, strictly increasing so that rows made in one request keep their order.
qint64 nowUs()
{
    // Kept from call to call, so each result is greater than the one before, also between
    // requests.
    static qint64 last = 0;
    const qint64 systemUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Two calls within the same microsecond give for example 500 and then 501. If the clock offset
    // is set back, times do not go back with it: they creep on by one microsecond a call until the
    // clock has caught up. The offset is in milliseconds, hence the factor 1000.
    last = std::max(systemUs + ServerClock::offsetMs() * 1000, last + 1);
    return last;
}

// For example 1700000000123456 becomes "2023-11-14T22:13:20.123456Z".
std::string isoTime(qint64 us)
{
    // QDateTime keeps milliseconds at best, so it supplies the text up to the whole second. The
    // fraction is written by hand from the microseconds, padded with zeros to six digits: 42
    // becomes "000042".
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC);
    return (time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) +
            QStringLiteral("%1Z").arg(us % 1000000, 6, 10, QLatin1Char('0')))
        .toStdString();
}

// Ids leave the server as text, and Args::id takes that same text back.
std::string idText(qint64 id)
{
    return std::to_string(id);
}

// QString counts UTF-16 units, in which a character beyond the basic plane takes two. Counting in
// UCS-4 makes each code point count once, so a post of 3,000 emoji of one code point passes
// although its QString size is 6,000.
qsizetype codePoints(const QString &text)
{
    return text.toUcs4().size();
}

// ---- reading the arguments, strict on types ----

class Args
{
public:
    // Keeps a reference and copies nothing, so the JSON object must outlive the Args made from it.
    // handle passes the request's own object or a static empty one.
    explicit Args(const OJson &args) : m_args(args) {}

    // A member that is null counts as absent. The other readers build on this, so {"description":
    // null} is treated like no description at all.
    bool has(const char *key) const { return m_args.contains(key) && !m_args[key].is_null(); }

    // Tells absent from wrong: a missing or null member gives no value and the operation picks its
    // default, while a number or an object in its place is refused with 400.
    std::optional<QString> optionalText(const char *key) const
    {
        if (!has(key))
            return std::nullopt;
        if (!m_args[key].is_string())
            badInput(QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
        return Json::toQ(m_args[key].get_ref<const std::string &>());
    }
    // The required form of optionalText. An empty text passes here; operations that need content
    // check for it after trimming.
    QString text(const char *key) const
    {
        std::optional<QString> value = optionalText(key);
        if (!value)
            badInput(QStringLiteral("%1 is missing.").arg(QLatin1String(key)));
        return *value;
    }
    // An id: a text of digits (a whole number is taken too).
    qint64 id(const char *key) const
    {
        if (has(key) && m_args[key].is_number_integer())
            return m_args[key].get<qint64>();
        const QString value = text(key);
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        // The number is written back and compared with what was sent, so each id has one spelling.
        // "7" passes, while "007", "+7" and " 7" are refused even where they would parse as 7, and
        // so are zero and negative texts.
        if (!ok || id <= 0 || value != QString::number(id))
            badInput(QStringLiteral("%1 is not a valid id.").arg(QLatin1String(key)));
        return id;
    }
    // Only a JSON boolean will do; 1 or "true" is refused and not converted. The empty result lets
    // a caller tell an absent flag from false.
    std::optional<bool> optionalFlag(const char *key) const
    {
        if (!has(key))
            return std::nullopt;
        if (!m_args[key].is_boolean())
            badInput(QStringLiteral("%1 must be true or false.").arg(QLatin1String(key)));
        return m_args[key].get<bool>();
    }
    // An absent flag is false. Callers depend on it: onboarding without "visible" makes a hidden
    // profile, and group_complete without "complete" takes a mark away.
    bool flag(const char *key) const { return optionalFlag(key).value_or(false); }
    // Absent, null and not a whole number all end in the same refusal.
    qint64 integer(const char *key) const
    {
        const std::optional<qint64> value = has(key) ? Json::intOf(m_args[key]) : std::nullopt;
        if (!value)
            badInput(QStringLiteral("%1 must be a whole number.").arg(QLatin1String(key)));
        return *value;
    }
    // Absent means the first page. The offset counts rows and need not be a multiple of the page
    // size, so 5 gives rows 6 to 25.
    qint64 offset() const
    {
        if (!has("offset"))
            return 0;
        const qint64 value = integer("offset");
        if (value < 0 || value > maxOffset)
            badInput(QStringLiteral("offset must be between 0 and %1.").arg(maxOffset));
        return value;
    }
    // The raw member for arguments that are objects or lists, or null when it is absent or JSON
    // null. The pointer leads into the request's JSON and holds no longer than that does.
    const OJson *value(const char *key) const { return has(key) ? &m_args[key] : nullptr; }

private:
    const OJson &m_args;
};

// Text a person writes for others to read: within its limit, and plain text as account names are
// (no control characters but the line breaks and tabs of a text of lines, no bidirectional controls).
using Accounts::Lines;
// Returns the text unchanged or does not return. Callers trim first, so blanks around a text do
// not count towards its limit. The word in "what" goes into the refusal the person reads.
QString limited(const QString &text, qsizetype limit, const char *what, Lines lines)
{
    if (codePoints(text) > limit)
        badInput(QStringLiteral("The %1 is longer than %2 characters.").arg(QLatin1String(what)).arg(limit));
    if (!Accounts::isPlainText(text, lines))
        badInput(QStringLiteral("The %1 holds control characters.").arg(QLatin1String(what)));
    return text;
}

// ---- avatars and cards ----

bool isPng(const QByteArray &bytes)
{
    // The eight signature bytes that open each PNG file. uploadCard goes on to decode the image;
    // for avatars this check is enough.
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}
bool isJpeg(const QByteArray &bytes)
{
    // The start-of-image marker of a JPEG and the first byte of the marker that follows it.
    return bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff"));
}

// Without the abort option Qt skips characters that are not Base64 and decodes the rest, so
// damaged text would pass as other bytes. An empty text is valid and gives no bytes; it is the
// signature check of the callers that refuses it.
std::optional<QByteArray> strictBase64(const QByteArray &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// An avatar address as given, when it is one the server keeps.
QString checkedAvatar(const QString &avatar)
{
    if (avatar.startsWith(QLatin1String("data:"))) {
        static const QString pngPrefix = QStringLiteral("data:image/png;base64,");
        static const QStringList jpegPrefixes = {QStringLiteral("data:image/jpeg;base64,"),
                                                 QStringLiteral("data:image/jpg;base64,")};
        const bool png = avatar.startsWith(pngPrefix);
        // The length of the prefix to cut off, where 0 stands for a type that is not accepted.
        // Both "image/jpeg" and "image/jpg" are taken. The prefixes are compared with their case,
        // so "data:image/PNG;base64," is refused.
        const qsizetype prefix = png ? pngPrefix.size()
                                     : (avatar.startsWith(jpegPrefixes[0]) ? jpegPrefixes[0].size()
                                        : avatar.startsWith(jpegPrefixes[1]) ? jpegPrefixes[1].size() : 0);
        if (prefix == 0)
            badInput(QStringLiteral("The picture must be a PNG or JPEG image."));
        // An estimate from the text's length, so that a huge picture is refused before it is
        // decoded. The 3 spare bytes allow for padding: exactly 1,024,000 bytes make 1,365,336
        // characters, which are estimated at 1,024,002 and must still pass. The exact size is
        // checked after decoding.
        if ((avatar.size() - prefix) / 4 * 3 > maxAvatarBytes + 3)
            badInput(QStringLiteral("The picture is larger than %1 bytes.").arg(maxAvatarBytes));
        const std::optional<QByteArray> bytes = strictBase64(avatar.mid(prefix).toLatin1());
        if (!bytes)
            badInput(QStringLiteral("The picture is not valid Base64."));
        if (bytes->size() > maxAvatarBytes)
            badInput(QStringLiteral("The picture is larger than %1 bytes.").arg(maxAvatarBytes));
        // The bytes have to be of the type the prefix names; a JPEG sent as image/png is refused
        // although both types are accepted.
        if (png ? !isPng(*bytes) : !isJpeg(*bytes))
            badInput(QStringLiteral("The picture must be a PNG or JPEG image."));
        return avatar;
    }
    // An address is checked for its form and not fetched. It needs a host, must not carry a user
    // name or password, and may hold at most 2,048 characters.
    const QUrl url(avatar, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        avatar.size() > 2048)
        badInput(QStringLiteral("The picture must be an https address or a PNG or JPEG image."));
    return avatar;
}

// ---- the store ----

struct Community
{
    // The members stand in the order in which findCommunity selects its columns, because it fills
    // them by position. A new member has to be added at the same place in both.
    qint64 id = 0;
    QString kind;
    QString name;
    QString description;
    // Empty when the column is NULL, which replies show as a JSON null.
    std::optional<QString> avatar;
    bool isPrivate = false;
    qint64 ownerId = 0;
    qint64 createdUs = 0;
};

// None means that there is no membership. Owner is not a stored role: it follows from the
// community's owner_id, see roleOf.
enum class Role { None, Member, Moderator, Admin, Owner };

Role roleFromText(const QString &text)
{
    if (text == QLatin1String("admin"))
        return Role::Admin;
    if (text == QLatin1String("moderator"))
        return Role::Moderator;
    // Any other text counts as a plain member, so an unknown role in the table gives no rights.
    // There is no text that yields Owner.
    return Role::Member;
}
// The name a client sees. The owner is called "admin"; communityRow's is_owner is what tells the
// two apart. None falls under "member" too, so this name does not prove membership, but is_member
// does.
const char *roleName(Role role)
{
    switch (role) {
    case Role::Owner:
    case Role::Admin: return "admin";
    case Role::Moderator: return "moderator";
    default: return "member";
    }
}

// The database and the caller of one request, with the questions the operations share: who holds
// which role, who follows whom, and how a community or a person looks in a reply. handle makes a
// new one for each request, so no role or name is cached between requests.
class Store
{
public:
    Store(ServerContext &server, std::optional<Account> caller) : server(server), store(server.store), caller(std::move(caller)) {}

    ServerContext &server;
    ServerStore &store;
    // Empty for a guest. Roles, reactions and the can_delete flags are worked out without it in
    // the two operations that guests may use.
    std::optional<Account> caller;

    // Needs a caller. handle turns guests away from everything but "list" and "feed", so the other
    // operations call this freely; code that those two reach has to test caller first.
    qint64 me() const { return caller->id; }

    std::optional<Community> findCommunity(qint64 id)
    {
        Statement row = store.prepare("SELECT id, kind, name, description, avatar_url, is_private, owner_id, created_us"
                                      " FROM communities WHERE id = ?1");
        row.bind(1, id);
        if (!row.next())
            return std::nullopt;
        // Filled by position: the columns of the SELECT and the members of Community must keep the
        // same order.
        return Community{row.integer(0), row.text(1),           row.text(2),    row.text(3),
                         row.optionalText(4), row.integer(5) != 0, row.integer(6), row.integer(7)};
    }
    // The usual first step of an operation: it turns community_id into the row that the role
    // checks need, and refuses with 400 when there is none.
    Community community(const Args &args)
    {
        std::optional<Community> found = findCommunity(args.id("community_id"));
        if (!found)
            badInput(QStringLiteral("This community does not exist."));
        return *found;
    }
    Role roleOf(const Community &c, qint64 userId)
    {
        // This has to come before the table is read. The owner also has a row in
        // community_members, stored as 'admin', and going by that row the owner could not change
        // roles or delete the community.
        if (userId == c.ownerId)
            return Role::Owner;
        Statement row = store.prepare("SELECT role FROM community_members WHERE community_id = ?1 AND user_id = ?2");
        row.bind(1, c.id).bind(2, userId);
        // Without a row the person is no member. This is the one way None arises for a signed-in
        // user.
        return row.next() ? roleFromText(row.text(0)) : Role::None;
    }
    // None for a guest, so role checks can be made without testing for a caller first.
    Role myRole(const Community &c) { return caller ? roleOf(c, me()) : Role::None; }
    // The owner's and admins' rights. A moderator is not among them and has the rights of a member
    // here.
    static bool manages(Role role) { return role == Role::Owner || role == Role::Admin; }
    static bool isChannel(const Community &c) { return c.kind == QLatin1String("channel"); }

    // Private content is for members.
    void requireReadable(const Community &c)
    {
        // Public communities pass without more ado. For a private one a guest gets 401, as signing
        // in may help, and a signed-in person who is no member gets 403.
        if (c.isPrivate && myRole(c) == Role::None) {
            if (!caller)
                refuse(401, QStringLiteral("Sign in to use communities."));
            forbidden("Join this community first.");
        }
    }
    // Writing in a channel is for its owner and admins; in a group for members (and, in a public
    // group, comments and reactions for anyone signed in).
    void requireCommenter(const Community &c)
    {
        const Role role = myRole(c);
        // The condition tells when to refuse. In a channel everyone but the owner and admins is
        // stopped, members included; in a private group those without a role are; in a public
        // group nobody is, since handle has already turned guests away.
        if (isChannel(c) ? !manages(role) : (c.isPrivate && role == Role::None))
            forbidden("Comments are restricted to channel admins or group members.");
    }

    // Whether the person has set up a profile, hidden or not; isVisible is the stricter question.
    bool hasProfile(qint64 userId)
    {
        Statement row = store.prepare("SELECT 1 FROM community_profiles WHERE user_id = ?1");
        row.bind(1, userId);
        return row.next();
    }
    // False both for a hidden profile and for none, so operations that ask this give the same
    // answer in both cases.
    bool isVisible(qint64 userId)
    {
        Statement row = store.prepare("SELECT is_visible FROM community_profiles WHERE user_id = ?1");
        row.bind(1, userId);
        return row.next() && row.integer(0) != 0;
    }
    bool follows(qint64 from, qint64 to)
    {
        Statement row = store.prepare("SELECT 1 FROM follows WHERE follower_id = ?1 AND followee_id = ?2");
        row.bind(1, from).bind(2, to);
        return row.next();
    }
    // A friendship has no row of its own. It exists as long as both follows do, and ends when
    // either is removed.
    bool areFriends(qint64 a, qint64 b) { return follows(a, b) && follows(b, a); }

    // The name and picture people are shown by: the community profile's, else the account's.
    std::pair<QString, QString> nameAndPicture(qint64 userId)
    {
        Statement row = store.prepare("SELECT name, avatar_url FROM community_profiles WHERE user_id = ?1");
        row.bind(1, userId);
        QString name, picture;
        if (row.next()) {
            name = row.text(0);
            picture = row.text(1);
        }
        // Name and picture fall back separately: a profile with a name but no picture is shown
        // with its own name and the account's picture. Either may still be empty in the end;
        // callers then use the default name or leave the picture out.
        if (name.isEmpty() || picture.isEmpty()) {
            if (const std::optional<Account> account = Accounts::byId(store, userId)) {
                if (name.isEmpty())
                    name = account->name;
                if (picture.isEmpty())
                    picture = account->picture;
            }
        }
        return {name, picture};
    }

    // The community as the caller sees it: is_owner and is_member depend on who asks, and a guest
    // gets false for both.
    OJson communityRow(const Community &c)
    {
        // The owner is counted too, since createCommunity and the seed give the owner a membership
        // row. A count query yields a row even when nothing matches, so the result of next needs
        // no test.
        Statement count = store.prepare("SELECT count(*) FROM community_members WHERE community_id = ?1");
        count.bind(1, c.id);
        count.next();
        const Role role = myRole(c);
        OJson row = {{"kind", c.kind.toStdString()}, {"id", idText(c.id)}, {"name", c.name.toStdString()},
                     {"description", c.description.toStdString()}};
        row["avatar_url"] = c.avatar ? OJson(c.avatar->toStdString()) : OJson(nullptr);
        row["is_private"] = c.isPrivate;
        row["is_owner"] = role == Role::Owner;
        row["is_member"] = role != Role::None;
        row["member_count"] = count.integer(0);
        row["created_at"] = isoTime(c.createdUs);
        return row;
    }

    // JSON null when the person has no community profile; userRows and profileReply test for that.
    // The name and picture come from the profile alone, without the account's as a fallback.
    OJson userObject(qint64 userId)
    {
        Statement row = store.prepare("SELECT name, handle, bio, avatar_url, role, is_visible, is_teacher"
                                      " FROM community_profiles WHERE user_id = ?1");
        row.bind(1, userId);
        if (!row.next())
            return nullptr;
        // Rows in which the person is the followee are the followers; rows in which the person is
        // the follower are those followed.
        Statement counts = store.prepare("SELECT (SELECT count(*) FROM follows WHERE followee_id = ?1),"
                                         " (SELECT count(*) FROM follows WHERE follower_id = ?1)");
        counts.bind(1, userId);
        counts.next();
        // The two directions between the caller and this person. isFollowing needs the first
        // alone, isFriend needs both. For a guest both are false.
        const bool following = caller && follows(me(), userId);
        const bool followed = caller && follows(userId, me());
        // The role here is the text kept in the person's profile. It is not a role in a community
        // and gives no rights in this code.
        return {{"id", idText(userId)},
                {"name", row.text(0).toStdString()},
                {"handle", row.text(1).toStdString()},
                {"bio", row.text(2).toStdString()},
                {"avatarUrl", row.text(3).toStdString()},
                {"role", row.text(4).toStdString()},
                {"isVisible", row.integer(5) != 0},
                {"isTeacher", row.integer(6) != 0},
                {"followersCount", counts.integer(0)},
                {"followingCount", counts.integer(1)},
                {"isFriend", following && followed},
                {"isFollowing", following}};
    }

    // Rows of user ids from a statement, as user objects (people without a profile are left out).
    OJson userRows(Statement &ids)
    {
        // The statement has to be bound already and to give the user id in its first column. Each
        // person is then read by further queries, in the statement's order.
        OJson items = OJson::array();
        while (ids.next()) {
            OJson user = userObject(ids.integer(0));
            if (!user.is_null())
                items.push_back(std::move(user));
        }
        return items;
    }

    // Gives no address when the post has no card, which is stored as an empty id. The path must
    // match the route that card is registered under.
    std::optional<QString> cardUrl(const QString &cardId)
    {
        if (cardId.isEmpty())
            return std::nullopt;
        return server.baseUrl + QStringLiteral("/biblesync/card/") + cardId;
    }
};

OJson page(OJson items)
{
    return {{"items", std::move(items)}};
}

// ---- communities ----

OJson listCommunities(Store &s, const Args &args)
{
    // Shows public communities to everyone, and private ones to their owner and members. The test
    // is made in the SQL and not afterwards, so that LIMIT counts rows the caller may see and
    // pages come out full.
    Statement rows = s.store.prepare(
        "SELECT id FROM communities c WHERE c.is_private = 0 OR c.owner_id = ?1 OR EXISTS"
        " (SELECT 1 FROM community_members m WHERE m.community_id = c.id AND m.user_id = ?1)"
        " ORDER BY created_us DESC, id DESC LIMIT ?2 OFFSET ?3");
    // A guest is bound as user 0, which gives the ownership and membership tests a value to
    // compare with.
    rows.bind(1, s.caller ? s.me() : qint64(0)).bind(2, pageSize).bind(3, args.offset());
    OJson items = OJson::array();
    // The id was read from the same table within the same transaction, so the lookup finds its
    // row.
    while (rows.next())
        items.push_back(s.communityRow(*s.findCommunity(rows.integer(0))));
    return page(std::move(items));
}

// Makes the reply for the row the statement stands on, reading columns by position in the order
// noted below. The caller's role is passed in since it is the same for each post of a page; the
// author's role is looked up for each post.
OJson postRow(Store &s, const Community &c, Role myRole, Statement &row)
{
    // id, author_id, body, passage, card_id, category, is_pinned, created_us
    const qint64 id = row.integer(0);
    const qint64 authorId = row.integer(1);
    const auto [name, picture] = s.nameAndPicture(authorId);
    OJson post = {{"id", idText(id)}, {"author_id", idText(authorId)}};
    post["author_name"] = (name.isEmpty() ? QString::fromUtf8(defaultName) : name).toStdString();
    // An absent picture leaves the member out, unlike card_url and my_reaction, which are sent as
    // null.
    if (!picture.isEmpty())
        post["author_picture"] = picture.toStdString();
    post["author_role"] = roleName(s.roleOf(c, authorId));
    post["body"] = row.text(2).toStdString();
    // The passage is stored as JSON text. A post without one has no such member, and text that
    // does not parse gives an empty object so that one bad row does not spoil the whole page.
    if (!row.isNull(3))
        post["passage"] = Json::parse(row.text(3).toUtf8()).value_or(OJson::object());
    const std::optional<QString> card = s.cardUrl(row.text(4));
    post["card_url"] = card ? OJson(card->toStdString()) : OJson(nullptr);
    post["category"] = row.text(5).toStdString();
    post["is_pinned"] = row.integer(6) != 0;
    OJson reactions = OJson::object();
    // Kinds that nobody has used do not appear. Two amens and no love give {"amen": 2}, and a post
    // without reactions gives {}.
    Statement counts = s.store.prepare("SELECT kind, count(*) FROM post_reactions WHERE post_id = ?1 GROUP BY kind ORDER BY kind");
    counts.bind(1, id);
    while (counts.next())
        reactions[counts.text(0).toStdString()] = counts.integer(1);
    post["reactions"] = reactions;
    // Stays empty, and is sent as null, for a guest and for a caller who has not reacted.
    std::optional<QString> mine;
    if (s.caller) {
        Statement my = s.store.prepare("SELECT kind FROM post_reactions WHERE post_id = ?1 AND user_id = ?2");
        my.bind(1, id).bind(2, s.me());
        if (my.next())
            mine = my.text(0);
    }
    post["my_reaction"] = mine ? OJson(mine->toStdString()) : OJson(nullptr);
    Statement comments = s.store.prepare("SELECT count(*) FROM post_comments WHERE post_id = ?1");
    comments.bind(1, id);
    comments.next();
    post["comment_count"] = comments.integer(0);
    // The same test as in deletePost; if one changes the other must too, or the client offers a
    // deletion that is then refused.
    post["can_delete"] = s.caller && (authorId == s.me() || Store::manages(myRole));
    post["created_at"] = isoTime(row.integer(7));
    return post;
}

OJson feed(Store &s, const Args &args)
{
    const Community c = s.community(args);
    // Checked before any post is read. Since guests may call this operation, it is what keeps them
    // out of private communities.
    s.requireReadable(c);
    const Role role = s.myRole(c);
    // Waiting posts are left out for everybody, their authors and the admins included. A block
    // works one way: the caller does not see the posts of people they blocked, while those people
    // still see the caller's. Pinned posts are not moved to the front; the row carries is_pinned.
    Statement rows = s.store.prepare(
        "SELECT id, author_id, body, passage, card_id, category, is_pinned, created_us FROM posts p"
        " WHERE community_id = ?1 AND is_approved = 1"
        " AND NOT EXISTS (SELECT 1 FROM blocks b WHERE b.user_id = ?2 AND b.blocked_id = p.author_id)"
        " ORDER BY created_us DESC, id DESC LIMIT ?3 OFFSET ?4");
    rows.bind(1, c.id).bind(2, s.caller ? s.me() : qint64(0)).bind(3, pageSize).bind(4, args.offset());
    OJson items = OJson::array();
    while (rows.next())
        items.push_back(postRow(s, c, role, rows));
    return {{"items", std::move(items)}, {"my_role", roleName(role)}};
}

// The members of the passage the server keeps, each of its type.
OJson checkedPassage(const OJson &passage)
{
    if (!passage.is_object())
        badInput(QStringLiteral("passage must be an object."));
    // The passage is built anew from the known members, so others do not reach the table. {"book":
    // "John", "chapter": 3, "verse": 16, "note": "x"} is kept without the note, and members that
    // are null are dropped as well.
    OJson kept = OJson::object();
    for (const char *key : {"book", "chapter", "verse", "version", "reference", "text"}) {
        if (!passage.contains(key) || passage[key].is_null())
            continue;
        const OJson &value = passage[key];
        // Chapter and verse must be whole numbers, so "3" as text is refused; the other four must
        // be texts.
        const bool number = std::string_view(key) == "chapter" || std::string_view(key) == "verse";
        if (number ? !value.is_number_integer() : !value.is_string())
            badInput(QStringLiteral("passage.%1 has the wrong type.").arg(QLatin1String(key)));
        // Each text is limited by itself to the length of a post. Line breaks are allowed in the
        // passage's text but not in its book, version or reference.
        if (!number)
            limited(Json::toQ(value.get_ref<const std::string &>()), maxPostLength, "passage",
                    std::string_view(key) == "text" ? Lines::Many : Lines::One);
        kept[key] = value;
    }
    return kept;
}

OJson createPost(Store &s, const Args &args)
{
    const Community c = s.community(args);
    const Role role = s.myRole(c);
    // Posting needs membership even in a public group, where comments are open to anyone signed
    // in.
    if (role == Role::None)
        forbidden("Join this community first.");
    if (Store::isChannel(c) && !Store::manages(role))
        forbidden("Only community admins can post in this channel.");
    // The body must be sent, though it may be blank when a passage comes with the post.
    const QString body = limited(args.text("body").trimmed(), maxPostLength, "post", Lines::Many);
    const OJson *passage = args.value("passage");
    // A passage alone is enough for a post. Blanks do not count as content, since the body has
    // been trimmed.
    if (body.isEmpty() && !passage)
        badInput(QStringLiteral("The post is empty."));
    const QString category = args.optionalText("category").value_or(QStringLiteral("general"));
    // The list is closed: an unknown category is refused and does not fall back to "general",
    // which is used when none is sent.
    static const QStringList categories = {QStringLiteral("general"), QStringLiteral("prayer"),
                                           QStringLiteral("announcement"), QStringLiteral("teaching"),
                                           QStringLiteral("card")};
    if (!categories.contains(category))
        badInput(QStringLiteral("The category is not one the server knows."));
    // Approval and pinning follow the caller's role, whatever the flags say.
    const bool official = Store::manages(role);
    // The flag is read just for the owner and admins. For others the && stops before it, so what
    // they send there has no effect, not even a refusal for a wrong type.
    const bool pinned = official && args.flag("is_pinned");
    args.optionalFlag("is_approved"); // checked for its type, decided here
    QString cardId;
    // The value is the "path" that uploadCard returned. A card is attached when it belongs to this
    // same community; otherwise the post is made without a card and without a refusal.
    if (const std::optional<QString> path = args.optionalText("card_path")) {
        Statement card = s.store.prepare("SELECT id FROM cards WHERE id = ?1 AND community_id = ?2");
        card.bind(1, *path).bind(2, c.id);
        if (card.next())
            cardId = card.text(0);
    }
    Statement insert = s.store.prepare("INSERT INTO posts (community_id, author_id, body, passage, card_id, category,"
                                       " is_pinned, is_approved, created_us) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, c.id).bind(2, s.me()).bind(3, body);
    // The passage is checked here, before the insert runs, so a refusal leaves no post behind.
    // Without a passage the column is NULL, which postRow tells apart from an empty object.
    if (passage)
        insert.bind(4, QString::fromUtf8(Json::dump(checkedPassage(*passage))));
    else
        insert.bindNull(4);
    // The owner's and admins' posts are approved from the start. Posts by others are stored with 0
    // and stay out of the feed until they are approved.
    insert.bind(5, cardId).bind(6, category).bind(7, pinned ? 1 : 0).bind(8, official ? 1 : 0).bind(9, nowUs()).run();
    // Sends back whether the post was approved, so the client can tell its author that it is
    // waiting.
    return {{"id", idText(s.store.lastInsertId())}, {"is_approved", official}};
}

// The little that later permission checks need: which post it is and who wrote it.
struct PostRef
{
    qint64 id;
    qint64 authorId;
};

// A post of the community that the caller may see (approved, or the caller's own).
PostRef post(Store &s, const Community &c, const Args &args)
{
    // Asks for the post by its id and its community together. The caller's role was worked out for
    // that community, and without this a role in one community would open the posts of another.
    Statement row = s.store.prepare("SELECT id, author_id, is_approved FROM posts WHERE id = ?1 AND community_id = ?2");
    row.bind(1, args.id("post_id")).bind(2, c.id);
    // A waiting post exists for its author alone; anyone else, the owner and admins included, gets
    // the same answer as for an id that does not exist.
    if (!row.next() || (row.integer(2) == 0 && !(s.caller && row.integer(1) == s.me())))
        badInput(QStringLiteral("This post does not exist."));
    return {row.integer(0), row.integer(1)};
}

OJson react(Store &s, const Args &args)
{
    const Community c = s.community(args);
    s.requireReadable(c);
    const PostRef p = post(s, c, args);
    // An absent or null kind takes the reaction back; an empty text is not null and is refused.
    const std::optional<QString> kind = args.optionalText("kind");
    if (kind && *kind != QLatin1String("love") && *kind != QLatin1String("amen"))
        badInput(QStringLiteral("kind must be love, amen or null."));
    if (kind) {
        // The table's key is the post and the person, so each person has one reaction to a post.
        // Sending "love" and then "amen" leaves a single row with "amen".
        Statement upsert = s.store.prepare("INSERT INTO post_reactions (post_id, user_id, kind) VALUES (?1, ?2, ?3)"
                                           " ON CONFLICT (post_id, user_id) DO UPDATE SET kind = excluded.kind");
        upsert.bind(1, p.id).bind(2, s.me()).bind(3, *kind).run();
    } else {
        // Taking back a reaction that was not there removes nothing and is still a success.
        s.store.prepare("DELETE FROM post_reactions WHERE post_id = ?1 AND user_id = ?2").bind(1, p.id).bind(2, s.me()).run();
    }
    return OJson::object();
}

OJson report(Store &s, const Args &args)
{
    const Community c = s.community(args);
    s.requireReadable(c);
    const PostRef p = post(s, c, args);
    // The reason may be left out and is then stored as an empty text.
    const QString reason = limited(args.optionalText("reason").value_or(QString()).trimmed(), maxDescriptionLength, "reason", Lines::Many);
    // Each report adds a row, also a second one by the same person about the same post. The
    // community is stored with it, so deleteCommunity can remove reports without going through the
    // posts.
    Statement insert = s.store.prepare("INSERT INTO post_reports (post_id, community_id, user_id, reason, created_us)"
                                       " VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, p.id).bind(2, c.id).bind(3, s.me()).bind(4, reason).bind(5, nowUs()).run();
    return OJson::object();
}

// Asks for an account and not for a community profile, so people who have not set one up can be
// named as well.
qint64 existingUser(Store &s, const Args &args)
{
    const qint64 id = args.id("user_id");
    if (!Accounts::byId(s.store, id))
        badInput(QStringLiteral("This person does not exist."));
    return id;
}

OJson block(Store &s, const Args &args)
{
    const qint64 user = existingUser(s, args);
    if (user == s.me())
        badInput(QStringLiteral("You cannot block yourself."));
    // Blocking someone twice is a success that changes nothing. The row is read by feed and
    // comments; follows, roles and memberships stay as they are.
    s.store.prepare("INSERT OR IGNORE INTO blocks (user_id, blocked_id) VALUES (?1, ?2)").bind(1, s.me()).bind(2, user).run();
    return OJson::object();
}

OJson deletePost(Store &s, const Args &args)
{
    const Community c = s.community(args);
    // Looked up before the right to delete is checked, because the author's id is part of that
    // check.
    const PostRef p = post(s, c, args);
    if (p.authorId != s.me() && !Store::manages(s.myRole(c)))
        forbidden("You cannot delete this post.");
    {
        // The tables have no foreign keys, so whatever belongs to the post is removed by hand.
        // SQLite may give a freed id to a later post, and rows left behind would then show up
        // under that one.
        s.store.prepare("DELETE FROM post_reactions WHERE post_id = ?1").bind(1, p.id).run();
        s.store.prepare("DELETE FROM post_comments WHERE post_id = ?1").bind(1, p.id).run();
        s.store.prepare("DELETE FROM post_reports WHERE post_id = ?1").bind(1, p.id).run();
        s.store.prepare("DELETE FROM posts WHERE id = ?1").bind(1, p.id).run();
    }
    return OJson::object();
}

OJson comments(Store &s, const Args &args)
{
    const Community c = s.community(args);
    s.requireReadable(c);
    const PostRef p = post(s, c, args);
    // Worked out once, as it is the same for each comment of the page.
    const bool manages = Store::manages(s.myRole(c));
    // Filters blocked authors as the feed does, in the SQL so that a page is still filled to 20
    // comments.
    Statement rows = s.store.prepare(
        "SELECT id, author_id, body, created_us FROM post_comments m WHERE post_id = ?1"
        " AND NOT EXISTS (SELECT 1 FROM blocks b WHERE b.user_id = ?2 AND b.blocked_id = m.author_id)"
        " ORDER BY created_us DESC, id DESC LIMIT ?3 OFFSET ?4");
    rows.bind(1, p.id).bind(2, s.caller ? s.me() : qint64(0)).bind(3, pageSize).bind(4, args.offset());
    OJson items = OJson::array();
    while (rows.next()) {
        const qint64 author = rows.integer(1);
        const auto [name, picture] = s.nameAndPicture(author);
        OJson row = {{"id", idText(rows.integer(0))}, {"author_id", idText(author)}};
        row["author_name"] = (name.isEmpty() ? QString::fromUtf8(defaultName) : name).toStdString();
        if (!picture.isEmpty())
            row["author_picture"] = picture.toStdString();
        row["body"] = rows.text(2).toStdString();
        row["created_at"] = isoTime(rows.integer(3));
        const bool mine = s.caller && author == s.me();
        // Differs from can_delete on purpose of the rules: admins may remove another person's
        // comment but not change its words. editComment and deleteComment make the same two tests.
        row["can_edit"] = mine;
        row["can_delete"] = mine || manages;
        items.push_back(std::move(row));
    }
    return page(std::move(items));
}

OJson addComment(Store &s, const Args &args)
{
    const Community c = s.community(args);
    // Takes the place of requireReadable and is at least as strict for private communities:
    // whoever may comment there is a member or manages it.
    s.requireCommenter(c);
    const PostRef p = post(s, c, args);
    const QString body = limited(args.text("body").trimmed(), maxCommentLength, "comment", Lines::Many);
    if (body.isEmpty())
        badInput(QStringLiteral("The comment is empty."));
    // A comment is visible at once; unlike posts, comments have no approval. The community is
    // stored along with the post so that a comment can be looked up and deleted by it.
    Statement insert = s.store.prepare("INSERT INTO post_comments (post_id, community_id, author_id, body, created_us)"
                                       " VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, p.id).bind(2, c.id).bind(3, s.me()).bind(4, body).bind(5, nowUs()).run();
    return {{"id", idText(s.store.lastInsertId())}};
}

struct CommentRef
{
    qint64 id;
    qint64 authorId;
};

CommentRef comment(Store &s, const Community &c, const Args &args)
{
    // As with posts, the community is part of the lookup, so the role checked for it cannot be
    // used on a comment made elsewhere.
    Statement row = s.store.prepare("SELECT id, author_id FROM post_comments WHERE id = ?1 AND community_id = ?2");
    row.bind(1, args.id("comment_id")).bind(2, c.id);
    if (!row.next())
        badInput(QStringLiteral("This comment does not exist."));
    return {row.integer(0), row.integer(1)};
}

OJson editComment(Store &s, const Args &args)
{
    const Community c = s.community(args);
    const CommentRef m = comment(s, c, args);
    // Stricter than for deletion: the owner and admins are refused as well when the comment is not
    // their own.
    if (m.authorId != s.me())
        forbidden("You cannot edit comments in this community.");
    const QString body = limited(args.text("body").trimmed(), maxCommentLength, "comment", Lines::Many);
    if (body.isEmpty())
        badInput(QStringLiteral("The comment is empty."));
    // The time stays that of the first version, so an edited comment keeps its place in the list.
    s.store.prepare("UPDATE post_comments SET body = ?1 WHERE id = ?2").bind(1, body).bind(2, m.id).run();
    return OJson::object();
}

OJson deleteComment(Store &s, const Args &args)
{
    const Community c = s.community(args);
    const CommentRef m = comment(s, c, args);
    // The same test as can_delete in the rows that comments returns.
    if (m.authorId != s.me() && !Store::manages(s.myRole(c)))
        forbidden("You cannot delete this comment.");
    s.store.prepare("DELETE FROM post_comments WHERE id = ?1").bind(1, m.id).run();
    return OJson::object();
}

OJson members(Store &s, const Args &args)
{
    const Community c = s.community(args);
    s.requireReadable(c);
    // The latest to join come first, and user_id settles equal times so that rows do not swap
    // between pages.
    Statement rows = s.store.prepare("SELECT user_id FROM community_members WHERE community_id = ?1"
                                     " ORDER BY joined_us DESC, user_id DESC LIMIT ?2 OFFSET ?3");
    rows.bind(1, c.id).bind(2, pageSize).bind(3, args.offset());
    OJson items = OJson::array();
    while (rows.next()) {
        const qint64 user = rows.integer(0);
        const auto [name, picture] = s.nameAndPicture(user);
        OJson row = {{"id", idText(user)}, {"name", (name.isEmpty() ? QString::fromUtf8(defaultName) : name).toStdString()}};
        if (!picture.isEmpty())
            row["picture"] = picture.toStdString();
        // Goes through roleOf and not the row's own role column, because ownership is known from
        // the community alone. The owner then appears as "admin".
        row["role"] = roleName(s.roleOf(c, user));
        items.push_back(std::move(row));
    }
    return page(std::move(items));
}

OJson setMemberRole(Store &s, const Args &args)
{
    const Community c = s.community(args);
    // Admins are refused too: they manage content and invitations, not roles.
    if (s.myRole(c) != Role::Owner)
        forbidden("Only the owner can change roles.");
    const qint64 user = args.id("user_id");
    const QString role = args.text("role");
    if (role != QLatin1String("member") && role != QLatin1String("moderator") && role != QLatin1String("admin"))
        badInput(QStringLiteral("role must be member, moderator or admin."));
    // The owner's rights come from owner_id, so a new role in the membership row would have no
    // effect on them.
    if (user == c.ownerId)
        badInput(QStringLiteral("The owner's role cannot change."));
    // An UPDATE for someone who is no member would change no row and still look like a success.
    if (s.roleOf(c, user) == Role::None)
        badInput(QStringLiteral("This person is not a member."));
    s.store.prepare("UPDATE community_members SET role = ?1 WHERE community_id = ?2 AND user_id = ?3")
        .bind(1, role).bind(2, c.id).bind(3, user).run();
    return OJson::object();
}

OJson invite(Store &s, const Args &args)
{
    const Community c = s.community(args);
    if (!Store::manages(s.myRole(c)))
        forbidden("Only community admins can invite.");
    // The code is not tied to a person, and join does not use it up, so one code lets in any
    // number of people until it expires.
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Statement insert = s.store.prepare("INSERT INTO community_invites (code, community_id, expires_us) VALUES (?1, ?2, ?3)");
    // The expiry comes from the same clock as every other time here, so moving the server's clock
    // offset forward by more than seven days makes a code expire without waiting.
    insert.bind(1, code).bind(2, c.id).bind(3, nowUs() + inviteLifetimeUs).run();
    return {{"code", code.toStdString()}};
}

void addMembership(Store &s, qint64 communityId, qint64 user)
{
    // Someone who is already a member keeps their row as it is: an admin who joins again or is
    // added again stays admin and keeps the first joining time.
    Statement insert = s.store.prepare("INSERT OR IGNORE INTO community_members (community_id, user_id, role, joined_us)"
                                       " VALUES (?1, ?2, 'member', ?3)");
    insert.bind(1, communityId).bind(2, user).bind(3, nowUs()).run();
}

OJson join(Store &s, const Args &args)
{
    // A code decides by itself, and a community_id sent with it is not looked at. It opens private
    // communities too, which is what invitations are for.
    if (const std::optional<QString> code = args.optionalText("code")) {
        Statement row = s.store.prepare("SELECT community_id FROM community_invites WHERE code = ?1 AND expires_us > ?2");
        row.bind(1, code->trimmed()).bind(2, nowUs());
        if (!row.next())
            badInput(QStringLiteral("This invite code is not valid or has expired."));
        const qint64 id = row.integer(0);
        addMembership(s, id, s.me());
        // Only this way of joining returns an id, as a caller with a code may not know which
        // community it leads to.
        return {{"id", idText(id)}};
    }
    const Community c = s.community(args);
    // A member of a private community passes and the insert then does nothing, so joining twice is
    // no error.
    if (c.isPrivate && s.myRole(c) == Role::None)
        forbidden("This community is private. Join it with an invite code.");
    addMembership(s, c.id, s.me());
    return OJson::object();
}

OJson leave(Store &s, const Args &args)
{
    const Community c = s.community(args);
    const Role role = s.myRole(c);
    // Otherwise the community would keep an owner_id whose holder had dropped out of its member
    // list and count.
    if (role == Role::Owner)
        forbidden("The owner cannot leave the community.");
    if (role == Role::None)
        badInput(QStringLiteral("You are not a member of this community."));
    s.store.prepare("DELETE FROM community_members WHERE community_id = ?1 AND user_id = ?2").bind(1, c.id).bind(2, s.me()).run();
    return OJson::object();
}

// Shared by creating and editing, so both keep the same rule: 1 to 80 code points on one line
// after trimming.
QString communityName(const Args &args)
{
    const QString name = limited(args.text("name").trimmed(), maxNameLength, "name", Lines::One);
    if (name.isEmpty())
        badInput(QStringLiteral("The name is empty."));
    return name;
}

OJson createCommunity(Store &s, const Args &args)
{
    const QString name = communityName(args);
    const QString description =
        limited(args.optionalText("description").value_or(QString()).trimmed(), maxDescriptionLength, "description", Lines::Many);
    const QString kind = args.optionalText("kind").value_or(QStringLiteral("group"));
    // Channels cannot be made through this operation; in this code they come from the seed
    // control, which takes any kind.
    if (kind != QLatin1String("group"))
        badInput(QStringLiteral("Only groups can be created."));
    // An absent, empty or blank address is stored as NULL. Anything else has to pass
    // checkedAvatar, and it is the trimmed form that is kept.
    std::optional<QString> avatar = args.optionalText("avatar_url");
    if (avatar && !avatar->trimmed().isEmpty())
        avatar = checkedAvatar(avatar->trimmed());
    else
        avatar.reset();
    const bool isPrivate = args.flag("is_private");
    qint64 id = 0;
    {
        Statement insert = s.store.prepare("INSERT INTO communities (kind, name, description, avatar_url, is_private, owner_id,"
                                           " created_us) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.bind(1, kind).bind(2, name).bind(3, description).bind(4, avatar).bind(5, isPrivate ? 1 : 0).bind(6, s.me());
        insert.bind(7, nowUs()).run();
        // Must be read before the membership row is inserted, because that insert changes the last
        // insert id.
        id = s.store.lastInsertId();
        // The owner gets a row as admin so that the member list and member_count include them.
        // Their rights do not depend on it, see roleOf.
        Statement member = s.store.prepare("INSERT INTO community_members (community_id, user_id, role, joined_us)"
                                           " VALUES (?1, ?2, 'admin', ?3)");
        member.bind(1, id).bind(2, s.me()).bind(3, nowUs()).run();
    }
    return {{"id", idText(id)}};
}

OJson editCommunity(Store &s, const Args &args)
{
    const Community c = s.community(args);
    if (!Store::manages(s.myRole(c)))
        forbidden("Only community admins can edit the community.");
    const QString name = communityName(args);
    // An absent description is stored as an empty one, unlike the avatar below, so a client that
    // edits just the name has to send the description along.
    const QString description =
        limited(args.optionalText("description").value_or(QString()).trimmed(), maxDescriptionLength, "description", Lines::Many);
    Statement update = s.store.prepare("UPDATE communities SET name = ?1, description = ?2 WHERE id = ?3");
    update.bind(1, name).bind(2, description).bind(3, c.id).run();
    // An empty avatar clears it; an absent one keeps it.
    if (args.value("avatar_url")) {
        // A JSON null counts as absent and keeps the picture; it takes an empty or blank text to
        // clear it.
        const QString avatar = args.text("avatar_url").trimmed();
        Statement set = s.store.prepare("UPDATE communities SET avatar_url = ?1 WHERE id = ?2");
        if (avatar.isEmpty())
            set.bindNull(1);
        else
            set.bind(1, checkedAvatar(avatar));
        set.bind(2, c.id).run();
    }
    return OJson::object();
}

OJson deleteCommunity(Store &s, const Args &args)
{
    const Community c = s.community(args);
    if (s.myRole(c) != Role::Owner)
        forbidden("Only the owner can delete the community.");
    {
        // The order matters for the first statement: reactions have no community of their own and
        // are found through the posts, so they must go before the posts do. The other rows carry
        // the community's id. Each statement takes that id as its one parameter, which lets the
        // loop bind them all alike.
        for (const char *sql : {"DELETE FROM post_reactions WHERE post_id IN (SELECT id FROM posts WHERE community_id = ?1)",
                                "DELETE FROM post_comments WHERE community_id = ?1",
                                "DELETE FROM post_reports WHERE community_id = ?1",
                                "DELETE FROM posts WHERE community_id = ?1",
                                "DELETE FROM community_members WHERE community_id = ?1",
                                "DELETE FROM community_invites WHERE community_id = ?1",
                                "DELETE FROM cards WHERE community_id = ?1",
                                "DELETE FROM communities WHERE id = ?1"})
            s.store.prepare(sql).bind(1, c.id).run();
    }
    return OJson::object();
}

OJson addMember(Store &s, const Args &args)
{
    const Community c = s.community(args);
    // Any member may add people, not just the owner and admins. The person becomes a plain member
    // at once and is not asked.
    if (s.myRole(c) == Role::None)
        forbidden("Join this community first.");
    const qint64 user = args.id("user_id");
    // A hidden person and an unknown id get the same answer, so the reply does not tell that a
    // hidden profile exists.
    if (!s.isVisible(user))
        badInput(QStringLiteral("This person does not exist."));
    addMembership(s, c.id, user);
    return OJson::object();
}

OJson uploadCard(Store &s, const Args &args)
{
    const Community c = s.community(args);
    if (!Store::manages(s.myRole(c)))
        forbidden("Only community admins can upload cards.");
    const QString text = args.text("png");
    // A first estimate from the text's length, as for avatars, so that an oversized card is not
    // decoded. Exactly 4,194,304 bytes are estimated at 4,194,306, which the 3 spare bytes let
    // through.
    if (text.size() / 4 * 3 > maxCardBytes + 3)
        badInput(QStringLiteral("The card is larger than %1 bytes.").arg(maxCardBytes));
    const std::optional<QByteArray> bytes = strictBase64(text.toLatin1());
    if (!bytes)
        badInput(QStringLiteral("The card is not valid Base64."));
    if (bytes->size() > maxCardBytes)
        badInput(QStringLiteral("The card is larger than %1 bytes.").arg(maxCardBytes));
    QImage image;
    // The signature alone would accept a broken file, so the image is decoded as well. The result
    // is thrown away: what gets stored and served are the bytes as sent.
    if (!isPng(*bytes) || !image.loadFromData(*bytes, "PNG"))
        badInput(QStringLiteral("The card must be a PNG image."));
    const QString id = Accounts::randomHex(16);
    Statement insert = s.store.prepare("INSERT INTO cards (id, community_id, user_id, bytes) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, id).bind(2, c.id).bind(3, s.me()).bindBlob(4, *bytes).run();
    // The client sends this value back as card_path when it makes the post that shows the card.
    return {{"path", id.toStdString()}};
}

// ---- people ----

OJson profileReply(Store &s, qint64 user)
{
    // Someone without a profile gets an empty object and no refusal, which is how social_me tells
    // the client that onboarding is still to be done.
    OJson data = OJson::object();
    OJson profile = s.userObject(user);
    if (!profile.is_null())
        data["profile"] = std::move(profile);
    return data;
}

OJson onboard(Store &s, const Args &args)
{
    const bool visible = args.flag("visible");
    const QString name = limited(args.text("name").trimmed(), maxNameLength, "name", Lines::One);
    if (name.isEmpty())
        badInput(QStringLiteral("The name is empty."));
    // A second call changes the name and visibility and leaves the handle, bio, picture, role and
    // creation time alone. On the first call those not named here take the defaults of the table.
    Statement upsert = s.store.prepare(
        "INSERT INTO community_profiles (user_id, name, is_visible, created_us) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (user_id) DO UPDATE SET name = excluded.name, is_visible = excluded.is_visible");
    upsert.bind(1, s.me()).bind(2, name).bind(3, visible ? 1 : 0).bind(4, nowUs()).run();
    return profileReply(s, s.me());
}

// Whose lists: the caller's, or those of another user when user_id is given (a hidden profile's
// lists are its own).
qint64 listOwner(Store &s, const Args &args)
{
    // Without a user_id the caller is meant. A null one counts as absent too.
    if (!args.has("user_id"))
        return s.me();
    const qint64 user = args.id("user_id");
    if (user != s.me() && !s.isVisible(user))
        badInput(QStringLiteral("This person does not exist."));
    return user;
}

// The statement passed in must use ?1 for the person, ?2 for the page size and ?3 for the offset,
// and select user ids in its first column.
OJson peopleList(Store &s, const char *sql, qint64 user, const Args &args)
{
    Statement rows = s.store.prepare(sql);
    rows.bind(1, user).bind(2, pageSize).bind(3, args.offset());
    return page(s.userRows(rows));
}

OJson friends(Store &s, const Args &args)
{
    // Joins each follow of the caller with the one that goes the other way, so people who do not
    // follow back drop out. They are sorted by the later of the two times, when the friendship
    // came about: followed at 100 and followed back at 250 sorts as 250.
    return peopleList(s,
                      "SELECT a.followee_id FROM follows a JOIN follows b ON b.follower_id = a.followee_id AND b.followee_id = a.follower_id"
                      " JOIN community_profiles p ON p.user_id = a.followee_id WHERE a.follower_id = ?1"
                      " ORDER BY max(a.created_us, b.created_us) DESC, a.followee_id DESC LIMIT ?2 OFFSET ?3",
                      s.me(), args);
}

OJson requests(Store &s, const Args &args)
{
    // Followers the caller does not follow back. Following one of them back moves that person from
    // this list to the friends, with no step to accept in between.
    return peopleList(s,
                      "SELECT f.follower_id FROM follows f JOIN community_profiles p ON p.user_id = f.follower_id"
                      " WHERE f.followee_id = ?1 AND NOT EXISTS (SELECT 1 FROM follows b WHERE b.follower_id = ?1"
                      " AND b.followee_id = f.follower_id) ORDER BY f.created_us DESC, f.follower_id DESC LIMIT ?2 OFFSET ?3",
                      s.me(), args);
}

OJson followers(Store &s, const Args &args)
{
    // All followers, friends and open requests alike. The join with the profiles leaves out people
    // without one before LIMIT counts, so pages stay full.
    return peopleList(s,
                      "SELECT f.follower_id FROM follows f JOIN community_profiles p ON p.user_id = f.follower_id"
                      " WHERE f.followee_id = ?1 ORDER BY f.created_us DESC, f.follower_id DESC LIMIT ?2 OFFSET ?3",
                      listOwner(s, args), args);
}

OJson following(Store &s, const Args &args)
{
    return peopleList(s,
                      "SELECT f.followee_id FROM follows f JOIN community_profiles p ON p.user_id = f.followee_id"
                      " WHERE f.follower_id = ?1 ORDER BY f.created_us DESC, f.followee_id DESC LIMIT ?2 OFFSET ?3",
                      listOwner(s, args), args);
}

QString likePattern(const QString &text)
{
    // Percent signs and underscores are wildcards in LIKE, so they are escaped to be found as
    // themselves, and so is the escape character. "50%_a" becomes "%50\%\_a%". An empty text
    // becomes "%%", which matches everything.
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

OJson search(Store &s, const Args &args)
{
    const QString text = limited(args.optionalText("search").value_or(QString()).trimmed(), maxNameLength, "search", Lines::One);
    // Searches the name and handle of visible profiles except the caller's own. Without a search
    // text it lists them all, newest profile first. The ESCAPE character has to be the one
    // likePattern puts in. SQLite's LIKE ignores case for ASCII letters only.
    Statement rows = s.store.prepare(
        "SELECT user_id FROM community_profiles WHERE is_visible = 1 AND user_id <> ?1"
        " AND (name LIKE ?2 ESCAPE '\\' OR handle LIKE ?2 ESCAPE '\\')"
        " ORDER BY created_us DESC, user_id DESC LIMIT ?3 OFFSET ?4");
    rows.bind(1, s.me()).bind(2, likePattern(text)).bind(3, pageSize).bind(4, args.offset());
    OJson items = s.userRows(rows);
    for (OJson &item : items) {
        const qint64 user = std::stoll(item["id"].get<std::string>());
        // True while the caller's follow is not returned. Once both follow each other it is false
        // again and isFriend is true.
        item["requestSent"] = s.follows(s.me(), user) && !s.follows(user, s.me());
    }
    return page(std::move(items));
}

qint64 followTarget(Store &s, const Args &args)
{
    const qint64 user = args.id("user_id");
    if (user == s.me())
        badInput(QStringLiteral("You cannot follow yourself."));
    // Asks for a profile of any kind and not a visible one, so that a person who has hidden their
    // profile since can still be unfollowed. follow adds its own test of visibility.
    if (!s.hasProfile(user))
        badInput(QStringLiteral("This person does not exist."));
    return user;
}

OJson follow(Store &s, const Args &args)
{
    // The lists of requests and followers leave out people without a profile, so a follow from
    // such a caller would not show up for the other person.
    if (!s.hasProfile(s.me()))
        forbidden("Set up your community profile first.");
    const qint64 user = followTarget(s, args);
    // A hidden person can be followed by someone they already follow. This lets the caller answer
    // a request that came from a hidden profile.
    if (!s.isVisible(user) && !s.follows(user, s.me()))
        badInput(QStringLiteral("This person does not exist."));
    // Following again keeps the first time, and with it the place in the lists.
    Statement insert = s.store.prepare("INSERT OR IGNORE INTO follows (follower_id, followee_id, created_us) VALUES (?1, ?2, ?3)");
    insert.bind(1, s.me()).bind(2, user).bind(3, nowUs()).run();
    return OJson::object();
}

OJson unfollow(Store &s, const Args &args)
{
    const qint64 user = followTarget(s, args);
    // Removes the caller's direction alone. If the other person still follows, the friendship
    // turns back into a request waiting for the caller.
    s.store.prepare("DELETE FROM follows WHERE follower_id = ?1 AND followee_id = ?2").bind(1, s.me()).bind(2, user).run();
    return OJson::object();
}

OJson profile(Store &s, const Args &args)
{
    const qint64 user = args.id("user_id");
    // A hidden profile opens for its owner and for friends. Everyone else gets the same answer as
    // for an id that does not exist.
    if (user != s.me() && !s.isVisible(user) && !s.areFriends(user, s.me()))
        badInput(QStringLiteral("This person does not exist."));
    OJson data = profileReply(s, user);
    // Needed for callers who ask for themselves before onboarding: they pass the test above
    // although there is no profile to show.
    if (!data.contains("profile"))
        badInput(QStringLiteral("This person does not exist."));
    return data;
}

// ---- group reading plans ----

struct Group
{
    qint64 id = 0;
    // The whole plan as it was sent when the group was started; later changes to the client's own
    // plan do not reach it.
    OJson plan;
    QString type;
    // Empty for a plan shared with friends, whose invitations are then the rows of group_members
    // alone.
    std::optional<qint64> communityId;
    qint64 creatorId = 0;
    qint64 createdUs = 0;
    // A copy of the plan's totalDays in a column of its own, so that marking a day does not depend
    // on reading it from the JSON.
    int totalDays = 0;
};

OJson checkedPlan(const OJson &plan)
{
    if (!plan.is_object())
        badInput(QStringLiteral("plan must be an object."));
    // Measured before the plan's parts are looked at, so a huge plan is turned away early.
    if (Json::dump(plan).size() > maxPlanBytes)
        badInput(QStringLiteral("The plan is larger than %1 bytes.").arg(maxPlanBytes));
    const std::optional<QString> id = Json::stringMember(plan, "id");
    const std::optional<QString> title = Json::stringMember(plan, "title");
    const std::optional<qint64> days = Json::intMember(plan, "totalDays");
    const OJson *dayList = Json::member(plan, "days");
    // The order of the tests matters: each value is used only after it is known to be there.
    // totalDays may be 1 to 3,660. The title is one line of plain text, since other people will
    // read it.
    if (!id || id->isEmpty() || !title || !Accounts::isPlainText(*title, Lines::One) || !days || *days < 1
        || *days > maxPlanDays || !dayList || !dayList->is_array())
        badInput(QStringLiteral("The plan is not valid."));
    // Every day needs a whole number as "day" and a list of readings, and each reading is one line
    // of plain text. One bad entry refuses the whole plan.
    for (const OJson &day : *dayList) {
        if (!day.is_object() || !Json::intMember(day, "day") || !Json::member(day, "readings") ||
            !Json::member(day, "readings")->is_array())
            badInput(QStringLiteral("The plan is not valid."));
        for (const OJson &reading : day["readings"])
            if (!reading.is_string() || !Accounts::isPlainText(Json::toQ(reading.get_ref<const std::string &>()), Lines::One))
                badInput(QStringLiteral("The plan is not valid."));
    }
    // Unlike a passage, the plan is kept whole: members that are not checked here are stored and
    // handed back to the group as they came.
    return plan;
}

std::optional<Group> findGroup(Store &s, qint64 id)
{
    Statement row = s.store.prepare("SELECT id, plan, type, community_id, creator_id, created_us, total_days FROM reading_groups"
                                    " WHERE id = ?1");
    row.bind(1, id);
    if (!row.next())
        return std::nullopt;
    // Filled by position in the order of Group's members. The community is left empty at first
    // because its column may be NULL. A stored plan that does not parse becomes an empty object.
    Group group{row.integer(0), Json::parse(row.text(1).toUtf8()).value_or(OJson::object()), row.text(2), std::nullopt,
                row.integer(4), row.integer(5), int(row.integer(6))};
    if (!row.isNull(3))
        group.communityId = row.integer(3);
    return group;
}

bool joinedGroup(Store &s, qint64 group, qint64 user)
{
    Statement row = s.store.prepare("SELECT joined FROM group_members WHERE group_id = ?1 AND user_id = ?2");
    row.bind(1, group).bind(2, user);
    // A row in group_members means invited; its joined flag tells whether the person has taken
    // part since. So no row and a row with 0 both give false.
    return row.next() && row.integer(0) != 0;
}

// Invited: a friend the creator chose, or a member of the group's community.
bool invitedToGroup(Store &s, const Group &group, qint64 user)
{
    // This row is enough by itself. Someone who joined a community's plan keeps access to it after
    // leaving the community, since joining gave them a row.
    Statement row = s.store.prepare("SELECT 1 FROM group_members WHERE group_id = ?1 AND user_id = ?2");
    row.bind(1, group.id).bind(2, user);
    if (row.next())
        return true;
    if (!group.communityId)
        return false;
    const std::optional<Community> c = s.findCommunity(*group.communityId);
    // Looked up anew each time, so people who join the community after the plan was started are
    // invited as well, and those who leave without having joined the plan are not.
    return c && s.roleOf(*c, user) != Role::None;
}

// The common entrance to the operations on one group: 400 when there is no such group, 403 when
// the caller is not invited.
Group invitedGroup(Store &s, const Args &args)
{
    const std::optional<Group> group = findGroup(s, args.id("group_id"));
    if (!group)
        badInput(QStringLiteral("This reading group does not exist."));
    if (!invitedToGroup(s, *group, s.me()))
        forbidden("You are not invited to this reading group.");
    return *group;
}

// The caller's own days in ascending order; the progress of others is not given out.
OJson completedDays(Store &s, qint64 group)
{
    OJson days = OJson::array();
    Statement rows = s.store.prepare("SELECT day FROM group_days WHERE group_id = ?1 AND user_id = ?2 ORDER BY day");
    rows.bind(1, group).bind(2, s.me());
    while (rows.next())
        days.push_back(rows.integer(0));
    return days;
}

OJson groupList(Store &s, const Args &args)
{
    // Says in SQL what invitedToGroup says in code, and the two must stay in step. The owner has a
    // clause of their own because roleOf also knows the owner without a membership row.
    Statement rows = s.store.prepare(
        "SELECT g.id FROM reading_groups g WHERE EXISTS (SELECT 1 FROM group_members m WHERE m.group_id = g.id AND m.user_id = ?1)"
        " OR (g.community_id IS NOT NULL AND (EXISTS (SELECT 1 FROM community_members c WHERE c.community_id = g.community_id"
        " AND c.user_id = ?1) OR EXISTS (SELECT 1 FROM communities o WHERE o.id = g.community_id AND o.owner_id = ?1)))"
        " ORDER BY g.created_us DESC, g.id DESC LIMIT ?2 OFFSET ?3");
    rows.bind(1, s.me()).bind(2, pageSize).bind(3, args.offset());
    OJson items = OJson::array();
    while (rows.next()) {
        const Group group = *findGroup(s, rows.integer(0));
        OJson names = OJson::array();
        // Names those who have joined, in the order they did; people who are invited but have not
        // joined are not shown.
        Statement joined = s.store.prepare("SELECT user_id FROM group_members WHERE group_id = ?1 AND joined = 1 ORDER BY joined_us, user_id");
        joined.bind(1, group.id);
        while (joined.next()) {
            const QString name = s.nameAndPicture(joined.integer(0)).first;
            names.push_back((name.isEmpty() ? QString::fromUtf8(defaultName) : name).toStdString());
        }
        // completedDays is a number here, while groupState sends the days themselves under
        // "completed". The id and title come out of the stored plan, with empty texts if it lacks
        // them.
        items.push_back({{"id", idText(group.id)},
                         {"planId", group.plan.value("id", std::string())},
                         {"planTitle", group.plan.value("title", std::string())},
                         {"creatorName", s.nameAndPicture(group.creatorId).first.toStdString()},
                         {"memberNames", names},
                         {"totalDays", group.totalDays},
                         {"completedDays", completedDays(s, group.id).size()},
                         {"type", group.type.toStdString()}});
    }
    return page(std::move(items));
}

OJson groupStart(Store &s, const Args &args)
{
    // A missing plan is passed on as JSON null, which checkedPlan refuses because it is not an
    // object.
    const OJson plan = checkedPlan(args.value("plan") ? *args.value("plan") : OJson());
    std::optional<qint64> communityId;
    QList<qint64> invited;
    // A community takes precedence; a list of friends sent with it is not read.
    if (args.has("community_id")) {
        const Community c = s.community(args);
        if (s.myRole(c) == Role::None)
            forbidden("Join this community first.");
        communityId = c.id;
    } else {
        const OJson *list = args.value("friends");
        if (!list || !list->is_array() || list->empty())
            badInput(QStringLiteral("Choose a community or friends for the plan."));
        for (const OJson &entry : *list) {
            // Wraps the entry in a small object so that it is read under the same rules as any
            // other id. The object is a temporary that lasts to the end of this statement, which
            // is as long as Args needs it.
            const qint64 friendId = Args(OJson{{"id", entry}}).id("id");
            // One person who is not a friend refuses the whole plan. Friendship is asked for at
            // this moment only; ending it later leaves the invitation in place.
            if (!s.areFriends(s.me(), friendId))
                forbidden("A reading plan can be shared with friends only.");
            // A friend named twice is invited once.
            if (!invited.contains(friendId))
                invited.append(friendId);
        }
    }
    qint64 id = 0;
    {
        Statement insert = s.store.prepare("INSERT INTO reading_groups (plan, type, community_id, creator_id, created_us, total_days)"
                                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, QString::fromUtf8(Json::dump(plan))).bind(2, communityId ? "community" : "friends");
        if (communityId)
            insert.bind(3, *communityId);
        else
            insert.bindNull(3);
        insert.bind(4, s.me()).bind(5, nowUs()).bind(6, Json::intMember(plan, "totalDays").value_or(0)).run();
        // Read before the member rows are inserted, which would change the last insert id.
        id = s.store.lastInsertId();
        Statement member = s.store.prepare("INSERT OR IGNORE INTO group_members (group_id, user_id, joined, joined_us) VALUES (?1, ?2, ?3, ?4)");
        // The creator takes part from the start, with joined set to 1, also in a community's plan.
        member.bind(1, id).bind(2, s.me()).bind(3, 1).bind(4, nowUs()).run();
        for (const qint64 friendId : invited) {
            // The prepared statement is used again for each friend, so it is reset before new
            // values are bound to it.
            member.reset();
            // Stored as invited and not yet joined. The time is a placeholder in that state:
            // groupJoin replaces it.
            member.bind(1, id).bind(2, friendId).bind(3, 0).bind(4, nowUs()).run();
        }
    }
    return {{"id", idText(id)}};
}

// The same reply for looking at a group and for joining it. The start date is when the group was
// made, the same for all, however late someone joins.
OJson groupState(Store &s, const Group &group)
{
    return {{"plan", group.plan},
            {"completed", completedDays(s, group.id)},
            {"joined", joinedGroup(s, group.id, s.me())},
            {"start_date", isoTime(group.createdUs)}};
}

OJson groupDetail(Store &s, const Args &args)
{
    // An invitation is enough to see the plan; joining is needed just for marking days.
    return groupState(s, invitedGroup(s, args));
}

OJson groupJoin(Store &s, const Args &args)
{
    const Group group = invitedGroup(s, args);
    // A friend's row exists already and is switched to joined, while a community member gets a
    // first row here. Joining again renews the time and leaves the marked days alone.
    Statement upsert = s.store.prepare("INSERT INTO group_members (group_id, user_id, joined, joined_us) VALUES (?1, ?2, 1, ?3)"
                                       " ON CONFLICT (group_id, user_id) DO UPDATE SET joined = 1, joined_us = excluded.joined_us");
    upsert.bind(1, group.id).bind(2, s.me()).bind(3, nowUs()).run();
    return groupState(s, group);
}

OJson groupComplete(Store &s, const Args &args)
{
    const Group group = invitedGroup(s, args);
    if (!joinedGroup(s, group.id, s.me()))
        forbidden("Join this reading plan first.");
    const qint64 day = args.integer("day");
    // With a plan of 30 days, 1 to 30 pass, and 0 and 31 are refused.
    if (day < 1 || day > group.totalDays)
        badInput(QStringLiteral("day must be between 1 and %1.").arg(group.totalDays));
    // Both statements take the same three values in the same order, so one chain of binds serves
    // either. Marking a day twice, or clearing one that was not marked, changes nothing and
    // succeeds.
    const char *sql = args.flag("complete") ? "INSERT OR IGNORE INTO group_days (group_id, user_id, day) VALUES (?1, ?2, ?3)"
                                            : "DELETE FROM group_days WHERE group_id = ?1 AND user_id = ?2 AND day = ?3";
    s.store.prepare(sql).bind(1, group.id).bind(2, s.me()).bind(3, day).run();
    return OJson::object();
}

// ---- the action ----

using Operation = OJson (*)(Store &, const Args &);

// One line of the table of operations: the name a client sends as "op" and the function that
// answers it.
struct OperationEntry
{
    const char *name;
    Operation run;
};

// A new operation needs its entry here. The function itself must check the caller's role, as
// handle checks no more than that someone is signed in.
const OperationEntry operations[] = {
    {"list", listCommunities},
    {"feed", feed},
    {"post", createPost},
    {"react", react},
    {"report", report},
    {"block", block},
    {"delete_post", deletePost},
    {"comments", comments},
    {"comment", addComment},
    {"edit_comment", editComment},
    {"delete_comment", deleteComment},
    {"members", members},
    {"set_member_role", setMemberRole},
    {"invite", invite},
    {"join", join},
    {"leave", leave},
    {"create", createCommunity},
    {"edit_community", editCommunity},
    {"delete_community", deleteCommunity},
    {"add_member", addMember},
    {"card_upload", uploadCard},
    {"social_me", [](Store &s, const Args &) { return profileReply(s, s.me()); }},
    {"social_onboard", onboard},
    {"social_friends", friends},
    {"social_requests", requests},
    {"social_followers", followers},
    {"social_following", following},
    {"social_search", search},
    {"social_follow", follow},
    {"social_unfollow", unfollow},
    {"social_profile", profile},
    {"group_list", groupList},
    {"group_start", groupStart},
    {"group_detail", groupDetail},
    {"group_join", groupJoin},
    {"group_complete", groupComplete},
};

Response handle(ServerContext &server, const Request &request)
{
    // The form of the request is checked before the session, so a body that cannot be read or an
    // unknown operation gives 400 whether or not the caller is signed in.
    const std::optional<OJson> body = request.json();
    const std::optional<QString> op = body && body->is_object() ? Json::stringMember(*body, "op") : std::nullopt;
    if (!op)
        return Response::error(400, QStringLiteral("The request is not valid."));
    // Static because Args refers to its object and does not own it. It stands in when args is
    // absent or null.
    static const OJson noArgs = OJson::object();
    const OJson *args = Json::member(*body, "args");
    if (args && !args->is_object() && !args->is_null())
        return Response::error(400, QStringLiteral("args must be an object."));
    const OperationEntry *entry = nullptr;
    for (const OperationEntry &candidate : operations)
        if (*op == QLatin1String(candidate.name))
            entry = &candidate;
    if (!entry)
        return Response::error(400, QStringLiteral("Unknown operation."));
    // Looked up for each request. Without a live session the caller is empty and the operation
    // runs for a guest, if it is one of those allowed below.
    Store store(server, Accounts::fromBearer(server.store, request));
    // Functions opened to guests here must not call me without testing caller first, as
    // listCommunities and feed do.
    const bool guestOp = *op == QLatin1String("list") || *op == QLatin1String("feed");
    if (!store.caller && !guestOp)
        return Response::error(401, QStringLiteral("Sign in to use communities."));
    try {
        OJson data;
        // All of an operation's statements run in this one transaction, so the functions open none
        // of their own. A refusal is thrown out through it to the handler below. Operations return
        // just their data, and the envelope around it is added here.
        server.store.transaction([&] { data = entry->run(store, Args(args && args->is_object() ? *args : noArgs)); });
        return Response::json(200, {{"ok", true}, {"data", std::move(data)}});
    } catch (const Refusal &refusal) {
        return Response::error(refusal.status, refusal.text);
    }
}

Response card(ServerStore &store, const Request &request)
{
    // The last part of the path is the card's id, as cardUrl appended it.
    const QString id = request.path.section(QLatin1Char('/'), -1);
    Statement row = store.prepare("SELECT bytes FROM cards WHERE id = ?1");
    row.bind(1, id);
    // This route is not part of the community action and answers 404 for a card it does not have.
    if (id.isEmpty() || !row.next())
        return Response::error(404, QStringLiteral("not found"));
    Response response;
    response.body = row.blob(0);
    // The type can be stated outright since uploadCard accepts PNG images only; nosniff keeps a
    // browser from guessing another.
    response.headers = {{"Content-Type", "image/png"}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-cache"}};
    return response;
}

// ---- controls ----

qint64 seedUser(ServerStore &store, const OJson &email)
{
    // The account must exist before the seed is sent, since seeding does not create any. The
    // message names the address, or "?" when what was sent is not a text.
    const std::optional<QString> text = Json::stringOf(email);
    const std::optional<Account> account = text ? Accounts::byEmail(store, *text) : std::nullopt;
    if (!account)
        badInput(QStringLiteral("no account for %1").arg(text.value_or(QStringLiteral("?"))));
    return account->id;
}

// {"profiles": [{email, name, handle?, bio?, avatarUrl?, role?, visible? (true), teacher?}],
//  "communities": [{owner (e-mail), name, kind? ("group"), description?, avatar_url?, private?}],
//  "members": [{community (index into communities of this seed, or "id"), email, role? ("member")}],
//  "posts": [{community, email, body, category?, pinned?, approved? (true), passage?}],
//  "comments": [{post (index into posts of this seed), email, body}],
//  "follows": [{from, to}] (e-mails)}
Response seed(ServerContext &server, const Request &request)
{
    const std::optional<OJson> body = request.json();
    if (!body || !body->is_object())
        return Response::error(400, QStringLiteral("seed needs a JSON object"));
    ServerStore &store = server.store;
    // The new ids, each list in the order of the seed's own, so that entry 0 belongs to the first
    // community sent.
    OJson ids = {{"communities", OJson::array()}, {"posts", OJson::array()}, {"comments", OJson::array()}};
    // A number is an index into the rows made by this seed, a text is the id of a row. With the
    // list ["7", "9"], 1 leads to 9 and "7" to 7. A number outside the list is refused.
    auto refer = [](const OJson &list, const OJson &ref) -> qint64 {
        if (ref.is_number_integer() && ref.get<qint64>() >= 0 && size_t(ref.get<qint64>()) < list.size())
            return std::stoll(list[ref.get<size_t>()].get<std::string>());
        if (ref.is_string())
            return ref.get<std::string>().empty() ? 0 : std::stoll(ref.get<std::string>());
        badInput(QStringLiteral("a reference is not valid"));
    };
    // Lives as long as the lambda below, which returns a reference to it for lists that are not in
    // the seed.
    const OJson empty = OJson::array();
    auto listOf = [&](const char *key) -> const OJson & { return body->contains(key) ? (*body)[key] : empty; };
    try {
        // The lists are worked through in the order of their dependence: members and posts refer
        // to communities, and comments refer to posts. Apart from passages, the texts, categories
        // and avatars go in without the limits and checks of the operations, so a test can set up
        // rows a client could not send.
        store.transaction([&] {
            for (const OJson &p : listOf("profiles")) {
                // A profile seeded again is replaced as a whole: members left out go back to their
                // defaults and do not keep the earlier value. Here visible is true when absent,
                // the opposite of onboarding.
                Statement insert = store.prepare(
                    "INSERT OR REPLACE INTO community_profiles (user_id, name, handle, bio, avatar_url, role, is_visible, is_teacher,"
                    " created_us) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
                insert.bind(1, seedUser(store, p.value("email", OJson()))).bind(2, p.value("name", std::string()).c_str());
                insert.bind(3, p.value("handle", std::string()).c_str()).bind(4, p.value("bio", std::string()).c_str());
                insert.bind(5, p.value("avatarUrl", std::string()).c_str()).bind(6, p.value("role", std::string("member")).c_str());
                insert.bind(7, p.value("visible", true) ? 1 : 0).bind(8, p.value("teacher", false) ? 1 : 0).bind(9, nowUs()).run();
            }
            for (const OJson &c : listOf("communities")) {
                Statement insert = store.prepare("INSERT INTO communities (kind, name, description, avatar_url, is_private, owner_id,"
                                                 " created_us) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
                const qint64 owner = seedUser(store, c.value("owner", OJson()));
                insert.bind(1, c.value("kind", std::string("group")).c_str()).bind(2, c.value("name", std::string()).c_str());
                insert.bind(3, c.value("description", std::string()).c_str());
                if (c.contains("avatar_url") && c["avatar_url"].is_string())
                    insert.bind(4, c["avatar_url"].get<std::string>().c_str());
                else
                    insert.bindNull(4);
                insert.bind(5, c.value("private", false) ? 1 : 0).bind(6, owner).bind(7, nowUs()).run();
                const qint64 id = store.lastInsertId();
                ids["communities"].push_back(idText(id));
                // The owner gets an admin's row, as in createCommunity, so that member lists and
                // counts include them.
                store.prepare("INSERT INTO community_members (community_id, user_id, role, joined_us) VALUES (?1, ?2, 'admin', ?3)")
                    .bind(1, id).bind(2, owner).bind(3, nowUs()).run();
            }
            for (const OJson &m : listOf("members")) {
                // Replaces an existing membership, so a seed can change a role, where
                // addMembership would keep the old one.
                Statement insert = store.prepare("INSERT OR REPLACE INTO community_members (community_id, user_id, role, joined_us)"
                                                 " VALUES (?1, ?2, ?3, ?4)");
                insert.bind(1, refer(ids["communities"], m.value("community", OJson())))
                    .bind(2, seedUser(store, m.value("email", OJson())))
                    .bind(3, m.value("role", std::string("member")).c_str()).bind(4, nowUs()).run();
            }
            for (const OJson &p : listOf("posts")) {
                Statement insert = store.prepare("INSERT INTO posts (community_id, author_id, body, passage, card_id, category,"
                                                 " is_pinned, is_approved, created_us) VALUES (?1, ?2, ?3, ?4, '', ?5, ?6, ?7, ?8)");
                insert.bind(1, refer(ids["communities"], p.value("community", OJson())))
                    .bind(2, seedUser(store, p.value("email", OJson()))).bind(3, p.value("body", std::string()).c_str());
                if (p.contains("passage"))
                    insert.bind(4, QString::fromUtf8(Json::dump(checkedPassage(p["passage"]))));
                else
                    insert.bindNull(4);
                insert.bind(5, p.value("category", std::string("general")).c_str()).bind(6, p.value("pinned", false) ? 1 : 0);
                // Posts are approved unless the seed says otherwise; "approved": false makes one
                // that waits, whatever role its author has.
                insert.bind(7, p.value("approved", true) ? 1 : 0).bind(8, nowUs()).run();
                ids["posts"].push_back(idText(store.lastInsertId()));
            }
            for (const OJson &m : listOf("comments")) {
                const qint64 postId = refer(ids["posts"], m.value("post", OJson()));
                // Selects from the post so that the comment gets the post's own community and the
                // seed need not name it.
                Statement insert = store.prepare("INSERT INTO post_comments (post_id, community_id, author_id, body, created_us)"
                                                 " SELECT id, community_id, ?2, ?3, ?4 FROM posts WHERE id = ?1");
                insert.bind(1, postId).bind(2, seedUser(store, m.value("email", OJson())))
                    .bind(3, m.value("body", std::string()).c_str()).bind(4, nowUs()).run();
                ids["comments"].push_back(idText(store.lastInsertId()));
            }
            for (const OJson &f : listOf("follows")) {
                // One direction for each entry. Friends need two entries, from A to B and from B
                // to A; a single one makes a request.
                store.prepare("INSERT OR IGNORE INTO follows (follower_id, followee_id, created_us) VALUES (?1, ?2, ?3)")
                    .bind(1, seedUser(store, f.value("from", OJson()))).bind(2, seedUser(store, f.value("to", OJson())))
                    .bind(3, nowUs()).run();
            }
        });
    } catch (const Refusal &refusal) {
        return Response::error(400, refusal.text);
    }
    return Response::json(200, {{"ok", true}, {"ids", ids}});
}

Response approve(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = request.json();
    const std::optional<QString> id = body && body->is_object() ? Json::textMember(*body, "post_id") : std::nullopt;
    if (!id)
        return Response::error(400, QStringLiteral("approve needs post_id"));
    store.prepare("UPDATE posts SET is_approved = 1 WHERE id = ?1").bind(1, id->toLongLong()).run();
    // SQLite counts the rows the condition matched, even if their value was the same before.
    // Approving a post twice therefore succeeds, and 0 means there is no such post.
    if (store.changes() == 0)
        return Response::error(400, QStringLiteral("no such post"));
    return Response::json(200, {{"ok", true}});
}

Response reports(ServerStore &store)
{
    OJson list = OJson::array();
    Statement rows = store.prepare("SELECT post_id, community_id, user_id, reason FROM post_reports ORDER BY id");
    while (rows.next()) {
        // The report holds the person's id; the address is looked up here and is empty when the
        // account no longer exists.
        const std::optional<Account> reporter = Accounts::byId(store, rows.integer(2));
        list.push_back({{"post_id", idText(rows.integer(0))},
                        {"community_id", idText(rows.integer(1))},
                        {"reporter", reporter ? reporter->email.toStdString() : std::string()},
                        {"reason", rows.text(3).toStdString()}});
    }
    return Response::json(200, {{"ok", true}, {"reports", list}});
}

Response pending(ServerStore &store)
{
    OJson list = OJson::array();
    // The waiting posts of all communities, lowest id first.
    Statement rows = store.prepare("SELECT id, community_id, body FROM posts WHERE is_approved = 0 ORDER BY id");
    while (rows.next())
        list.push_back({{"id", idText(rows.integer(0))},
                        {"community_id", idText(rows.integer(1))},
                        {"body", rows.text(2).toStdString()}});
    return Response::json(200, {{"ok", true}, {"posts", list}});
}

// The tables a reset empties. A table added to the schema below must be listed here as well, or
// its rows outlive a reset.
const QStringList tables = {
    QStringLiteral("community_profiles"), QStringLiteral("communities"),  QStringLiteral("community_members"),
    QStringLiteral("community_invites"),  QStringLiteral("posts"),        QStringLiteral("post_reactions"),
    QStringLiteral("post_comments"),      QStringLiteral("post_reports"), QStringLiteral("blocks"),
    QStringLiteral("cards"),              QStringLiteral("follows"),      QStringLiteral("reading_groups"),
    QStringLiteral("group_members"),      QStringLiteral("group_days")};

// Constructing this object hands over the function that prepares the tables and routes.
const EndpointArea communityArea("community", [](ServerContext &server) {
    ServerStore &store = server.store;
    // The accounts' tables come first, as operations here look up callers, names and e-mail
    // addresses in them.
    Accounts::ensureSchema(store);
    // Several statements rest on the composite keys: memberships, reactions, blocks, follows,
    // group members and days are inserted with OR IGNORE or ON CONFLICT and need the key to notice
    // a duplicate. There are no foreign keys, so deletions clear dependent rows themselves. IF NOT
    // EXISTS leaves a table that is already there unchanged, even when its definition here
    // differs.
    store.ensureSchema(
        QStringLiteral("community"),
        {QStringLiteral("CREATE TABLE IF NOT EXISTS community_profiles (user_id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                        " handle TEXT NOT NULL DEFAULT '', bio TEXT NOT NULL DEFAULT '', avatar_url TEXT NOT NULL DEFAULT '',"
                        " role TEXT NOT NULL DEFAULT 'member', is_visible INTEGER NOT NULL, is_teacher INTEGER NOT NULL DEFAULT 0,"
                        " created_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS communities (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, name TEXT NOT NULL,"
                        " description TEXT NOT NULL, avatar_url TEXT, is_private INTEGER NOT NULL, owner_id INTEGER NOT NULL,"
                        " created_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS community_members (community_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " role TEXT NOT NULL, joined_us INTEGER NOT NULL, PRIMARY KEY (community_id, user_id))"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS community_invites (code TEXT PRIMARY KEY, community_id INTEGER NOT NULL,"
                        " expires_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY, community_id INTEGER NOT NULL,"
                        " author_id INTEGER NOT NULL, body TEXT NOT NULL, passage TEXT, card_id TEXT NOT NULL DEFAULT '',"
                        " category TEXT NOT NULL, is_pinned INTEGER NOT NULL, is_approved INTEGER NOT NULL,"
                        " created_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS posts_feed ON posts (community_id, is_approved, created_us)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS post_reactions (post_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " kind TEXT NOT NULL, PRIMARY KEY (post_id, user_id))"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS post_comments (id INTEGER PRIMARY KEY, post_id INTEGER NOT NULL,"
                        " community_id INTEGER NOT NULL, author_id INTEGER NOT NULL, body TEXT NOT NULL,"
                        " created_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS post_comments_post ON post_comments (post_id, created_us)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS post_reports (id INTEGER PRIMARY KEY, post_id INTEGER NOT NULL,"
                        " community_id INTEGER NOT NULL, user_id INTEGER NOT NULL, reason TEXT NOT NULL,"
                        " created_us INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS blocks (user_id INTEGER NOT NULL, blocked_id INTEGER NOT NULL,"
                        " PRIMARY KEY (user_id, blocked_id))"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS cards (id TEXT PRIMARY KEY, community_id INTEGER NOT NULL,"
                        " user_id INTEGER NOT NULL, bytes BLOB NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS follows (follower_id INTEGER NOT NULL, followee_id INTEGER NOT NULL,"
                        " created_us INTEGER NOT NULL, PRIMARY KEY (follower_id, followee_id))"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS follows_followee ON follows (followee_id)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS reading_groups (id INTEGER PRIMARY KEY, plan TEXT NOT NULL, type TEXT NOT NULL,"
                        " community_id INTEGER, creator_id INTEGER NOT NULL, created_us INTEGER NOT NULL,"
                        " total_days INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS group_members (group_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " joined INTEGER NOT NULL, joined_us INTEGER NOT NULL, PRIMARY KEY (group_id, user_id))"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS group_days (group_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                        " day INTEGER NOT NULL, PRIMARY KEY (group_id, user_id, day))")});

    // The handlers keep references to the server or its store, which must therefore outlive the
    // routes.
    server.api.add("POST", QStringLiteral("/biblesync/sync.php?action=community"),
                   [&server](const Request &r) { return handle(server, r); });
    server.api.add("GET", QStringLiteral("/biblesync/card/*"), [&store](const Request &r) { return card(store, r); });

    // These go to the control interface and not to the API; none of them asks for a session.
    server.control.add("POST", QStringLiteral("/control/community/seed"), [&server](const Request &r) { return seed(server, r); });
    server.control.add("POST", QStringLiteral("/control/community/approve"),
                       [&store](const Request &r) { return approve(store, r); });
    server.control.add("GET", QStringLiteral("/control/community/reports"), [&store](const Request &) { return reports(store); });
    server.control.add("GET", QStringLiteral("/control/community/pending"), [&store](const Request &) { return pending(store); });

    // Deletes the rows and keeps the tables, so the server can go on without creating the schema
    // again. The names are joined into the SQL because a table name cannot be a bound parameter;
    // they come from the constant list above.
    server.onReset([&store] {
        for (const QString &table : tables)
            store.prepare(("DELETE FROM " + table.toStdString()).c_str()).run();
    });
});

} // namespace
} // namespace community_server
