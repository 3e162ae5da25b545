// The account actions of the account script, "/biblesync/sync.php?action=<name>":
//   POST login_password {email, password}            -> {ok, token, user}; 401 on a wrong e-mail or password
//   POST register_password {email, password, name?}  -> {ok, token, user}; 400 on bad input, 409 when taken
//   POST request_password_reset {email}              -> {ok}, whether or not the account exists
//   POST google_oauth_start                          -> {ok, flowId, authUrl}
//   GET  google_oauth_poll&flow_id=<id>              -> {ok, status: "pending" | "complete" (token, user) | "expired"}
//   GET  me (bearer)                                 -> {ok, user}; 401 without a live session
//   POST update_profile (bearer) {name, photo?}      -> {ok, user}; 400 bad name or photo, 413 photo too large
// user = {email, name, picture}, null where there is none.
//
// The Google flow: authUrl leads to GET /biblesync/google_oauth_approve?flow_id=<id> on this server,
// the stand-in of the provider's consent page; visiting it (optionally with &email=&name= to choose
// the Google identity) approves the flow. The next poll completes it once, with a new session; after
// that, or 10 minutes after the start, the flow is expired. Profile photos are served under
// GET /biblesync/avatar/<id>.
//
// Controls (control port):
//   POST /control/account/seed {email, password?, name?, picture?} -> {ok, userId}   creates or updates
//   POST /control/account/session {email}                         -> {ok, token}    a new session
//   GET  /control/account/resets                                  -> {ok, resets: [{email, known}]}
// Failures, delays and other statuses for the next call of an action are faults (/control/fault) on
// a path such as "/biblesync/sync.php?action=me".

#include "accounts/Accounts.h"
#include "core/ServerContext.h"

#include <QDateTime>

namespace {

constexpr qint64 flowLifetimeMs = 10 * 60 * 1000;
constexpr qsizetype maxPhotoBytes = 2097152;
constexpr qsizetype maxNameLength = 80;
const QString defaultGoogleEmail = QStringLiteral("google.reader@example.com");
const QString defaultGoogleName = QStringLiteral("Google Reader");

QString actionPath(const char *action)
{
    return QStringLiteral("/biblesync/sync.php?action=") + QLatin1String(action);
}

std::optional<QString> stringMember(const OJson &body, const char *key)
{
    if (!body.is_object() || !body.contains(key) || !body[key].is_string())
        return std::nullopt;
    return QString::fromStdString(body[key].get<std::string>());
}

std::optional<OJson> objectBody(const Request &request)
{
    std::optional<OJson> body = request.json();
    if (!body || !body->is_object())
        return std::nullopt;
    return body;
}

// A sign-in reply: the members given, then a new session's token and the user.
Response signedIn(ServerStore &store, const Account &account, OJson reply = {{"ok", true}})
{
    reply["token"] = Accounts::startSession(store, account.id).toStdString();
    reply["user"] = account.toJson();
    return Response::json(200, reply);
}

Response badRequest()
{
    return Response::error(400, QStringLiteral("The request is not valid."));
}

Response html(int status, const QString &title, const QString &message)
{
    Response response;
    response.status = status;
    response.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                   "<body style=\"font-family:sans-serif;margin:3em\"><h1>%1</h1><p>%2</p></body></html>")
                        .arg(title.toHtmlEscaped(), message.toHtmlEscaped())
                        .toUtf8();
    response.headers.emplaceBack("Content-Type", "text/html; charset=utf-8");
    return response;
}

bool isHexId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar c : id)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// The image type of the bytes, by their signature: PNG and JPEG only.
QByteArray imageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    return {};
}

Response login(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    const auto password = body ? stringMember(*body, "password") : std::nullopt;
    if (!email || !password)
        return badRequest();
    const std::optional<Account> account = Accounts::verifyPassword(store, *email, *password);
    if (!account)
        return Response::error(401, QStringLiteral("Incorrect email or password."));
    return signedIn(store, *account);
}

