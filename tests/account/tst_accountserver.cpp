// The local server's account actions as seen from the wire: how accounts, passwords and sessions are
// kept, the registration rules (finished by a mailed link, telling nobody which e-mails are taken),
// sign-out, the Google flow's life, and the profile photo.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/HttpClient.h"

#include <QImage>
#include <QBuffer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest/QtTest>
#include <sqlite3.h>

using testsupport::LocalServer;

namespace {
// Action names are appended directly, and so are further parameters: "google_oauth_poll&flow_id="
// continues the same query.
const QString action = QStringLiteral("/biblesync/sync.php?action=");

// The parts of a response the tests compare. A status of 0 means that nothing has been filled in.
struct Reply
{
    int status = 0;
    OJson json;
    QByteArray contentType;
};

Reply toReply(const HttpResponse &response)
{
    // A body that is not JSON becomes a null value here, so the status and content type can still
    // be checked.
    return {response.status, Json::parse(response.body).value_or(OJson()), response.header("Content-Type")};
}

// A small valid image. Other tests cut it short or pad it to get photos that must be refused.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every cell of every row of a table, as text.
QStringList cellsOf(const QString &database, const char *table)
{
    QStringList cells;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return cells;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        // Integers come out as their decimal digits, which is how the iteration count is found as
        // "600000". A failed open or prepare gives an empty list, so callers must check that there
        // is something to search.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                cells.append(QString::fromUtf8(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                                          sqlite3_column_bytes(stmt, i))));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return cells;
}
} // namespace

// Drives one local server over HTTP. The actions under test go through post and get; the
// /control/account routes do what a client cannot, such as seeding accounts, opening sessions
// directly and listing recorded mails and reset requests. Requests block until answered, apart
// from signIn, which is a coroutine so that several can run at once. Expiry is tested by advancing
// the server's clock instead of waiting.
class TestAccountServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;

    // An empty token sends no Authorization header at all, which is how the tests act as a
    // signed-out client.
    Reply post(const QString &name, const OJson &body, const QByteArray &token = {})
    {
        HttpOptions options;
        if (!token.isEmpty())
            options.headers = {{"Authorization", "Bearer " + token}};
        return toReply(testsupport::waitFor(HttpClient::postJson(m_server->url(action + name), body, options)));
    }

    Reply get(const QString &pathAndQuery, const QByteArray &token = {})
    {
        HttpOptions options;
        // A redirect would be reported with its own status instead of being followed.
        options.maxRedirects = 0;
        if (!token.isEmpty())
            options.headers = {{"Authorization", "Bearer " + token}};
        return toReply(testsupport::waitFor(HttpClient::get(m_server->url(pathAndQuery), options)));
    }

    // Opens a session through the control surface, with no password and no sign-in request. It
    // gives an account a second session beside the one from registerAccount; the result is empty
    // if the reply has no token.
    QByteArray newSession(const QString &email)
    {
        const OJson reply = m_server->control("POST", QStringLiteral("/control/account/session"), {{"email", email.toStdString()}});
        return QByteArray::fromStdString(reply.value("token", ""));
    }

    // Creates an account or, for an address that already has one, sets its password:
    // aPasswordChangeEndsTheSessions relies on the second use. Without a password the account
    // counts as a Google account.
    bool seed(const OJson &body) { return !m_server->control("POST", QStringLiteral("/control/account/seed"), body).is_null(); }

    // Starts a Google flow: its flowId and its browser address.
    std::pair<QString, QUrl> startFlow()
    {
        // Fields missing from the reply become empty strings, so a failed start shows up in the
        // caller's checks.
        const Reply start = post(QStringLiteral("google_oauth_start"), OJson::object());
        return {QString::fromStdString(start.json.value("flowId", "")),
                QUrl(QString::fromStdString(start.json.value("authUrl", "")))};
    }
    OJson poll(const QString &flowId) { return get(action + QStringLiteral("google_oauth_poll&flow_id=") + flowId).json; }
    // Plays the person in the browser who picks an account. The e-mail is added to the query
    // already in the address, which keeps the id that names the flow.
    int approve(const QUrl &authUrl, const QString &email)
    {
        QUrl url = authUrl;
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("email"), email);
        url.setQuery(query);
        return testsupport::waitFor(HttpClient::get(url)).status;
    }

    // The address is taken by value because the coroutine outlives the call that started it. The
    // counter is only pointed to, so the caller must wait for the task before the counter goes out
    // of scope.
    static QCoro::Task<> signIn(QUrl url, int *answered)
    {
        OJson body = {{"email", "one@example.com"}, {"password", "long enough"}}; // (no braced temporary in co_await)
        const HttpResponse response = co_await HttpClient::postJson(url, std::move(body));
        // Refused sign-ins are not counted, so the final total also proves that they succeeded.
        if (response.status == 200)
            ++*answered;
    }

    // The mails the server recorded for the address, oldest first: {kind, link}.
    QList<std::pair<QString, QString>> mailsTo(const QString &email)
    {
        // The address is compared exactly, case included, so it must be given in the form the
        // server recorded. A mail without a link yields an empty string in second place.
        QList<std::pair<QString, QString>> found;
        const OJson reply = m_server->control("GET", QStringLiteral("/control/account/mails"));
        for (const OJson &mail : reply.value("mails", OJson::array()))
            if (QString::fromStdString(mail.value("email", "")) == email)
                found.append({QString::fromStdString(mail.value("kind", "")), QString::fromStdString(mail.value("link", ""))});
        return found;
    }

    // Opens a link as the browser does: the status of the page.
    static int open(const QString &link) { return testsupport::waitFor(HttpClient::get(QUrl(link))).status; }

    // A new account made as a person makes one: registered, confirmed by the mailed link, signed in.
    // The session's token.
    QByteArray registerAccount(const QString &email)
    {
        // The reply is not looked at, since it holds no token and reads the same for a taken
        // address. A registration that failed shows as a missing mail or a link that does not
        // open, and the result is then an empty token.
        post(QStringLiteral("register_password"), {{"email", email.toStdString()}, {"password", "long enough"}});
        const auto mails = mailsTo(email);
        if (mails.isEmpty() || open(mails.last().second) != 200)
            return {};
        // Opening the link makes the account but hands this helper no session, so a sign-in with
        // the same password follows.
        const Reply signedIn = post(QStringLiteral("login_password"), {{"email", email.toStdString()}, {"password", "long enough"}});
        return QByteArray::fromStdString(signedIn.json.value("token", ""));
    }

