// The account actions of the account script, "/biblesync/sync.php?action=<name>":
//   POST login_password {email, password}            -> {ok, token, user}; 401 on a wrong e-mail or password
//   POST register_password {email, password, name?}  -> {ok, status: "confirmation_sent"}, whether or not
//                                                        the e-mail has an account; 400 on bad input
//   POST request_password_reset {email}              -> {ok}, whether or not the account exists
//   POST logout (bearer)                             -> {ok}: the session ends (any token is answered so)
//   POST google_oauth_start                          -> {ok, flowId, authUrl}
//   GET  google_oauth_poll&flow_id=<id>              -> {ok, status: "pending" | "complete" (token, user)
//                                                        | "error" (error) | "expired"}
//   GET  me (bearer)                                 -> {ok, user}; 401 without a live session
//   POST update_profile (bearer) {name, photo?}      -> {ok, user}; 400 bad name or photo, 413 photo too large
// user = {email, name, picture}, null where there is none.
//
// The Google flow: authUrl leads to GET /biblesync/google_oauth_approve?id=<browser id> on this
// server, the stand-in of the provider's consent page. The browser id is the flow's own: it never
// redeems the flow, only the flowId the application polls with does. Visiting the page (optionally
// with &email=&name= to choose the Google identity) approves the flow for a Google account of that
// e-mail, made on the spot when there is none; an account that signs in with a password is not
// linked (the flow ends with an error). The next poll completes the flow once, with a new session;
// after that, or 10 minutes after the start, the flow is expired. At most 1000 flows wait for their
// approval and 3 approved flows per account for their poll; older ones are dropped.
//
// Reset requests are only recorded (no mail is sent): they expire after an hour, at most 3 per
// e-mail are kept.
//
// A registration never tells whether the e-mail has an account. Its answer is always the same, and
// what happens next goes by mail (recorded, and printed on the server's output; none is sent): a new
// e-mail gets a link, GET /biblesync/confirm_registration?id=<id>, that makes the account with the
// password given (valid for a day; at most 3 waiting per e-mail); a taken one gets a notice that
// someone tried to register it. Both paths derive the password's hash, so they take as long.
//
// E-mail addresses with control or format characters (a right-to-left override) and names with
// control characters or bidirectional controls are refused with 400.
//
// Profile photos are decoded as PNG or JPEG images before they are stored, and served under
// GET /biblesync/avatar/<id> with "X-Content-Type-Options: nosniff".
//
// Controls (control port):
//   POST /control/account/seed {email, password?, name?, picture?} -> {ok, userId}   creates or updates;
//        without a password a new account is a Google account; a new password ends its sessions
//   POST /control/account/session {email}                         -> {ok, token}    a new session
//   GET  /control/account/resets                                  -> {ok, resets: [{email, known}]}
//   GET  /control/account/mails                 -> {ok, mails: [{email, kind, link}]}, oldest first; kind
//                                                  "confirm_registration" (with the link) or "account_exists"
// Failures, delays and other statuses for the next call of an action are faults (/control/fault) on
// a path such as "/biblesync/sync.php?action=me".

#include "accounts/Accounts.h"
#include "core/ServerClock.h"
#include "core/ServerContext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <cstdio>