Response registerAccount(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    const auto password = body ? stringMember(*body, "password") : std::nullopt;
    if (!email || !password || (body->contains("name") && !stringMember(*body, "name")))
        return badRequest();
    const QString trimmedEmail = email->trimmed();
    const QString name = stringMember(*body, "name").value_or(QString()).trimmed();
    if (!Accounts::isPlausibleEmail(trimmedEmail))
        return Response::error(400, QStringLiteral("Enter a valid email address."));
    if (password->size() < 8)
        return Response::error(400, QStringLiteral("Use at least 8 characters."));
    if (name.size() > maxNameLength)
        return Response::error(400, QStringLiteral("Use a name of at most 80 characters."));
    if (Accounts::byEmail(store, trimmedEmail))
        return Response::error(409, QStringLiteral("An account with this email already exists. Sign in instead."));
    return signedIn(store, Accounts::create(store, trimmedEmail, *password, name));
}

Response requestReset(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    if (!email || !Accounts::isPlausibleEmail(email->trimmed()))
        return Response::error(400, QStringLiteral("Enter a valid email address."));
    // The reply is the same whether or not the account exists, so it tells nobody which e-mails have one.
    Statement insert = store.prepare("INSERT INTO password_resets (email, known, requested_ms) VALUES (?1, ?2, ?3)");
    insert.bind(1, email->trimmed()).bind(2, Accounts::byEmail(store, *email) ? 1 : 0);
    insert.bind(3, QDateTime::currentMSecsSinceEpoch()).run();
    return Response::json(200, {{"ok", true}});
}

Response startGoogleFlow(ServerContext &server)
{
    const QString flowId = Accounts::randomHex(16);
    Statement insert = server.store.prepare(
        "INSERT INTO google_flows (id, status, user_id, expires_ms) VALUES (?1, 'pending', NULL, ?2)");
    insert.bind(1, flowId).bind(2, QDateTime::currentMSecsSinceEpoch() + flowLifetimeMs).run();
    const QString authUrl = server.baseUrl + QStringLiteral("/biblesync/google_oauth_approve?flow_id=") + flowId;
    return Response::json(200, {{"ok", true}, {"flowId", flowId.toStdString()}, {"authUrl", authUrl.toStdString()}});
}

// A live flow's status and approved user, after dropping it when its time is up.
std::optional<std::pair<QString, qint64>> liveFlow(ServerStore &store, const QString &flowId)
{
    store.prepare("DELETE FROM google_flows WHERE expires_ms <= ?1").bind(1, QDateTime::currentMSecsSinceEpoch()).run();
    Statement row = store.prepare("SELECT status, user_id FROM google_flows WHERE id = ?1");
    row.bind(1, flowId);
    if (!row.next())
        return std::nullopt;
    return std::make_pair(row.text(0), row.isNull(1) ? qint64(0) : row.integer(1));
}

Response approveGoogleFlow(ServerStore &store, const Request &request)
{
    const QString flowId = request.queryValue(QStringLiteral("flow_id"));
    const auto flow = liveFlow(store, flowId);
    if (!flow || flow->first != QLatin1String("pending"))
        return html(404, QStringLiteral("Link expired"),
                    QStringLiteral("This sign-in link has expired. Start Google sign-in again in Veltrane."));
    QString email = request.queryValue(QStringLiteral("email")).trimmed();
    QString name = request.queryValue(QStringLiteral("name")).trimmed();
    if (email.isEmpty()) {
        email = defaultGoogleEmail;
        name = name.isEmpty() ? defaultGoogleName : name;
    }
    if (!Accounts::isPlausibleEmail(email))
        return html(400, QStringLiteral("Sign-in failed"), QStringLiteral("That is not a valid email address."));
    std::optional<Account> account = Accounts::byEmail(store, email);
    if (!account)
        account = Accounts::create(store, email, QString(), name.left(maxNameLength));
    Statement update = store.prepare("UPDATE google_flows SET status = 'approved', user_id = ?1 WHERE id = ?2");
    update.bind(1, account->id).bind(2, flowId).run();
    return html(200, QStringLiteral("Signed in with Google"),
                QStringLiteral("You are signed in as %1. You can close this window and return to Veltrane.").arg(email));
}

