// The local server's account actions as seen from the wire: how accounts, passwords and sessions are
// kept, the registration rules, the Google flow's life, and the profile photo.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/HttpClient.h"

#include <QImage>
#include <QBuffer>
#include <QRegularExpression>
#include <QtTest/QtTest>
#include <sqlite3.h>

using testsupport::LocalServer;

namespace {
const QString action = QStringLiteral("/biblesync/sync.php?action=");

struct Reply
{
    int status = 0;
    OJson json;
    QByteArray contentType;
};

Reply toReply(const HttpResponse &response)
{
    return {response.status, Json::parse(response.body).value_or(OJson()), response.header("Content-Type")};
}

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
        sqlite3_close(db);
        return cells;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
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

class TestAccountServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;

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
        options.maxRedirects = 0;
        if (!token.isEmpty())
            options.headers = {{"Authorization", "Bearer " + token}};
        return toReply(testsupport::waitFor(HttpClient::get(m_server->url(pathAndQuery), options)));
    }

    QByteArray registerAccount(const QString &email)
    {
        const Reply reply = post(QStringLiteral("register_password"),
                                 {{"email", email.toStdString()}, {"password", "long enough"}});
        return QByteArray::fromStdString(reply.json.value("token", ""));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>();
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
    }

    void init() { QVERIFY(m_server->reset()); }

    void passwordsAndTokensAreNeverKeptInTheClear()
    {
        const QByteArray first = registerAccount(QStringLiteral("one@example.com"));
        const QByteArray second = registerAccount(QStringLiteral("two@example.com"));
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
        QVERIFY(hex64.match(QString::fromLatin1(first)).hasMatch());
        QVERIFY(hex64.match(QString::fromLatin1(second)).hasMatch());
        QVERIFY(first != second);

        const QString database = m_server->stateDir() + QStringLiteral("/server.sqlite");
        const QStringList users = cellsOf(database, "users");
        const QStringList sessions = cellsOf(database, "sessions");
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
        QCOMPARE(sqlite3_column_int(stmt, 0), 2);
        QCOMPARE(sqlite3_column_int(stmt, 1), 2);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    void registrationRules_data()
    {
        QTest::addColumn<OJson>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("new account") << OJson{{"email", "new@example.com"}, {"password", "12345678"}} << 200;
        QTest::newRow("taken, other case") << OJson{{"email", "TAKEN@Example.com"}, {"password", "12345678"}} << 409;
        QTest::newRow("7 characters") << OJson{{"email", "new@example.com"}, {"password", "1234567"}} << 400;
        QTest::newRow("no dot after @") << OJson{{"email", "new@example"}, {"password", "12345678"}} << 400;
        QTest::newRow("name of 81") << OJson{{"email", "new@example.com"}, {"password", "12345678"}, {"name", std::string(81, 'n')}}
                                    << 400;
        QTest::newRow("name not text") << OJson{{"email", "new@example.com"}, {"password", "12345678"}, {"name", 5}} << 400;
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
        QCOMPARE(reply.json["ok"], OJson(status == 200));
        if (status != 200)
            QVERIFY(reply.json["error"].is_string() && !reply.json["error"].get<std::string>().empty());
    }

    void theGoogleFlowCompletesOnce()
    {
        const Reply start = post(QStringLiteral("google_oauth_start"), OJson::object());
        QCOMPARE(start.status, 200);
        const QString flowId = QString::fromStdString(start.json["flowId"].get<std::string>());
        const QUrl authUrl(QString::fromStdString(start.json["authUrl"].get<std::string>()));
        QCOMPARE(authUrl.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(authUrl.port(), int(m_server->port()));
        const QString poll = action + QStringLiteral("google_oauth_poll&flow_id=") + flowId;

        QCOMPARE(get(poll).json, OJson({{"ok", true}, {"status", "pending"}}));
        const HttpResponse page = testsupport::waitFor(
            HttpClient::get(QUrl(authUrl.toString() + QStringLiteral("&email=g%40example.com&name=G%20Reader"))));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(page.text().contains(QStringLiteral("g@example.com")));

        const Reply complete = get(poll);
        QCOMPARE(complete.json["status"], "complete");
        QCOMPARE(complete.json["user"], OJson({{"email", "g@example.com"}, {"name", "G Reader"}, {"picture", nullptr}}));
        const QByteArray token = QByteArray::fromStdString(complete.json["token"].get<std::string>());
        QCOMPARE(get(action + QStringLiteral("me"), token).json["user"]["email"], "g@example.com");

        QCOMPARE(get(poll).json, OJson({{"ok", true}, {"status", "expired"}}));
        QCOMPARE(testsupport::waitFor(HttpClient::get(authUrl)).status, 404); // the link is used up
        QCOMPARE(get(action + QStringLiteral("google_oauth_poll&flow_id=unknown")).json["status"], "expired");
        QCOMPARE(get(action + QStringLiteral("google_oauth_poll")).status, 400);
    }

    void meNeedsALiveSession_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("unknown token") << QByteArray("Bearer ") + QByteArray(64, 'a');
        QTest::newRow("not bearer") << QByteArray("Basic abc");
    }
    void meNeedsALiveSession()
    {
        QFETCH(QByteArray, authorization);
        registerAccount(QStringLiteral("one@example.com"));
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
        const Reply saved = post(QStringLiteral("update_profile"),
                                 {{"name", "  Abebe  "}, {"photo", png.toBase64().toStdString()}}, token);
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.json["user"]["name"], "Abebe");
        const QUrl picture(QString::fromStdString(saved.json["user"]["picture"].get<std::string>()));
        QCOMPARE(picture.host(), QStringLiteral("127.0.0.1"));
        const HttpResponse served = testsupport::waitFor(HttpClient::get(picture));
        QCOMPARE(served.status, 200);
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
        QTest::newRow("empty name") << OJson{{"name", "   "}} << true << 400;
        QTest::newRow("no name") << OJson{{"photo", png}} << true << 400;
        QTest::newRow("not base64") << OJson{{"name", "A"}, {"photo", "@@@"}} << true << 400;
        QTest::newRow("text as a photo") << OJson{{"name", "A"}, {"photo", QByteArray("just text").toBase64().toStdString()}}
                                         << true << 400;
        QByteArray tooLarge = pngBytes();
        tooLarge.append(QByteArray(2097153 - tooLarge.size(), '\0'));
        QTest::newRow("2097153 bytes") << OJson{{"name", "A"}, {"photo", tooLarge.toBase64().toStdString()}} << true << 413;
    }
    void profileUpdatesThatAreRefused()
    {
        QFETCH(OJson, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        const QByteArray token = registerAccount(QStringLiteral("one@example.com"));
        const Reply reply = post(QStringLiteral("update_profile"), body, signedIn ? token : QByteArray());
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json["ok"], false);
        QCOMPARE(get(action + QStringLiteral("me"), token).json["user"]["picture"], nullptr);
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
        QCOMPARE(resets["resets"], OJson::array({{{"email", "one@example.com"}, {"known", true}},
                                                 {{"email", "two@example.com"}, {"known", false}}}));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAccountServer)
#include "tst_accountserver.moc"