namespace {

constexpr qint64 flowLifetimeMs = 10 * 60 * 1000;
constexpr int maxWaitingFlows = 1000;
constexpr int maxApprovedFlowsPerAccount = 3;
constexpr qint64 resetLifetimeMs = 60 * 60 * 1000;
constexpr int maxResetsPerEmail = 3;
constexpr qsizetype maxPhotoBytes = 2097152;
constexpr int maxPhotoSide = 4096;
constexpr qint64 registrationLifetimeMs = 24 * 60 * 60 * 1000;
constexpr int maxWaitingRegistrationsPerEmail = 3;
constexpr int maxWaitingRegistrations = 1000;
constexpr int maxMails = 1000;
const QString defaultGoogleEmail = QStringLiteral("google.reader@example.com");
const QString defaultGoogleName = QStringLiteral("Google Reader");
const QString passwordAccountText =
    QStringLiteral("This email address signs in with a password. Sign in with your email and password instead.");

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

// Records a mail (none is sent) and prints it on the server's output, for whoever runs the server.
void sendMail(ServerStore &store, const QString &email, const char *kind, const QString &link = QString())
{
    store.transaction([&] {
        Statement insert = store.prepare("INSERT INTO mails (email, kind, link, sent_ms) VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, email).bind(2, QString::fromLatin1(kind)).bind(3, link).bind(4, ServerClock::nowMs()).run();
        Statement bound = store.prepare("DELETE FROM mails WHERE id NOT IN (SELECT id FROM mails ORDER BY id DESC LIMIT ?1)");
        bound.bind(1, maxMails).run();
    });
    std::printf("local-server: mail to %s: %s %s\n", qPrintable(email), kind, qPrintable(link));
    std::fflush(stdout);
}

void dropExpiredRegistrations(ServerStore &store)
{
    store.prepare("DELETE FROM waiting_registrations WHERE expires_ms <= ?1").bind(1, ServerClock::nowMs()).run();
}

// Keeps the registration until its link is opened; gives the link.
QString awaitConfirmation(ServerContext &server, const QString &email, const QString &name, const PasswordHash &hash)
{
    ServerStore &store = server.store;
    const QString id = Accounts::randomHex(16);
    const QString key = Accounts::emailKey(email);
    const qint64 now = ServerClock::nowMs();
    store.transaction([&] {
        dropExpiredRegistrations(store);
        Statement insert = store.prepare("INSERT INTO waiting_registrations (id, email, email_key, name, salt, hash, iterations,"
                                         " created_ms, expires_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.bind(1, id).bind(2, email).bind(3, key).bind(4, name).bindBlob(5, hash.salt).bindBlob(6, hash.hash);
        insert.bind(7, hash.iterations).bind(8, now).bind(9, now + registrationLifetimeMs).run();
        Statement perEmail = store.prepare("DELETE FROM waiting_registrations WHERE email_key = ?1 AND id NOT IN"
                                           " (SELECT id FROM waiting_registrations WHERE email_key = ?1"
                                           "  ORDER BY created_ms DESC, rowid DESC LIMIT ?2)");
        perEmail.bind(1, key).bind(2, maxWaitingRegistrationsPerEmail).run();
        Statement all = store.prepare("DELETE FROM waiting_registrations WHERE id NOT IN"
                                      " (SELECT id FROM waiting_registrations ORDER BY created_ms DESC, rowid DESC LIMIT ?1)");
        all.bind(1, maxWaitingRegistrations).run();
    });
    return server.baseUrl + QStringLiteral("/biblesync/confirm_registration?id=") + id;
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

// The image type of the bytes, by their signature (PNG and JPEG only), when they also decode as an
// image of that type and of a sensible size; empty otherwise.
QByteArray imageType(const QByteArray &bytes)
{
    QByteArray type;
    QByteArray format;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        type = "image/png";
        format = "png";
    } else if (bytes.startsWith("\xff\xd8\xff")) {
        type = "image/jpeg";
        format = "jpeg";
    } else {
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxPhotoSide || size.height() > maxPhotoSide)
        return {};
    return reader.read().isNull() ? QByteArray() : type;
}

Response login(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    const auto password = body ? stringMember(*body, "password") : std::nullopt;
    if (!email || !password)
        return badRequest();
    return Response::deferred(Accounts::verifyPassword(store, *email, *password)
                                  .then(qApp, [&store](std::optional<qint64> userId) {
                                      const std::optional<Account> account =
                                          userId ? Accounts::byId(store, *userId) : std::nullopt;
                                      if (!account)
                                          return Response::error(401, QStringLiteral("Incorrect email or password."));
                                      return signedIn(store, *account);
                                  }));
}

Response registerAccount(ServerContext &server, const Request &request)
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
    if (!Accounts::isAcceptableName(name))
        return Response::error(400, QStringLiteral("Use a name of at most 80 characters, without control characters."));
    // Taken or not, the hash is made and the answer is the same: only the mail differs.
    return Response::deferred(Accounts::hashPassword(*password).then(qApp, [&server, trimmedEmail, name](PasswordHash hash) {
        if (Accounts::byEmail(server.store, trimmedEmail))
            sendMail(server.store, trimmedEmail, "account_exists");
        else
            sendMail(server.store, trimmedEmail, "confirm_registration", awaitConfirmation(server, trimmedEmail, name, hash));
        return Response::json(200, {{"ok", true}, {"status", "confirmation_sent"}});
    }));
}

Response confirmRegistration(ServerStore &store, const Request &request)
{
    const QString id = request.queryValue(QStringLiteral("id"));
    dropExpiredRegistrations(store);
    Statement row = store.prepare("SELECT email, name, salt, hash, iterations FROM waiting_registrations WHERE id = ?1");
    row.bind(1, id);
    if (id.isEmpty() || !row.next())
        return html(404, QStringLiteral("Link expired"),
                    QStringLiteral("This confirmation link has expired. Create your account again in Veltrane."));
    const QString email = row.text(0);
    const QString name = row.text(1);
    const PasswordHash hash{row.blob(2), row.blob(3), int(row.integer(4))};
    store.prepare("DELETE FROM waiting_registrations WHERE email_key = ?1").bind(1, Accounts::emailKey(email)).run();
    // Only the holder of the mailbox gets here, so telling that the account exists tells nobody else.
    if (Accounts::byEmail(store, email))
        return html(409, QStringLiteral("Account exists"),
                    QStringLiteral("An account with this email already exists. Sign in to Veltrane."));
    Accounts::create(store, email, hash, name);
    return html(200, QStringLiteral("Account confirmed"),
                QStringLiteral("Your account is ready. Sign in to Veltrane with your email and password."));
}

Response logout(ServerStore &store, const Request &request)
{
    Accounts::endSession(store, request);
    return Response::json(200, {{"ok", true}});
}

Response requestReset(ServerStore &store, const Request &request)
{
    const std::optional<OJson> body = objectBody(request);
    const auto email = body ? stringMember(*body, "email") : std::nullopt;
    if (!email || !Accounts::isPlausibleEmail(email->trimmed()))
        return Response::error(400, QStringLiteral("Enter a valid email address."));
    // The reply is the same whether or not the account exists, so it tells nobody which e-mails have one.
    const QString key = Accounts::emailKey(*email);
    const qint64 now = ServerClock::nowMs();
    store.transaction([&] {
        store.prepare("DELETE FROM password_resets WHERE requested_ms <= ?1").bind(1, now - resetLifetimeMs).run();
        Statement insert = store.prepare(
            "INSERT INTO password_resets (email, email_key, known, requested_ms) VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, email->trimmed()).bind(2, key).bind(3, Accounts::byEmail(store, *email) ? 1 : 0).bind(4, now);
        insert.run();
        Statement bound = store.prepare("DELETE FROM password_resets WHERE email_key = ?1 AND id NOT IN"
                                        " (SELECT id FROM password_resets WHERE email_key = ?1 ORDER BY id DESC LIMIT ?2)");
        bound.bind(1, key).bind(2, maxResetsPerEmail).run();
    });
    return Response::json(200, {{"ok", true}});
}

void dropExpiredFlows(ServerStore &store)
{
    store.prepare("DELETE FROM google_flows WHERE expires_ms <= ?1").bind(1, ServerClock::nowMs()).run();
}

Response startGoogleFlow(ServerContext &server)
{
    ServerStore &store = server.store;
    const QString flowId = Accounts::randomHex(16);
    const QString browserId = Accounts::randomHex(16);
    const qint64 now = ServerClock::nowMs();
    store.transaction([&] {
        dropExpiredFlows(store);
        Statement bound = store.prepare("DELETE FROM google_flows WHERE status = 'pending' AND id NOT IN"
                                        " (SELECT id FROM google_flows WHERE status = 'pending'"
                                        "  ORDER BY created_ms DESC, rowid DESC LIMIT ?1)");
        bound.bind(1, maxWaitingFlows - 1).run();
        Statement insert = store.prepare("INSERT INTO google_flows (id, browser_id, status, user_id, created_ms, expires_ms)"
                                         " VALUES (?1, ?2, 'pending', NULL, ?3, ?4)");
        insert.bind(1, flowId).bind(2, browserId).bind(3, now).bind(4, now + flowLifetimeMs).run();
    });
    const QString authUrl = server.baseUrl + QStringLiteral("/biblesync/google_oauth_approve?id=") + browserId;
    return Response::json(200, {{"ok", true}, {"flowId", flowId.toStdString()}, {"authUrl", authUrl.toStdString()}});
}

Response approveGoogleFlow(ServerStore &store, const Request &request)
{
    const QString browserId = request.queryValue(QStringLiteral("id"));
    dropExpiredFlows(store);
    Statement flow = store.prepare("SELECT id FROM google_flows WHERE browser_id = ?1 AND status = 'pending'");
    flow.bind(1, browserId);
    if (browserId.isEmpty() || !flow.next())
        return html(404, QStringLiteral("Link expired"),
                    QStringLiteral("This sign-in link has expired. Start Google sign-in again in Veltrane."));
    const QString flowId = flow.text(0);
    QString email = request.queryValue(QStringLiteral("email")).trimmed();
    QString name = request.queryValue(QStringLiteral("name")).trimmed();
    if (email.isEmpty()) {
        email = defaultGoogleEmail;
        name = name.isEmpty() ? defaultGoogleName : name;
    }
    if (!Accounts::isPlausibleEmail(email))
        return html(400, QStringLiteral("Sign-in failed"), QStringLiteral("That is not a valid email address."));
    name = name.left(Accounts::maxNameLength);
    if (!Accounts::isAcceptableName(name))
        return html(400, QStringLiteral("Sign-in failed"), QStringLiteral("That is not a valid name."));
    std::optional<Account> account = Accounts::byEmail(store, email);
    if (account && !account->fromGoogle) {
        Statement refused = store.prepare("UPDATE google_flows SET status = 'error', error = ?1 WHERE id = ?2");
        refused.bind(1, passwordAccountText).bind(2, flowId).run();
        return html(409, QStringLiteral("Sign-in failed"), passwordAccountText);
    }
    if (!account)
        account = Accounts::create(store, email, std::nullopt, name);
    store.transaction([&] {
        Statement update = store.prepare("UPDATE google_flows SET status = 'approved', user_id = ?1 WHERE id = ?2");
        update.bind(1, account->id).bind(2, flowId).run();
        Statement bound = store.prepare("DELETE FROM google_flows WHERE status = 'approved' AND user_id = ?1 AND id NOT IN"
                                        " (SELECT id FROM google_flows WHERE status = 'approved' AND user_id = ?1"
                                        "  ORDER BY created_ms DESC, rowid DESC LIMIT ?2)");
        bound.bind(1, account->id).bind(2, maxApprovedFlowsPerAccount).run();
    });
    return html(200, QStringLiteral("Signed in with Google"),
                QStringLiteral("You are signed in as %1. You can close this window and return to Veltrane.").arg(email));
}

Response pollGoogleFlow(ServerStore &store, const Request &request)
{
    const QString flowId = request.queryValue(QStringLiteral("flow_id"));
    if (flowId.isEmpty())
        return badRequest();
    dropExpiredFlows(store);
    Statement row = store.prepare("SELECT status, user_id, error FROM google_flows WHERE id = ?1");
    row.bind(1, flowId);
    if (!row.next())
        return Response::json(200, {{"ok", true}, {"status", "expired"}});
    const QString status = row.text(0);
    if (status == QLatin1String("pending"))
        return Response::json(200, {{"ok", true}, {"status", "pending"}});
    const qint64 userId = row.isNull(1) ? 0 : row.integer(1);
    const QString error = row.text(2);
    store.prepare("DELETE FROM google_flows WHERE id = ?1").bind(1, flowId).run(); // ends once
    if (status == QLatin1String("error"))
        return Response::json(200, {{"ok", true}, {"status", "error"}, {"error", error.toStdString()}});
    const std::optional<Account> account = Accounts::byId(store, userId);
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
    if (!name || name->trimmed().isEmpty() || !Accounts::isAcceptableName(name->trimmed()))
        return Response::error(400, QStringLiteral("Enter a name of at most 80 characters, without control characters."));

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
    response.headers = {{"Content-Type", row.text(0).toLatin1()},
                        {"X-Content-Type-Options", "nosniff"},
                        {"Cache-Control", "no-cache"}};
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
    const bool setsName = body->contains("name");
    const std::optional<QString> picture = stringMember(*body, "picture");
    auto apply = [&store, email = *email, name, setsName, picture](const std::optional<PasswordHash> &hash) {
        std::optional<Account> account = Accounts::byEmail(store, email);
        if (!account) {
            account = Accounts::create(store, email, hash, name);
        } else {
            if (hash)
                Accounts::setPassword(store, account->id, *hash);
            if (setsName)
                Accounts::setName(store, account->id, name);
        }
        if (picture)
            Accounts::setPicture(store, account->id, *picture);
        return Response::json(200, {{"ok", true}, {"userId", account->id}});
    };
    if (password.isEmpty())
        return apply(std::nullopt);
    return Response::deferred(Accounts::hashPassword(password).then(qApp, [apply](PasswordHash hash) { return apply(hash); }));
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

Response mails(ServerStore &store)
{
    OJson list = OJson::array();
    Statement rows = store.prepare("SELECT email, kind, link FROM mails ORDER BY id");
    while (rows.next())
        list.push_back({{"email", rows.text(0).toStdString()}, {"kind", rows.text(1).toStdString()},
                        {"link", rows.text(2).toStdString()}});
    return Response::json(200, {{"ok", true}, {"mails", list}});
}

Response resets(ServerStore &store)
{
    OJson list = OJson::array();
    Statement rows = store.prepare("SELECT email, known FROM password_resets WHERE requested_ms > ?1 ORDER BY id");
    rows.bind(1, ServerClock::nowMs() - resetLifetimeMs);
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
    store.ensureSchema(QStringLiteral("account actions: browser ids of flows, e-mail keys of resets"),
                       {QStringLiteral("DELETE FROM google_flows"),
                        QStringLiteral("ALTER TABLE google_flows ADD COLUMN browser_id TEXT"),
                        QStringLiteral("ALTER TABLE google_flows ADD COLUMN created_ms INTEGER NOT NULL DEFAULT 0"),
                        QStringLiteral("ALTER TABLE google_flows ADD COLUMN error TEXT"),
                        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS google_flows_browser_id ON google_flows(browser_id)"),
                        QStringLiteral("ALTER TABLE password_resets ADD COLUMN email_key TEXT"),
                        QStringLiteral("UPDATE password_resets SET email_key = lower(trim(email))")});
    store.ensureSchema(QStringLiteral("account actions: registrations waiting for their mail, mails"),
                       {QStringLiteral("CREATE TABLE IF NOT EXISTS waiting_registrations ("
                                       " id TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL, name TEXT NOT NULL,"
                                       " salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL,"
                                       " created_ms INTEGER NOT NULL, expires_ms INTEGER NOT NULL)"),
                        QStringLiteral("CREATE TABLE IF NOT EXISTS mails ("
                                       " id INTEGER PRIMARY KEY, email TEXT NOT NULL, kind TEXT NOT NULL, link TEXT NOT NULL,"
                                       " sent_ms INTEGER NOT NULL)")});

    server.api.add("POST", actionPath("login_password"), [&store](const Request &r) { return login(store, r); });
    server.api.add("POST", actionPath("register_password"), [&server](const Request &r) { return registerAccount(server, r); });
    server.api.add("GET", QStringLiteral("/biblesync/confirm_registration"),
                   [&store](const Request &r) { return confirmRegistration(store, r); });
    server.api.add("POST", actionPath("logout"), [&store](const Request &r) { return logout(store, r); });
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
    server.control.add("GET", QStringLiteral("/control/account/mails"), [&store](const Request &) { return mails(store); });

    server.onReset([&store] {
        store.prepare("DELETE FROM google_flows").run();
        store.prepare("DELETE FROM password_resets").run();
        store.prepare("DELETE FROM avatars").run();
        store.prepare("DELETE FROM waiting_registrations").run();
        store.prepare("DELETE FROM mails").run();
        Accounts::clear(store);
    });
});

} // namespace