private slots:
    void initTestCase()
    {
        // Started once and shared by the tests of this class; a failure here keeps them from
        // running.
        m_server = std::make_unique<LocalServer>();
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
    }

    void init() { QVERIFY(m_server->reset()); }

    void passwordsAndTokensAreNeverKeptInTheClear()
    {
        const QByteArray first = registerAccount(QStringLiteral("one@example.com"));
        const QByteArray second = registerAccount(QStringLiteral("two@example.com"));
        // 64 lower-case hexadecimal digits stand for 32 bytes.
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
        QVERIFY(hex64.match(QString::fromLatin1(first)).hasMatch());
        QVERIFY(hex64.match(QString::fromLatin1(second)).hasMatch());
        QVERIFY(first != second);

        // The file is read directly and read-only while the server runs, because no reply would
        // show what is really stored.
        const QString database = m_server->stateDir() + QStringLiteral("/server.sqlite");
        const QStringList users = cellsOf(database, "users");
        const QStringList sessions = cellsOf(database, "sessions");
        // Without this check, a table that could not be read would let the loop below pass with
        // nothing examined.
        QVERIFY(!users.isEmpty() && !sessions.isEmpty());
        for (const QString &cell : users + sessions) {
            QVERIFY(!cell.contains(QStringLiteral("long enough")));
            QVERIFY(!cell.contains(QString::fromLatin1(first)) && !cell.contains(QString::fromLatin1(second)));
        }
        QVERIFY2(users.contains(QStringLiteral("600000")), "the hash's iteration count is kept with it");

        // Same password, different salts: different hashes.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT COUNT(DISTINCT hash), COUNT(DISTINCT salt) FROM users", -1, &stmt, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        // Exactly two accounts exist after the reset, both with the password "long enough", so 2
        // means that neither the hash nor the salt is shared.
        QCOMPARE(sqlite3_column_int(stmt, 0), 2);
        QCOMPARE(sqlite3_column_int(stmt, 1), 2);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    void registrationRules_data()
    {
        QTest::addColumn<OJson>("body");
        QTest::addColumn<int>("status");
        // Eight characters are enough for a password; the row with 1234567 shows that seven are
        // not.
        QTest::newRow("new account") << OJson{{"email", "new@example.com"}, {"password", "12345678"}} << 200;
        QTest::newRow("taken, other case: the same answer") << OJson{{"email", "TAKEN@Example.com"}, {"password", "12345678"}} << 200;
        QTest::newRow("7 characters") << OJson{{"email", "new@example.com"}, {"password", "1234567"}} << 400;
        // Control characters and bidirectional controls would show a name as another one, or break a line.
        const std::pair<const char *, std::string> refused[] = {
            {"NUL", std::string(1, '\0')}, {"ESC", "\x1b"}, {"CR LF", "\r\n"},
            {"a right-to-left override", "\u202e"}, {"a left-to-right isolate", "\u2066"}};
        // The character goes into the middle, as in "Abe\r\nbe". At either end, trimming the name
        // could remove it before the rule is tried.
        for (const auto &[label, character] : refused)
            QTest::addRow("name with %s", label)
                << OJson{{"email", "new@example.com"}, {"password", "12345678"}, {"name", "Abe" + character + "be"}} << 400;
        // U+200D is an invisible format character too, but some scripts need it: here it follows a
        // Malayalam letter and its vowel sign. The rule must not refuse format characters
        // wholesale.
        QTest::newRow("name with a zero-width joiner") << OJson{{"email", "new@example.com"}, {"password", "12345678"},
                                                                {"name", "\u0d28\u0d4d\u200d"}} << 200;
        QTest::newRow("no dot after @") << OJson{{"email", "new@example"}, {"password", "12345678"}} << 400;
        QTest::newRow("name of 81") << OJson{{"email", "new@example.com"}, {"password", "12345678"}, {"name", std::string(81, 'n')}}
                                    << 400;
        QTest::newRow("name not text") << OJson{{"email", "new@example.com"}, {"password", "12345678"}, {"name", 5}} << 400;
        // The digits would make a long enough password as text. As a JSON number they must be
        // refused, not converted.
        QTest::newRow("password not text") << OJson{{"email", "new@example.com"}, {"password", 12345678}} << 400;
        QTest::newRow("a list") << OJson::array({"new@example.com"}) << 400;
    }
    void registrationRules()
    {
        QFETCH(OJson, body);
        QFETCH(int, status);
        QVERIFY(!m_server->control("POST", QStringLiteral("/control/account/seed"), {{"email", "taken@example.com"}}).is_null());
        const Reply reply = post(QStringLiteral("register_password"), body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.contentType, QByteArray("application/json; charset=utf-8"));
        // The "ok" field must agree with the status in each row, for refusals as well.
        QCOMPARE(reply.json["ok"], OJson(status == 200));
        // A refusal needs some readable message, whatever its wording. A success is compared as a
        // whole, so an additional field that gave away a taken address would fail the test.
        if (status != 200)
            QVERIFY(reply.json["error"].is_string() && !reply.json["error"].get<std::string>().empty());
        else
            QCOMPARE(reply.json, OJson({{"ok", true}, {"status", "confirmation_sent"}}));
    }

    // A registration answers the same for a taken e-mail as for a new one; only the mail to the
    // address differs, and only its link makes the account.
    void aRegistrationTellsNothingAboutTheAccount()
    {
        // The owner's password differs from the one sent below, so the sign-ins further down can
        // tell which of the two the account has.
        QVERIFY(seed({{"email", "taken@example.com"}, {"password", "the owner's password"}}));
        const Reply taken = post(QStringLiteral("register_password"), {{"email", "taken@example.com"}, {"password", "long enough"}});
        const Reply fresh = post(QStringLiteral("register_password"),
                                 {{"email", "new@example.com"}, {"password", "long enough"}, {"name", "Abebe"}});
        QCOMPARE(taken.status, 200);
        QCOMPARE(fresh.status, taken.status);
        // Compared whole, since one differing field would be enough to tell a taken address from a
        // free one.
        QCOMPARE(fresh.json, taken.json);
        QVERIFY(!fresh.json.contains("token"));

        const auto toTaken = mailsTo(QStringLiteral("taken@example.com"));
        QCOMPARE(toTaken.size(), 1);
        // The owner is told that an account exists and gets no link, so there is nothing to open
        // that could change the account.
        QCOMPARE(toTaken.first(), (std::pair<QString, QString>{QStringLiteral("account_exists"), QString()}));
        // The owner's password still works and the one from the registration does not: the attempt
        // has overwritten nothing.
        QCOMPARE(post(QStringLiteral("login_password"), {{"email", "taken@example.com"}, {"password", "the owner's password"}}).status, 200);
        QCOMPARE(post(QStringLiteral("login_password"), {{"email", "taken@example.com"}, {"password", "long enough"}}).status, 401);

        // Not an account until the link is opened; once, then the link is spent.
        QCOMPARE(post(QStringLiteral("login_password"), {{"email", "new@example.com"}, {"password", "long enough"}}).status, 401);
        const auto toNew = mailsTo(QStringLiteral("new@example.com"));
        QCOMPARE(toNew.size(), 1);
        QCOMPARE(toNew.first().first, QStringLiteral("confirm_registration"));
        // The first opening creates the account and uses up the link, so the same address answers
        // 404 the second time.
        QCOMPARE(open(toNew.first().second), 200);
        QCOMPARE(open(toNew.first().second), 404);
        const Reply signedIn = post(QStringLiteral("login_password"), {{"email", "new@example.com"}, {"password", "long enough"}});
        QCOMPARE(signedIn.status, 200);
        // The name was sent with the registration, so it has to survive until the link is opened.
        QCOMPARE(signedIn.json["user"]["name"], OJson("Abebe"));

        // A link left unopened for a day is spent too.
        post(QStringLiteral("register_password"), {{"email", "late@example.com"}, {"password", "long enough"}});
        // One millisecond past the day: 86,400,000 + 1.
        QVERIFY(m_server->advanceClock(24 * 60 * 60 * 1000 + 1));
        QCOMPARE(open(mailsTo(QStringLiteral("late@example.com")).first().second), 404);
    }

    void signOutEndsTheSession()
    {
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 200);
        const Reply out = post(QStringLiteral("logout"), OJson::object(), token);
        QCOMPARE(out.status, 200);
        QCOMPARE(out.json, OJson({{"ok", true}}));
        // The token itself is unchanged; it is refused because the server no longer knows the
        // session.
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 401);
        // Again, or without a session: the same answer.
        QCOMPARE(post(QStringLiteral("logout"), OJson::object(), token).json, out.json);
        QCOMPARE(post(QStringLiteral("logout"), OJson::object()).json, out.json);
    }

    void theGoogleFlowCompletesOnce()
    {
        const Reply start = post(QStringLiteral("google_oauth_start"), OJson::object());
        QCOMPARE(start.status, 200);
        const QString flowId = QString::fromStdString(start.json["flowId"].get<std::string>());
        const QUrl authUrl(QString::fromStdString(start.json["authUrl"].get<std::string>()));
        // The sign-in page comes from the local server itself, so the test needs no outside
        // service.
        QCOMPARE(authUrl.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(authUrl.port(), int(m_server->port()));
        const QString poll = action + QStringLiteral("google_oauth_poll&flow_id=") + flowId;

        QCOMPARE(get(poll).json, OJson({{"ok", true}, {"status", "pending"}}));
        // The address already has a query, so more parameters can be appended with "&". The values
        // are percent-encoded: %40 is the @ and %20 the space that the checks below expect
        // decoded.
        const HttpResponse page = testsupport::waitFor(
            HttpClient::get(QUrl(authUrl.toString() + QStringLiteral("&email=g%40example.com&name=G%20Reader"))));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(page.text().contains(QStringLiteral("g@example.com")));

        // The first poll after approval delivers the token, and the flow is over with it: the next
        // poll says "expired".
        const Reply complete = get(poll);
        QCOMPARE(complete.json["status"], "complete");
        QCOMPARE(complete.json["user"], OJson({{"email", "g@example.com"}, {"name", "G Reader"}, {"picture", nullptr}}));
        const QByteArray token = QByteArray::fromStdString(complete.json["token"].get<std::string>());
        QCOMPARE(get(action + QStringLiteral("me"), token).json["user"]["email"], "g@example.com");

        QCOMPARE(get(poll).json, OJson({{"ok", true}, {"status", "expired"}}));
        QCOMPARE(testsupport::waitFor(HttpClient::get(authUrl)).status, 404); // the link is used up
        // An unknown flow reads the same as one that has ended, while a request without any
        // flow_id is a malformed one and gets 400.
        QCOMPARE(get(action + QStringLiteral("google_oauth_poll&flow_id=unknown")).json["status"], "expired");
        QCOMPARE(get(action + QStringLiteral("google_oauth_poll")).status, 400);
    }

    void meNeedsALiveSession_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("none") << QByteArray();
        // The right shape for a token, 64 hexadecimal digits, but no session has it. The refusal
        // must come from the lookup, not from the format.
        QTest::newRow("unknown token") << QByteArray("Bearer ") + QByteArray(64, 'a');
        QTest::newRow("not bearer") << QByteArray("Basic abc");
    }
    void meNeedsALiveSession()
    {
        QFETCH(QByteArray, authorization);
        // A live session exists in each row, so a 401 cannot be explained by a server without
        // accounts.
        registerAccount(QStringLiteral("one@example.com"));
        // The helper get would put "Bearer " in front, so the header is built here to allow other
        // schemes.
        HttpOptions options;
        if (!authorization.isEmpty())
            options.headers = {{"Authorization", authorization}};
        const HttpResponse response =
            testsupport::waitFor(HttpClient::get(m_server->url(action + QStringLiteral("me")), options));
        QCOMPARE(response.status, 401);
        QCOMPARE(Json::parse(response.body).value_or(OJson())["ok"], false);
    }

    void theProfilePhotoIsStoredAndServed()
    {
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        const QByteArray png = pngBytes();
        // The spaces around the name are there to be trimmed; the reply must say "Abebe".
        const Reply saved = post(QStringLiteral("update_profile"),
                                 {{"name", "  Abebe  "}, {"photo", png.toBase64().toStdString()}}, token);
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.json["user"]["name"], "Abebe");
        // The picture is a complete address on the local server, and it is fetched below without a
        // token.
        const QUrl picture(QString::fromStdString(saved.json["user"]["picture"].get<std::string>()));
        QCOMPARE(picture.host(), QStringLiteral("127.0.0.1"));
        const HttpResponse served = testsupport::waitFor(HttpClient::get(picture));
        QCOMPARE(served.status, 200);
        // The stored photo comes back byte for byte, not encoded anew.
        QCOMPARE(served.body, png);
        QCOMPARE(served.header("Content-Type"), QByteArray("image/png"));
        QCOMPARE(get(action + QStringLiteral("me"), token).json["user"]["picture"], saved.json["user"]["picture"]);

        // A name alone keeps the photo.
        const Reply renamed = post(QStringLiteral("update_profile"), {{"name", "Kebede"}}, token);
        QCOMPARE(renamed.json["user"]["picture"], saved.json["user"]["picture"]);
    }

    void profileUpdatesThatAreRefused_data()
    {
        QTest::addColumn<OJson>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        const std::string png = pngBytes().toBase64().toStdString();
        QTest::newRow("not signed in") << OJson{{"name", "A"}} << false << 401;
        // Three spaces are nothing once trimmed, so this counts as an empty name.
        QTest::newRow("empty name") << OJson{{"name", "   "}} << true << 400;
        // The name is required even when only the photo is to change.
        QTest::newRow("no name") << OJson{{"photo", png}} << true << 400;
        QTest::newRow("not base64") << OJson{{"name", "A"}, {"photo", "@@@"}} << true << 400;
        QTest::newRow("text as a photo") << OJson{{"name", "A"}, {"photo", QByteArray("just text").toBase64().toStdString()}}
                                         << true << 400;
        QByteArray tooLarge = pngBytes();
        // Zero bytes after a valid image bring it to 2,097,153 bytes, one more than 2 MiB (2 *
        // 1024 * 1024 = 2,097,152). The expected 413 sets a refusal for size apart from the 400
        // for a photo that cannot be used.
        tooLarge.append(QByteArray(2097153 - tooLarge.size(), '\0'));
        QTest::newRow("2097153 bytes") << OJson{{"name", "A"}, {"photo", tooLarge.toBase64().toStdString()}} << true << 413;
    }
    void profileUpdatesThatAreRefused()
    {
        QFETCH(OJson, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        // The account is made in each row and its token merely withheld where signedIn is false.
        // The token is still needed below to see that no photo was stored.
        const Reply reply = post(QStringLiteral("update_profile"), body, signedIn ? token : QByteArray());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json["ok"], false);
        QCOMPARE(get(action + QStringLiteral("me"), token).json["user"]["picture"], nullptr);
    }

    // The browser address carries an id of its own: it never redeems the flow, and the flowId the
    // application polls with does not approve it.
    void theBrowserAddressCannotRedeemTheFlow()
    {
        // Two ids are involved: flowId stays with the application, and the one inside authUrl goes
        // to the browser.
        const auto [flowId, authUrl] = startFlow();
        const QString browserId = QUrlQuery(authUrl).queryItemValue(QStringLiteral("id"));
        QVERIFY(!browserId.isEmpty());
        QVERIFY(!authUrl.toString().contains(flowId));
        QVERIFY(browserId != flowId);

        QUrl withFlowId = authUrl;
        // Replaces the whole query, so the address now carries the flowId where the browser's id
        // belongs.
        withFlowId.setQuery(QStringLiteral("id=") + flowId);
        QCOMPARE(approve(withFlowId, QStringLiteral("g@example.com")), 404);
        // Succeeds although the attempt before it failed: a wrong id does not use up the flow.
        QCOMPARE(approve(authUrl, QStringLiteral("g@example.com")), 200);
        QCOMPARE(poll(browserId)["status"], "expired");  // the browser id redeems nothing
        // The poll with the browser's id has taken nothing away. The token is still waiting for
        // the flowId, and is handed out once.
        QCOMPARE(poll(flowId)["status"], "complete");
        QCOMPARE(poll(flowId)["status"], "expired");
    }

    // The approve page links only a Google account of that e-mail; a password account stays apart.
    void googleLinksOnlyGoogleAccounts()
    {
        QVERIFY(seed({{"email", "password.user@example.com"}, {"password", "long enough"}}));
        QVERIFY(seed({{"email", "google.user@example.com"}})); // seeded without a password: a Google account
        auto [flowId, authUrl] = startFlow();
        // Written in another case than the seeded address, so the conflict must be found without
        // regard to case.
        QCOMPARE(approve(authUrl, QStringLiteral("Password.User@example.com")), 409);
        // The application learns of the refusal by polling: an error that mentions the password,
        // and no token.
        OJson refused = poll(flowId);
        QCOMPARE(refused["status"], "error");
        QVERIFY(QString::fromStdString(refused["error"].get<std::string>()).contains(QStringLiteral("password")));
        QVERIFY(!refused.contains("token"));

        // The second account gets a flow of its own, as the first has already ended in an error.
        std::tie(flowId, authUrl) = startFlow();
        QCOMPARE(approve(authUrl, QStringLiteral("google.user@example.com")), 200);
        const OJson linked = poll(flowId);
        QCOMPARE(linked["status"], "complete");
        QCOMPARE(linked["user"]["email"], "google.user@example.com");
    }

    // Flows end 10 minutes after their start; resets an hour after theirs, and at most 3 per e-mail
    // are kept (the reply tells nothing either way).
    void flowsAndResetRequestsExpireAndAreBounded()
    {
        const QString waiting = startFlow().first;
        QVERIFY(m_server->advanceClock(9 * 60 * 1000));
        QCOMPARE(poll(waiting)["status"], "pending");
        // 9 minutes and then 61 seconds make 10 minutes and 1 second since the start. The poll in
        // between has not prolonged the flow.
        QVERIFY(m_server->advanceClock(61 * 1000));
        QCOMPARE(poll(waiting)["status"], "expired");

        // Five requests, of which three are kept. The replies stay equal, so the limit cannot be
        // noticed from outside.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(post(QStringLiteral("request_password_reset"), {{"email", "Émile@example.com"}}).json,
                     OJson({{"ok", true}}));
        QCOMPARE(post(QStringLiteral("request_password_reset"), {{"email", "other@example.com"}}).status, 200);
        const auto resets = [this] { return m_server->control("GET", QStringLiteral("/control/account/resets"))["resets"]; };
        QCOMPARE(resets().size(), size_t(4)); // three of the same e-mail (in any case), one other
        // Another spelling of an address that already has its three requests, so the total stays
        // at 4.
        QVERIFY(post(QStringLiteral("request_password_reset"), {{"email", "émile@EXAMPLE.com"}}).status == 200);
        QCOMPARE(resets().size(), size_t(4));
        // 61 minutes pass, one more than the hour a request lasts, and the list is empty.
        QVERIFY(m_server->advanceClock(61 * 60 * 1000));
        QCOMPARE(resets().size(), size_t(0));
    }

    // A session ends after 30 days without use; every use keeps it.
    void sessionsExpireWithoutUse()
    {
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        // Held in 64 bits because 29 days are 2,505,600,000 milliseconds, more than a 32-bit int
        // can hold.
        const qint64 day = 24LL * 60 * 60 * 1000;
        // 87 days pass in all, but never more than 29 without a request. The session lives on only
        // if each use starts the 30 days again.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_server->advanceClock(29 * day));
            QCOMPARE(get(action + QStringLiteral("me"), token).status, 200);
        }
        QVERIFY(m_server->advanceClock(31 * day));
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 401);
        // Asked twice, because a refused request must not count as a use that revives the session.
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 401);
    }

    // A new password ends the account's sessions (the change here comes from the control surface,
    // which has no session of its own to keep); other accounts keep theirs.
    void aPasswordChangeEndsTheSessions()
    {
        const QByteArray first = registerAccount(QStringLiteral("one@example.com"));
        // One account now has two sessions, opened in different ways; both must end with the
        // password change.
        const QByteArray second = newSession(QStringLiteral("one@example.com"));
        const QByteArray other = registerAccount(QStringLiteral("two@example.com"));
        QCOMPARE(get(action + QStringLiteral("me"), second).status, 200);
        // The address is already registered, so this sets a new password and adds no account.
        QVERIFY(seed({{"email", "one@example.com"}, {"password", "a new password"}}));
        QCOMPARE(get(action + QStringLiteral("me"), first).status, 401);
        QCOMPARE(get(action + QStringLiteral("me"), second).status, 401);
        QCOMPARE(get(action + QStringLiteral("me"), other).status, 200);
        QCOMPARE(post(QStringLiteral("login_password"), {{"email", "one@example.com"}, {"password", "long enough"}}).status, 401);
        QCOMPARE(post(QStringLiteral("login_password"), {{"email", "one@example.com"}, {"password", "a new password"}}).status, 200);
    }

    // E-mail addresses: at most 254 characters, no control or format characters, one account per
    // address in any case and composition.
    void emailRules_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("status"); // 409: answered as any registration, the mail says the address is taken
        // 64 letters, the @ and a domain of 63 + 1 + 63 + 1 + 57 + 4 = 189 characters make 254.
        // The next row puts one more letter in front and gets 255.
        const QString local64 = QString(64, QLatin1Char('a'));
        const QString domain = QString(63, QLatin1Char('b')) + "." + QString(63, QLatin1Char('c')) + "."
            + QString(57, QLatin1Char('d')) + ".com"; // 189
        QTest::newRow("254 characters") << "" << local64 + "@" + domain << 200;
        QTest::newRow("255 characters") << "" << "a" + local64 + "@" + domain << 400;
        QTest::newRow("a tab inside") << "" << "a\tb@example.com" << 400;
        // Put together from pieces, because a NUL inside a plain literal would end the text there.
        QTest::newRow("a NUL inside") << "" << QString("a") + QChar(0) + "b@example.com" << 400;
        // The literal is split since "b" is a hexadecimal digit too: written in one piece, the
        // escape would run on into it.
        QTest::newRow("DEL inside") << "" << "a\x7f" "b@example.com" << 400;
        QTest::newRow("a right-to-left override inside") << "" << QString::fromUtf8("a\u202eb@example.com") << 400;
        QTest::newRow("a zero-width space inside") << "" << QString::fromUtf8("a\u200bb@example.com") << 400;
        QTest::newRow("other case, accented") << "Émile@example.com" << "émile@EXAMPLE.com" << 409;
        // The same letter in two encodings: É as the single character U+00C9, and E followed by
        // the combining accent U+0301. They match only after normalisation, as folding case alone
        // leaves them different.
        QTest::newRow("decomposed accent") << QString::fromUtf8("\xc3\x89mile@example.com")
                                           << QString::fromUtf8("E\xcc\x81mile@example.com") << 409;
    }
    void emailRules()
    {
        QFETCH(QString, taken);
        QFETCH(QString, email);
        QFETCH(int, status);
        if (!taken.isEmpty())
            QVERIFY(seed({{"email", taken.toStdString()}}));
        const Reply reply = post(QStringLiteral("register_password"), {{"email", email.toStdString()}, {"password", "long enough"}});
        // 409 is only a marker in the table. The wire shows 200 for a taken address, and the kind
        // of mail tells the two cases apart.
        QCOMPARE(reply.status, status == 409 ? 200 : status);
        // Looked up under the address as typed in this request, which in the 409 rows differs from
        // the seeded spelling.
        const auto mails = mailsTo(email.trimmed());
        if (status == 400)
            QVERIFY(mails.isEmpty());
        else
            QCOMPARE(mails.last().first, status == 409 ? QStringLiteral("account_exists") : QStringLiteral("confirm_registration"));
    }

    void profileNamesWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        // Letters outside ASCII must pass: the rule is aimed at control characters, not at other
        // scripts.
        QTest::newRow("Amharic") << QString::fromUtf8("አበበ ከበደ") << 200;
        QTest::newRow("a NUL") << QString("A") + QChar(0) + "B" << 400;
        // ESC followed by [31m is a terminal colour sequence; shown in a console, the name would
        // change how the text looks.
        QTest::newRow("ESC") << "A\x1b[31mB" << 400;
        QTest::newRow("CR LF") << "A\r\nB" << 400;
        QTest::newRow("a right-to-left override") << QString::fromUtf8("A\u202eB") << 400;
    }
    void profileNamesWithControlCharactersAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        QCOMPARE(post(QStringLiteral("update_profile"), {{"name", name.toStdString()}}, token).status, status);
    }

    // Photos are decoded before they are stored, and served so that no browser guesses another type.
    void photosAreDecodedAndServedAsWhatTheyAre()
    {
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        // The first 16 bytes are genuine: the 8-byte PNG signature, then the length and type of
        // the first chunk. A check of the signature alone would accept this, while decoding fails
        // at the HTML that follows.
        QByteArray fake = pngBytes().left(16) + "<html><script>alert(1)</script></html>";
        QCOMPARE(post(QStringLiteral("update_profile"), {{"name", "A"}, {"photo", fake.toBase64().toStdString()}}, token).status,
                 400);
        const Reply saved =
            post(QStringLiteral("update_profile"), {{"name", "A"}, {"photo", pngBytes().toBase64().toStdString()}}, token);
        QCOMPARE(saved.status, 200);
        const HttpResponse served =
            testsupport::waitFor(HttpClient::get(QUrl(QString::fromStdString(saved.json["user"]["picture"].get<std::string>()))));
        QCOMPARE(served.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(served.header("Content-Type"), QByteArray("image/png"));
    }

    // Hostile request bodies to each action: refused as bad requests, never a crash.
    void hostileRequestBodies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Brackets opened and closed in equal number, so the text is well-formed JSON and its
        // depth is the only thing to refuse.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        const QList<std::pair<const char *, QByteArray>> bodies{
            {"100000 deep, then a member", R"({"email":"a@example.com","x":)" + deep + R"(,"password":"long enough"})"},
            {"cut short, 200000 deep", QByteArray(200000, '{')},
            {"a number", QByteArray("12345678901234567890123456789")},
            {"not UTF-8", QByteArray("{\"email\":\"\xff@example.com\",\"password\":\"long enough\"}")}};
        // Each body goes to three actions that need no session, because each of them has to
        // withstand it by itself.
        for (const auto &[label, body] : bodies) {
            QTest::addRow("login: %s", label) << "login_password" << body << 400;
            QTest::addRow("registration: %s", label) << "register_password" << body << 400;
            QTest::addRow("reset: %s", label) << "request_password_reset" << body << 400;
        }
        QTest::newRow("profile: deep name") << "update_profile" << R"({"name":)" + deep + "}" << 400;
    }
    void hostileRequestBodies()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        HttpOptions options;
        // The token is sent with each action, though only update_profile needs it. Without it that
        // row could be refused for the missing session instead of for its body.
        options.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
        // The bytes are sent raw: postJson takes a JSON value, which could not express a truncated
        // or badly encoded body.
        const HttpResponse response = testsupport::waitFor(HttpClient::send("POST", m_server->url(action + name), body, options));
        QCOMPARE(response.status, status);
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 200); // still serving
    }

    // While passwords are hashed (on worker threads), other requests are answered: a session check
    // sent after four sign-ins comes back before all of them.
    void otherRequestsAreAnsweredWhilePasswordsAreHashed()
    {
        // registerAccount uses the same address and password as signIn, so the four sign-ins below
        // can succeed.
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        int answered = 0;
        std::vector<QCoro::Task<>> logins;
        // A QCoro task runs at once up to its first wait, so four sign-ins are under way before
        // the session check is sent. The tasks are kept so that they can be awaited later.
        for (int i = 0; i < 4; ++i)
            logins.push_back(signIn(m_server->url(action + QStringLiteral("login_password")), &answered));
        QCOMPARE(get(action + QStringLiteral("me"), token).status, 200);
        // Waiting for the session check also lets sign-in replies arrive and be counted. Fewer
        // than 4 means that at least one sign-in was still open when the check came back.
        QVERIFY(answered < 4);
        // Waited for before the test ends, because the tasks still write to the local counter.
        for (auto &login : logins)
            testsupport::waitFor(std::move(login));
        QCOMPARE(answered, 4);
    }

    void aResetRequestTellsNothingAboutTheAccount()
    {
        registerAccount(QStringLiteral("one@example.com"));
        const Reply known = post(QStringLiteral("request_password_reset"), {{"email", "one@example.com"}});
        const Reply unknown = post(QStringLiteral("request_password_reset"), {{"email", "two@example.com"}});
        QCOMPARE(known.status, 200);
        QCOMPARE(unknown.status, known.status);
        QCOMPARE(unknown.json, known.json);
        const OJson resets = m_server->control("GET", QStringLiteral("/control/account/resets"));
        // The control surface sees what the client must not: one address is known and the other is
        // not. Both requests are recorded, in the order they were made.
        QCOMPARE(resets["resets"], OJson::array({{{"email", "one@example.com"}, {"known", true}},
                                                 {{"email", "two@example.com"}, {"known", false}}}));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAccountServer)
#include "tst_accountserver.moc"