Response pollGoogleFlow(ServerStore &store, const Request &request)
{
    const QString flowId = request.queryValue(QStringLiteral("flow_id"));
    if (flowId.isEmpty())
        return badRequest();
    const auto flow = liveFlow(store, flowId);
    if (!flow)
        return Response::json(200, {{"ok", true}, {"status", "expired"}});
    if (flow->first != QLatin1String("approved"))
        return Response::json(200, {{"ok", true}, {"status", "pending"}});
    store.prepare("DELETE FROM google_flows WHERE id = ?1").bind(1, flowId).run(); // completes once
    const std::optional<Account> account = Accounts::byId(store, flow->second);
    if (!account)
        return Response::json(200, {{"ok", true}, {"status", "error"}, {"error", "The Google account is gone."}});
    return signedIn(store, *account, {{"ok", true}, {"status", "complete"}});
}

Response notSignedIn()
{
    return Response::error(401, QStringLiteral("Please sign in again."));
}

Response me(ServerStore &store, const Request &request)
{
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    if (!account)
        return notSignedIn();
    return Response::json(200, {{"ok", true}, {"user", account->toJson()}});
}

Response updateProfile(ServerContext &server, const Request &request)
{
    ServerStore &store = server.store;
    const std::optional<Account> account = Accounts::fromBearer(store, request);
    if (!account)
        return notSignedIn();
    const std::optional<OJson> body = objectBody(request);
    const auto name = body ? stringMember(*body, "name") : std::nullopt;
    if (!name || name->trimmed().isEmpty() || name->trimmed().size() > maxNameLength)
        return Response::error(400, QStringLiteral("Enter a name of at most 80 characters."));

    QString picture = account->picture;
    if (body->contains("photo")) {
        const auto photo = stringMember(*body, "photo");
        const auto decoded = photo ? QByteArray::fromBase64Encoding(photo->toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                                   : QByteArray::FromBase64Result{};
        if (!photo || !decoded || decoded.decoded.isEmpty())
            return Response::error(400, QStringLiteral("The photo is not valid."));
        if (decoded.decoded.size() > maxPhotoBytes)
            return Response::error(413, QStringLiteral("The photo is larger than 2 MB."));
        const QByteArray type = imageType(decoded.decoded);
        if (type.isEmpty())
            return Response::error(400, QStringLiteral("Use a JPG or PNG photo."));
        const QString photoId = Accounts::randomHex(16);
        store.transaction([&] {
            store.prepare("DELETE FROM avatars WHERE user_id = ?1").bind(1, account->id).run();
            Statement insert = store.prepare("INSERT INTO avatars (id, user_id, content_type, bytes) VALUES (?1, ?2, ?3, ?4)");
            insert.bind(1, photoId).bind(2, account->id).bind(3, QString::fromLatin1(type)).bindBlob(4, decoded.decoded);
            insert.run();
        });
        picture = server.baseUrl + QStringLiteral("/biblesync/avatar/") + photoId;
        Accounts::setPicture(store, account->id, picture);
    }
    Accounts::setName(store, account->id, name->trimmed());
    return Response::json(200, {{"ok", true}, {"user", Accounts::byId(store, account->id)->toJson()}});
}

Response avatar(ServerStore &store, const Request &request)
{
    const QString id = request.path.section(QLatin1Char('/'), -1);
    if (!isHexId(id))
        return Response::error(404, QStringLiteral("not found"));
    Statement row = store.prepare("SELECT content_type, bytes FROM avatars WHERE id = ?1");
    row.bind(1, id);
    if (!row.next())
        return Response::error(404, QStringLiteral("not found"));
    Response response;
    response.body = row.blob(1);
    response.headers = {{"Content-Type", row.text(0).toLatin1()}, {"Cache-Control", "no-cache"}};
    return response;
}

Response seed(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    if (!email || !Accounts::isPlausibleEmail(email->trimmed()))
        return Response::error(400, QStringLiteral("seed needs a valid email"));
    const QString password = stringMember(*body, "password").value_or(QString());
    const QString name = stringMember(*body, "name").value_or(QString()).trimmed();
    std::optional<Account> account = Accounts::byEmail(store, *email);
    if (!account) {
        account = Accounts::create(store, *email, password, name);
    } else {
        if (!password.isEmpty())
            Accounts::setPassword(store, account->id, password);
        if (body->contains("name"))
            Accounts::setName(store, account->id, name);
    }
    if (const auto picture = stringMember(*body, "picture"))
        Accounts::setPicture(store, account->id, *picture);
    return Response::json(200, {{"ok", true}, {"userId", account->id}});
}

Response newSession(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    const std::optional<Account> account = email ? Accounts::byEmail(store, *email) : std::nullopt;
    if (!account)
        return Response::error(404, QStringLiteral("no such account"));
    return Response::json(200, {{"ok", true}, {"token", Accounts::startSession(store, account->id).toStdString()}});
}

Response resets(ServerStore &store)
{
    OJson list = OJson::array();
    Statement rows = store.prepare("SELECT email, known FROM password_resets ORDER BY id");
    while (rows.next())
        list.push_back({{"email", rows.text(0).toStdString()}, {"known", rows.integer(1) != 0}});
    return Response::json(200, {{"ok", true}, {"resets", list}});
}

const EndpointArea accountArea("account", [](ServerContext &server) {
    ServerStore &store = server.store;
    Accounts::ensureSchema(store);
    store.ensureSchema(QStringLiteral("account actions"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS google_flows ("
                                       " id TEXT PRIMARY KEY, status TEXT NOT NULL, user_id INTEGER,"
                                       " expires_ms INTEGER NOT NULL)"),
                        QStringLiteral("CREATE TABLE IF NOT EXISTS password_resets ("
                                       " id INTEGER PRIMARY KEY, email TEXT NOT NULL, known INTEGER NOT NULL,"
                                       " requested_ms INTEGER NOT NULL)"),
                        QStringLiteral("CREATE TABLE IF NOT EXISTS avatars ("
                                       " id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, content_type TEXT NOT NULL,"
                                       " bytes BLOB NOT NULL)")});

    server.api.add("POST", actionPath("login_password"), [&store](const Request &r) { return login(store, r); });
    server.api.add("POST", actionPath("register_password"), [&store](const Request &r) { return registerAccount(store, r); });
    server.api.add("POST", actionPath("request_password_reset"), [&store](const Request &r) { return requestReset(store, r); });
    server.api.add("POST", actionPath("google_oauth_start"), [&server](const Request &) { return startGoogleFlow(server); });
    server.api.add("GET", actionPath("google_oauth_poll"), [&store](const Request &r) { return pollGoogleFlow(store, r); });
    server.api.add("GET", QStringLiteral("/biblesync/google_oauth_approve"),
                   [&store](const Request &r) { return approveGoogleFlow(store, r); });
    server.api.add("GET", actionPath("me"), [&store](const Request &r) { return me(store, r); });
    server.api.add("POST", actionPath("update_profile"), [&server](const Request &r) { return updateProfile(server, r); });
    server.api.add("GET", QStringLiteral("/biblesync/avatar/*"), [&store](const Request &r) { return avatar(store, r); });

    server.control.add("POST", QStringLiteral("/control/account/seed"), [&store](const Request &r) { return seed(store, r); });
    server.control.add("POST", QStringLiteral("/control/account/session"),
                       [&store](const Request &r) { return newSession(store, r); });
    server.control.add("GET", QStringLiteral("/control/account/resets"), [&store](const Request &) { return resets(store); });

    server.onReset([&store] {
        store.prepare("DELETE FROM google_flows").run();
        store.prepare("DELETE FROM password_resets").run();
        store.prepare("DELETE FROM avatars").run();
        Accounts::clear(store);
    });
});

} // namespace
