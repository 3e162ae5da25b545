// The session service against the local server: registration, sign-in and their failures, the
// password reset, the Google flow through the browser, the start-up check of a stored session, the
// credential store (and life without one), sign-out, and the sign-in hook.

#include "AccountTestEnvironment.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "platform/PreferenceStore.h"
#include "services/AuthService.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest/QtTest>


namespace QTest {
template<>
inline char *toString(const std::optional<QString> &text)
{
    return text ? QTest::toString(*text) : qstrdup("(none)");
}
template<>
inline char *toString(const RegistrationResult &result)
{
    const QString error = result.error ? *result.error : QStringLiteral("(none)");
    return QTest::toString(error + (result.confirmationSent ? QStringLiteral(", confirmation sent") : QString()));
}
} // namespace QTest

namespace {
const QString password = QStringLiteral("correct-horse-7");
const QString actionPrefix = QStringLiteral("/biblesync/sync.php?action=");

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A three-part token whose middle part carries "exp" the given seconds from now.
QString threePartToken(qint64 secondsAhead)
{
    const QByteArray claims = "{\"exp\":" + QByteArray::number(QDateTime::currentSecsSinceEpoch() + secondsAhead) + "}";
    return base64Url("{\"alg\":\"HS256\"}") + '.' + base64Url(claims) + QStringLiteral(".c2ln");
}

PreferenceStore &prefs()
{
    return PreferenceStore::instance();
}
} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::LogCapture> m_log;
    int m_signedInCalls = 0;

    std::unique_ptr<AuthService> makeAuth()
    {
        auto auth = std::make_unique<AuthService>();
        AuthService::Timeouts timeouts;
        // Generous: a password hash of the local server may take seconds on a busy machine. The rows
        // about timeouts shorten them.
        timeouts.me = std::chrono::milliseconds(5000);
        timeouts.signIn = std::chrono::milliseconds(15000);
        timeouts.googlePollInterval = std::chrono::milliseconds(40);
        timeouts.googleDeadline = std::chrono::milliseconds(3000);
        auth->setTimeouts(timeouts);
        auth->setOnSignedIn([this] { ++m_signedInCalls; });
        return auth;
    }

    // An account of the local server; withPassword false seeds one that signs in only through Google
    // (quicker: no password hash to derive).
    bool seed(const QString &email, const QString &name = QString(), bool withPassword = true)
    {
        return m_env.seed(email, withPassword ? password : QString(), name);
    }

    QList<testsupport::RecordedRequest> requestsFor(const QString &name) { return m_env.requestsFor(name); }

    // The status the server answers "me" with for the token.
    int meStatus(const QString &token)
    {
        HttpOptions options;
        options.headers = {{QByteArray("Authorization"), "Bearer " + token.toLatin1()}};
        return testsupport::waitFor(HttpClient::get(server().url(actionPrefix + QStringLiteral("me")), options)).status;
    }
    QString storedToken() { return m_env.credentials().contents().value(AuthService::tokenKey); }
    testsupport::LocalServer &server() { return m_env.server(); }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }

    void init()
    {
        QVERIFY(m_env.beginTest());
        m_log = std::make_unique<testsupport::LogCapture>();
        m_signedInCalls = 0;
    }

    void cleanup()
    {
        // No session token and no password ever reaches the log.
        static const QRegularExpression tokenLike(QStringLiteral("[0-9a-fA-F]{64}"));
        for (const QString &line : m_log->lines()) {
            QVERIFY2(!tokenLike.match(line).hasMatch(), qPrintable(line));
            QVERIFY2(!line.contains(password), qPrintable(line));
        }
        m_log.reset();
        m_env.endTest();
    }

    // The local server finishes a registration by mail: no session until the mailed link is opened,
    // then a sign-in with the password.
    void registrationIsFinishedByTheMailedLink()
    {
        auto auth = makeAuth();
        const RegistrationResult result = testsupport::waitFor(
            auth->registerWithEmail(QStringLiteral("  new.reader@example.com "), password, QStringLiteral("  Abebe Kebede ")));
        QCOMPARE(result, (RegistrationResult{std::nullopt, true}));
        QVERIFY(!auth->hasToken());
        QCOMPARE(m_signedInCalls, 0);
        QVERIFY(!auth->isBusy());

        const auto sent = requestsFor(QStringLiteral("register_password"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QVERIFY(sent[0].header("Authorization").isEmpty());
        // The server's record keeps no password; the size of what was sent, and a sign-in with the
        // password, show it went as typed.
        QCOMPARE(Json::parse(sent[0].body), OJson({{"email", "new.reader@example.com"}, {"name", "Abebe Kebede"}}));
        const OJson whole = {{"email", "new.reader@example.com"}, {"password", password.toStdString()}, {"name", "Abebe Kebede"}};
        QCOMPARE(sent[0].bodyBytes, Json::dump(whole).size());

        QVERIFY(m_env.confirmRegistration(QStringLiteral("new.reader@example.com")));
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("new.reader@example.com"), password)), std::nullopt);
        QCOMPARE(auth->name(), QStringLiteral("Abebe Kebede"));
    }

    // A server that answers a registration with a session signs in at once.
    void registrationAnsweredWithASessionSignsIn()
    {
        const std::string token(64, 'a');
        QVERIFY(server().inject({{"path", (actionPrefix + "register_password").toStdString()},
                                  {"status", 200},
                                  {"body", {{"ok", true}, {"token", token},
                                            {"user", {{"email", "new.reader@example.com"}, {"name", "Abebe Kebede"}, {"picture", nullptr}}}}}}));
        auto auth = makeAuth();
        QSignalSpy changed(auth.get(), &AuthService::changed);
        const RegistrationResult result = testsupport::waitFor(auth->registerWithEmail(QStringLiteral("  new.reader@example.com "), password,
                                                                                       QStringLiteral("  Abebe Kebede ")));
        QCOMPARE(result, RegistrationResult{});
        QVERIFY(auth->token());
        QVERIFY(AuthService::isPlausibleSessionToken(*auth->token()));
        QCOMPARE(auth->email(), QStringLiteral("new.reader@example.com"));
        QCOMPARE(auth->name(), QStringLiteral("Abebe Kebede"));
        QCOMPARE(auth->picture(), std::nullopt);
        QVERIFY(!auth->isBusy());
        QVERIFY(changed.count() >= 3); // busy, signed in, not busy
        QCOMPARE(m_signedInCalls, 1);

        // The token in the credential store only; the profile in the preference store.
        QCOMPARE(storedToken(), *auth->token());
        QVERIFY(!prefs().contains(AuthService::tokenKey));
        QCOMPARE(prefs().getString(AuthService::emailKey), QStringLiteral("new.reader@example.com"));
        QCOMPARE(prefs().getString(AuthService::nameKey), QStringLiteral("Abebe Kebede"));
        QCOMPARE(prefs().getString(AuthService::photoKey), QString());
    }

    void registrationWithABlankNameSendsNoName()
    {
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->registerWithEmail(QStringLiteral("blank@example.com"), password, QStringLiteral("   "))),
                 (RegistrationResult{std::nullopt, true}));
        const auto sent = requestsFor(QStringLiteral("register_password"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(!Json::parse(sent[0].body)->contains("name"));
    }

    // Nobody learns from a registration whether an e-mail has an account.
    void registrationOfATakenEmailAnswersAsANewOne()
    {
        seed(QStringLiteral("taken@example.com"));
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->registerWithEmail(QStringLiteral("taken@example.com"), password)),
                 (RegistrationResult{std::nullopt, true}));
        QVERIFY(!auth->token());
        QCOMPARE(m_signedInCalls, 0);
    }

    void signInWithEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::newRow("right password") << "reader@example.com" << password << std::optional<QString>();
        QTest::newRow("blanks around the e-mail") << " \treader@example.com  " << password << std::optional<QString>();
        QTest::newRow("wrong password") << "reader@example.com" << "correct-horse-8"
                                        << std::optional<QString>("Incorrect email or password.");
        QTest::newRow("password with a blank is not trimmed") << "reader@example.com" << password + " "
                                                              << std::optional<QString>("Incorrect email or password.");
        QTest::newRow("unknown e-mail") << "nobody@example.com" << password
                                        << std::optional<QString>("Incorrect email or password.");
    }
    void signInWithEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, typedPassword);
        QFETCH(std::optional<QString>, error);
        seed(QStringLiteral("reader@example.com"), QStringLiteral("Reader"));
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(email, typedPassword)), error);
        QCOMPARE(auth->hasToken(), !error);
        QCOMPARE(m_signedInCalls, error ? 0 : 1);
        QCOMPARE(storedToken().isEmpty(), bool(error));
        if (!error)
            QCOMPARE(auth->name(), QStringLiteral("Reader"));
        QVERIFY(!auth->isBusy());
        const auto sent = requestsFor(QStringLiteral("login_password"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(Json::parse(sent[0].body), OJson({{"email", email.trimmed().toStdString()}}));
        const OJson whole = {{"email", email.trimmed().toStdString()}, {"password", typedPassword.toStdString()}};
        QCOMPARE(sent[0].bodyBytes, Json::dump(whole).size());
    }

    void signInFailures_data()
    {
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("logged");
        const QString login = actionPrefix + QStringLiteral("login_password");
        const std::string path = login.toStdString();
        QTest::newRow("HTML with 502")
            << OJson{{"path", path}, {"status", 502}, {"body", "<html>Bad gateway</html>"}, {"contentType", "text/html"}}
            << "The account server returned an unexpected response (HTTP 502). Please try again. If this continues, "
               "contact Mereshin support and include this error code."
            << true;
        QTest::newRow("a JSON list is no reply") << OJson{{"path", path}, {"status", 200}, {"body", OJson::array({1})}}
                                                 << "The account server returned an unexpected response (HTTP 200). "
                                                    "Please try again. If this continues, contact Mereshin support and "
                                                    "include this error code."
                                                 << true;
        // A session after a NUL byte, or after the value: no JSON reply at all.
        const QByteArray session = "{\"ok\":true,\"token\":\"" + QByteArray(64, 'a') + "\"}";
        for (const QByteArray &after : {QByteArray("\0garbage{{{", 12), QByteArray("x")})
            QTest::addRow("a session, then %s", after.startsWith('\0') ? "NUL and text" : "a letter")
                << OJson{{"path", path}, {"status", 200}, {"bodyBase64", (session + after).toBase64().toStdString()},
                         {"contentType", "application/json"}}
                << "The account server returned an unexpected response (HTTP 200). Please try again. If this continues, "
                   "contact Mereshin support and include this error code."
                << true;
        QTest::newRow("403 without error") << OJson{{"path", path}, {"status", 403}, {"body", {{"ok", false}}}}
                                           << "Login failed (403)." << false;
        QTest::newRow("200 with ok false") << OJson{{"path", path}, {"status", 200}, {"body", {{"ok", false}}}}
                                           << "Login failed (200)." << false;
        QTest::newRow("ok as the number 1 is not true")
            << OJson{{"path", path}, {"status", 200}, {"body", {{"ok", 1}, {"token", std::string(64, 'a')}}}}
            << "Login failed (200)." << false;
        QTest::newRow("an empty error takes the fixed text")
            << OJson{{"path", path}, {"status", 500}, {"body", {{"ok", false}, {"error", ""}}}} << "Login failed (500)."
            << false;
        QTest::newRow("server text unchanged")
            << OJson{{"path", path}, {"status", 429}, {"body", {{"ok", false}, {"error", "Too many attempts <b>wait</b>"}}}}
            << "Too many attempts <b>wait</b>" << false;
        QTest::newRow("no charset is UTF-8")
            << OJson{{"path", path},
                     {"status", 401},
                     {"body", "{\"ok\":false,\"error\":\"የይለፍ ቃል ትክክል አይደለም።\"}"},
                     {"contentType", "application/json"}}
            << "የይለፍ ቃል ትክክል አይደለም።" << false;
        QTest::newRow("connection cut")
            << OJson{{"path", path}, {"status", 200}, {"body", {{"ok", true}}}, {"closeAfterBytes", 0}}
            << "Could not reach the sync server." << true;
        QTest::newRow("timeout") << OJson{{"path", path}, {"delayMs", 2000}} << "Could not reach the sync server." << true;
    }
    void signInFailures()
    {
        QFETCH(OJson, fault);
        QFETCH(QString, error);
        QFETCH(bool, logged);
        QVERIFY(server().inject(fault));
        auto auth = makeAuth();
        AuthService::Timeouts timeouts = auth->timeouts();
        timeouts.signIn = std::chrono::milliseconds(800); // every reply here is a fault: no password hash
        auth->setTimeouts(timeouts);
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password)), error);
        QVERIFY(!auth->hasToken());
        QVERIFY(!auth->isBusy());
        QCOMPARE(m_signedInCalls, 0);
        QCOMPARE(m_log->contains(QStringLiteral("Backend auth request failed for ") + server().baseUrl().toString()
                                 + actionPrefix + QStringLiteral("login_password")),
                 logged);
    }

    // What the account server writes is shown as written: an error text and the profile name come
    // without control characters or bidirectional controls, from every reply that carries them.
    void serverTextsShownAsWritten_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<OJson>("reply");
        const std::string error = testsupport::withControls(QStringLiteral("ኢሜይሉ አልተገኘም"));
        const OJson user = {{"email", "reader@example.com"}, {"name", testsupport::withControls(QStringLiteral("Abebe"))}};
        QTest::newRow("sign-in refused") << "login_password" << OJson{{"status", 401}, {"body", {{"ok", false}, {"error", error}}}};
        QTest::newRow("registration refused")
            << "register_password" << OJson{{"status", 400}, {"body", {{"ok", false}, {"error", error}}}};
        QTest::newRow("signed in")
            << "login_password" << OJson{{"status", 200}, {"body", {{"ok", true}, {"token", std::string(64, 'a')}, {"user", user}}}};
        QTest::newRow("start-up check") << "me" << OJson{{"status", 200}, {"body", {{"ok", true}, {"user", user}}}};
        QTest::newRow("profile saved") << "update_profile" << OJson{{"status", 200}, {"body", {{"ok", true}, {"user", user}}}};
    }
    void serverTextsShownAsWritten()
    {
        QFETCH(QString, operation);
        QFETCH(OJson, reply);
        auto auth = makeAuth();
        if (operation != QLatin1String("login_password") && operation != QLatin1String("register_password")) {
            QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
            if (operation == QLatin1String("update_profile"))
                testsupport::waitFor(auth->init());
        }
        reply["path"] = (actionPrefix + operation).toStdString();
        QVERIFY(server().inject(reply));
        std::optional<QString> error;
        if (operation == QLatin1String("login_password"))
            error = testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password));
        else if (operation == QLatin1String("register_password"))
            error = testsupport::waitFor(auth->registerWithEmail(QStringLiteral("new@example.com"), password)).error;
        else if (operation == QLatin1String("me"))
            testsupport::waitFor(auth->init());
        else
            testsupport::waitFor(auth->updateProfile(QStringLiteral("Abebe"), std::nullopt));
        if (reply["status"] != 200) {
            QCOMPARE(error, std::optional<QString>(QStringLiteral("ኢሜይሉ አልተገኘም")));
            return;
        }
        QCOMPARE(error, std::optional<QString>());
        QCOMPARE(auth->name(), std::optional<QString>(QStringLiteral("Abebe")));
        QCOMPARE(auth->property("name").toString(), QStringLiteral("Abebe"));
    }

    void passwordReset_data()
    {
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<std::optional<QString>>("error");
        const std::string path = (actionPrefix + QStringLiteral("request_password_reset")).toStdString();
        QTest::newRow("accepted") << OJson() << std::optional<QString>();
        QTest::newRow("server text") << OJson{{"path", path}, {"status", 400}, {"body", {{"ok", false}, {"error", "Wait a minute."}}}}
                                     << std::optional<QString>("Wait a minute.");
        QTest::newRow("no text") << OJson{{"path", path}, {"status", 500}, {"body", {{"ok", false}}}}
                                 << std::optional<QString>("Could not send password reset email.");
        QTest::newRow("not JSON") << OJson{{"path", path}, {"status", 200}, {"body", "<html></html>"}}
                                  << std::optional<QString>("Could not reach the sync server.");
        QTest::newRow("connection cut") << OJson{{"path", path}, {"closeAfterBytes", 0}}
                                        << std::optional<QString>("Could not reach the sync server.");
    }
    void passwordReset()
    {
        QFETCH(OJson, fault);
        QFETCH(std::optional<QString>, error);
        seed(QStringLiteral("reader@example.com"), QString(), false);
        if (!fault.is_null())
            QVERIFY(server().inject(fault));
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->requestPasswordReset(QStringLiteral(" reader@example.com "))), error);
        QVERIFY(!auth->isBusy());
        QVERIFY(!auth->hasToken());
        const auto sent = requestsFor(QStringLiteral("request_password_reset"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(Json::parse(sent[0].body), OJson({{"email", "reader@example.com"}}));
        if (!error) {
            const OJson resets = server().control("GET", QStringLiteral("/control/account/resets"));
            QCOMPARE(resets["resets"], OJson::array({{{"email", "reader@example.com"}, {"known", true}}}));
        }
    }

    void googleSignInThroughTheBrowser()
    {
        testsupport::RecordingUrlLauncher browser;
        // The user approves in the browser a moment after it opened.
        browser.onOpen = [](const QUrl &url) { QTimer::singleShot(150, [url] { HttpClient::get(url); }); };
        auto auth = makeAuth();
        bool busyWhilePolling = false;
        QTimer::singleShot(60, [&] { busyWhilePolling = auth->isBusy(); });

        QCOMPARE(testsupport::waitFor(auth->signInWithGoogleBrowser()), std::nullopt);
        QVERIFY(busyWhilePolling);
        QVERIFY(!auth->isBusy());
        QCOMPARE(browser.openedUrls.size(), 1);
        QCOMPARE(browser.openedUrls[0].host(), QStringLiteral("127.0.0.1"));
        QVERIFY(auth->hasToken());
        QCOMPARE(storedToken(), *auth->token());
        QCOMPARE(auth->email(), QStringLiteral("google.reader@example.com"));
        QCOMPARE(prefs().getString(AuthService::nameKey), QStringLiteral("Google Reader"));
        QCOMPARE(m_signedInCalls, 1);

        const auto start = requestsFor(QStringLiteral("google_oauth_start"));
        QCOMPARE(start.size(), 1);
        QCOMPARE(start[0].method, QByteArray("POST"));
        QVERIFY(start[0].body.isEmpty());
        QVERIFY(start[0].header("Content-Type").isEmpty());
        QVERIFY(start[0].header("Authorization").isEmpty());
        QVERIFY(requestsFor(QStringLiteral("google_oauth_poll")).size() >= 2); // pending, then complete
    }

    void googleSignInOutcomes_data()
    {
        QTest::addColumn<OJson>("faults");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<int>("opened");
        const std::string start = (actionPrefix + QStringLiteral("google_oauth_start")).toStdString();
        const std::string poll = (actionPrefix + QStringLiteral("google_oauth_poll")).toStdString();
        const auto startReply = [&start](const OJson &body, int status = 200) {
            return OJson{{"path", start}, {"status", status}, {"body", body}};
        };
        const auto pollReply = [&poll](const OJson &body, int status = 200, int count = 1) {
            return OJson{{"path", poll}, {"status", status}, {"body", body}, {"count", count}};
        };
        const OJson flow = {{"ok", true}, {"flowId", "f1"}, {"authUrl", "https://accounts.example.com/o?f=1"}};
        using Error = std::optional<QString>;

        QTest::newRow("start refused") << OJson::array({startReply({{"ok", false}}, 503)}) << true << false
                                       << Error("Could not start Google sign-in.") << 0;
        QTest::newRow("start refused with text")
            << OJson::array({startReply({{"ok", false}, {"error", "Google sign-in is off."}}, 403)}) << true << false
            << Error("Google sign-in is off.") << 0;
        QTest::newRow("no authUrl") << OJson::array({startReply({{"ok", true}, {"flowId", "f1"}})}) << true << false
                                    << Error("Invalid Google sign-in response.") << 0;
        QTest::newRow("flowId not a text")
            << OJson::array({startReply({{"ok", true}, {"flowId", 7}, {"authUrl", "https://a.example/"}})}) << true
            << false << Error("Invalid Google sign-in response.") << 0;
        for (const char *unsafe : {"http://accounts.example.com/o", "file:///etc/passwd", "javascript:alert(1)",
                                   "https://user:secret@accounts.example.com/o", "vnd.app:open"}) {
            QTest::addRow("authUrl %s not opened", unsafe)
                << OJson::array({startReply({{"ok", true}, {"flowId", "f1"}, {"authUrl", unsafe}})}) << true << false
                << Error("Invalid Google sign-in response.") << 0;
        }
        QTest::newRow("browser does not open") << OJson::array({startReply(flow)}) << false << false
                                               << Error("Could not open your browser.") << 1;
        QTest::newRow("expired") << OJson::array({startReply(flow), pollReply({{"ok", true}, {"status", "expired"}})})
                                 << true << false << Error("Google sign-in expired. Try again.") << 1;
        QTest::newRow("error with text")
            << OJson::array({startReply(flow), pollReply({{"ok", true}, {"status", "error"}, {"error", "Denied."}})})
            << true << false << Error("Denied.") << 1;
        QTest::newRow("error without text") << OJson::array({startReply(flow), pollReply({{"ok", true}, {"status", "error"}})})
                                            << true << false << Error("Google sign-in failed.") << 1;
        QTest::newRow("poll answers 500") << OJson::array({startReply(flow), pollReply({{"ok", false}}, 500)}) << true
                                          << false << Error("Google sign-in failed.") << 1;
        QTest::newRow("poll answers HTML")
            << OJson::array({startReply(flow), OJson{{"path", poll}, {"status", 200}, {"body", "<html/>"}}}) << true
            << false
            << Error("The account server returned an unexpected response (HTTP 200). Please try again. If this "
                     "continues, contact Mereshin support and include this error code.")
            << 1;
        QTest::newRow("poll connection cut")
            << OJson::array({startReply(flow), OJson{{"path", poll}, {"closeAfterBytes", 0}}}) << true << false
            << Error("Could not complete Google sign-in. Check your connection and try again.") << 1;
        QTest::newRow("pending until the deadline") << OJson::array() << true << false
                                                    << Error("Google sign-in timed out. Try again.") << 1;
        QTest::newRow("unknown status keeps polling")
            << OJson::array({pollReply({{"ok", true}, {"status", "waiting"}}, 200, 3)}) << true << true << Error() << 1;
        QTest::newRow("complete without token")
            << OJson::array({startReply(flow), pollReply({{"ok", true}, {"status", "complete"}})}) << true << false
            << Error("The account server returned an unexpected response (HTTP 200). Please try again. If this continues, "
                     "contact Mereshin support and include this error code.")
            << 1;
    }
    void googleSignInOutcomes()
    {
        QFETCH(OJson, faults);
        QFETCH(bool, browserOpens);
        QFETCH(bool, approve);
        QFETCH(std::optional<QString>, error);
        QFETCH(int, opened);
        for (const OJson &fault : faults)
            QVERIFY(server().inject(fault));
        testsupport::RecordingUrlLauncher browser;
        browser.succeeds = browserOpens;
        if (approve)
            browser.onOpen = [](const QUrl &url) { HttpClient::get(url); };
        auto auth = makeAuth();
        AuthService::Timeouts timeouts = auth->timeouts();
        timeouts.googleDeadline = std::chrono::milliseconds(600);
        auth->setTimeouts(timeouts);

        QCOMPARE(testsupport::waitFor(auth->signInWithGoogleBrowser()), error);
        QCOMPARE(browser.openedUrls.size(), opened);
        QCOMPARE(auth->hasToken(), !error);
        QCOMPARE(m_signedInCalls, error ? 0 : 1);
        QVERIFY(!auth->isBusy());
    }

    void theFlowIdIsPercentEncodedInThePollAddress()
    {
        const QString flowId = QStringLiteral("a&b c+d/é=&action=me");
        QVERIFY(server().inject({{"path", (actionPrefix + "google_oauth_start").toStdString()},
                                  {"status", 200},
                                  {"body", {{"ok", true}, {"flowId", flowId.toStdString()}, {"authUrl", "https://a.example/"}}}}));
        testsupport::RecordingUrlLauncher browser;
        auto auth = makeAuth();
        QVERIFY(server().inject({{"path", (actionPrefix + "google_oauth_poll").toStdString()},
                                  {"status", 200},
                                  {"body", {{"ok", true}, {"status", "expired"}}}}));
        QCOMPARE(testsupport::waitFor(auth->signInWithGoogleBrowser()), QStringLiteral("Google sign-in expired. Try again."));
        const auto polls = requestsFor(QStringLiteral("google_oauth_poll"));
        QCOMPARE(polls.size(), 1);
        const QUrlQuery query(QUrl(polls[0].target).query());
        QCOMPARE(query.queryItemValue(QStringLiteral("action")), QStringLiteral("google_oauth_poll"));
        QCOMPARE(query.allQueryItemValues(QStringLiteral("action")).size(), 1);
        QCOMPARE(QUrl::fromPercentEncoding(query.queryItemValue(QStringLiteral("flow_id"), QUrl::FullyEncoded).toLatin1()),
                 flowId);
    }

    void startUpKeepsOrDropsTheStoredSession_data()
    {
        QTest::addColumn<QString>("tokenKind"); // the stored token, or "server": a live session of the local server
        QTest::addColumn<OJson>("meFault");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("kept");
        const std::string me = (actionPrefix + QStringLiteral("me")).toStdString();
        const QString unknownHex = QString(64, QLatin1Char('A'));
        QTest::newRow("none") << QString() << OJson() << false << false;
        QTest::newRow("live session") << "server" << OJson() << true << true;
        QTest::newRow("401 from the server") << unknownHex << OJson() << true << false;
        QTest::newRow("500") << "server" << OJson{{"path", me}, {"status", 500}, {"body", {{"ok", false}}}} << true << true;
        QTest::newRow("503 HTML") << "server" << OJson{{"path", me}, {"status", 503}, {"body", "<html/>"}} << true << true;
        QTest::newRow("200 HTML") << "server" << OJson{{"path", me}, {"status", 200}, {"body", "<html/>"}} << true << true;
        QTest::newRow("timeout") << "server" << OJson{{"path", me}, {"delayMs", 2500}} << true << true;
        QTest::newRow("connection cut") << "server" << OJson{{"path", me}, {"closeAfterBytes", 0}} << true << true;
        QTest::newRow("200 ok false") << "server" << OJson{{"path", me}, {"status", 200}, {"body", {{"ok", false}}}} << true
                                      << false;
        QTest::newRow("200 without ok") << "server" << OJson{{"path", me}, {"status", 200}, {"body", OJson::object()}}
                                        << true << false;
        QTest::newRow("401 injected") << "server" << OJson{{"path", me}, {"status", 401}, {"body", {{"ok", false}}}}
                                      << true << false;
        QTest::newRow("three letters") << "abc" << OJson() << false << false;
        QTest::newRow("63 hex digits") << QString(63, QLatin1Char('a')) << OJson() << false << false;
        QTest::newRow("three parts, exp in 30 s") << threePartToken(30) << OJson() << false << false;
        QTest::newRow("three parts, exp in an hour") << threePartToken(3600)
                                                     << OJson{{"path", me}, {"status", 200}, {"body", {{"ok", true}}}}
                                                     << true << true;
    }
    void startUpKeepsOrDropsTheStoredSession()
    {
        QFETCH(QString, tokenKind);
        QFETCH(OJson, meFault);
        QFETCH(bool, checked);
        QFETCH(bool, kept);
        seed(QStringLiteral("reader@example.com"), QStringLiteral("Name On Server"), false);
        const QString token = tokenKind == QLatin1String("server") ? m_env.newSession(QStringLiteral("reader@example.com"))
                                                                   : tokenKind;
        if (!token.isEmpty())
            testsupport::waitFor(m_env.credentials().write(AuthService::tokenKey, token));
        prefs().setString(AuthService::emailKey, QStringLiteral("reader@example.com"));
        prefs().setString(AuthService::nameKey, QStringLiteral("Name Stored"));
        if (!meFault.is_null())
            QVERIFY(server().inject(meFault));

        auto auth = makeAuth();
        if (meFault.contains("delayMs")) { // the row about the check's time limit
            AuthService::Timeouts timeouts = auth->timeouts();
            timeouts.me = std::chrono::milliseconds(800);
            auth->setTimeouts(timeouts);
        }
        QSignalSpy changed(auth.get(), &AuthService::changed);
        // The first notification comes once the stored session is read, before the server's answer:
        // the account gate shows the application on the stored session at once.
        std::optional<std::pair<bool, bool>> firstSeen; // isInitialized, hasToken
        connect(auth.get(), &AuthService::changed, this, [&firstSeen, &auth] {
            if (!firstSeen)
                firstSeen = {auth->isInitialized(), auth->hasToken()};
        });
        testsupport::waitFor(auth->init());
        QVERIFY(auth->isInitialized());
        QVERIFY(!auth->initializing());
        QCOMPARE(changed.count(), 2);
        QVERIFY(firstSeen && firstSeen->first);
        QCOMPARE(firstSeen->second, !token.isEmpty());
        QCOMPARE(auth->hasToken(), kept);
        QCOMPARE(storedToken().isEmpty(), !kept);
        const auto checks = requestsFor(QStringLiteral("me"));
        QCOMPARE(checks.size(), checked ? 1 : 0);
        if (checked) {
            QCOMPARE(checks[0].method, QByteArray("GET"));
            QCOMPARE(checks[0].header("Authorization"), "Bearer " + token.toUtf8());
        }
        // A dropped session keeps the profile; a confirmed one takes the server's name into memory only.
        QCOMPARE(auth->email(), QStringLiteral("reader@example.com"));
        QCOMPARE(prefs().getString(AuthService::emailKey), QStringLiteral("reader@example.com"));
        QCOMPARE(prefs().getString(AuthService::nameKey), QStringLiteral("Name Stored"));
        const bool confirmed = QByteArray(QTest::currentDataTag()) == "live session";
        QCOMPARE(auth->name(), confirmed ? QStringLiteral("Name On Server") : QStringLiteral("Name Stored"));
        QCOMPARE(m_signedInCalls, 0);
    }

    void startUpMovesATokenOutOfThePreferenceStore_data()
    {
        QTest::addColumn<bool>("credentialStoreAvailable");
        QTest::newRow("into the credential store") << true;
        QTest::newRow("no credential store: this run only") << false;
    }
    void startUpMovesATokenOutOfThePreferenceStore()
    {
        QFETCH(bool, credentialStoreAvailable);
        seed(QStringLiteral("reader@example.com"), QString(), false);
        const QString token = m_env.newSession(QStringLiteral("reader@example.com"));
        prefs().setString(AuthService::tokenKey, token);
        prefs().setString(AuthService::emailKey, QStringLiteral("reader@example.com"));
        prefs().flush();
        m_env.credentials().setAvailable(credentialStoreAvailable);

        auto auth = makeAuth();
        testsupport::waitFor(auth->init());
        QCOMPARE(auth->token(), token);
        QVERIFY(!prefs().contains(AuthService::tokenKey));
        QVERIFY(!testsupport::readFile(prefs().filePath()).contains(token.toUtf8()));
        m_env.credentials().setAvailable(true);
        QCOMPARE(storedToken(), credentialStoreAvailable ? token : QString());
        QCOMPARE(m_log->contains(QStringLiteral("for this run only")), !credentialStoreAvailable);
    }

    void withoutACredentialStoreTheSessionLastsForTheRun()
    {
        seed(QStringLiteral("reader@example.com"));
        m_env.credentials().setAvailable(false);
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password)), std::nullopt);
        QVERIFY(auth->hasToken());
        QCOMPARE(m_signedInCalls, 1);
        QVERIFY(!prefs().contains(AuthService::tokenKey));
        QVERIFY(m_log->contains(QStringLiteral("for this run only")));

        // The next start finds no session.
        auto nextRun = makeAuth();
        testsupport::waitFor(nextRun->init());
        QVERIFY(!nextRun->hasToken());
        QCOMPARE(nextRun->email(), QStringLiteral("reader@example.com"));
    }

    // Sign-out ends the session here at once, without waiting for the server (its answer is held
    // back), and the server is told, so the token stops working there too.
    void signOutEndsTheSessionHereAndOnTheServer()
    {
        seed(QStringLiteral("reader@example.com"), QStringLiteral("Reader"));
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password)), std::nullopt);
        const QString token = *auth->token();
        QCOMPARE(meStatus(token), 200);
        QVERIFY(server().inject({{"path", (actionPrefix + "logout").toStdString()}, {"delayMs", 3000}}));
        QSignalSpy changed(auth.get(), &AuthService::changed);
        testsupport::waitFor(auth->signOut());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!auth->hasToken());
        QCOMPARE(auth->email(), std::nullopt);
        QCOMPARE(auth->name(), std::nullopt);
        QCOMPARE(auth->picture(), std::nullopt);
        QVERIFY(m_env.credentials().contents().isEmpty());
        for (const QString &key : {AuthService::tokenKey, AuthService::emailKey, AuthService::nameKey, AuthService::photoKey})
            QVERIFY2(!prefs().contains(key), qPrintable(key));

        QTRY_COMPARE_WITH_TIMEOUT(requestsFor(QStringLiteral("logout")).size(), 1, 10000);
        QCOMPARE(requestsFor(QStringLiteral("logout")).first().header("Authorization"), "Bearer " + token.toLatin1());
        QTRY_COMPARE_WITH_TIMEOUT(meStatus(token), 401, 10000);
    }

    void invalidateSessionKeepsTheProfile()
    {
        seed(QStringLiteral("reader@example.com"), QStringLiteral("Reader"));
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password)), std::nullopt);
        QSignalSpy changed(auth.get(), &AuthService::changed);
        testsupport::waitFor(auth->invalidateSession());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!auth->hasToken());
        QVERIFY(storedToken().isEmpty());
        QCOMPARE(auth->name(), QStringLiteral("Reader"));
        QCOMPARE(prefs().getString(AuthService::emailKey), QStringLiteral("reader@example.com"));
    }

    void theSignInHookFiresOncePerStoredSignIn()
    {
        seed(QStringLiteral("reader@example.com"));
        testsupport::RecordingUrlLauncher browser;
        browser.onOpen = [](const QUrl &url) { HttpClient::get(url); };
        auto auth = makeAuth();
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), QStringLiteral("wrong-password"))),
                 QStringLiteral("Incorrect email or password."));
        QCOMPARE(m_signedInCalls, 0);
        QCOMPARE(testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password)), std::nullopt);
        QCOMPARE(m_signedInCalls, 1);
        QVERIFY(testsupport::waitFor(auth->registerWithEmail(QStringLiteral("second@example.com"), password)).confirmationSent);
        QCOMPARE(m_signedInCalls, 1); // no session until the mailed link is opened
        QCOMPARE(testsupport::waitFor(auth->requestPasswordReset(QStringLiteral("reader@example.com"))), std::nullopt);
        QCOMPARE(m_signedInCalls, 1);
        QCOMPARE(testsupport::waitFor(auth->signInWithGoogleBrowser()), std::nullopt);
        QCOMPARE(m_signedInCalls, 2);
        testsupport::waitFor(auth->signOut());
        QCOMPARE(m_signedInCalls, 2);
    }

    void refreshIsSharedAndNeverRenews()
    {
        auto auth = makeAuth();
        auto first = auth->refreshSession();
        auto second = auth->refreshSession();
        QCOMPARE(testsupport::waitFor(std::move(first)), false);
        QCOMPARE(testsupport::waitFor(std::move(second)), false);
        int attempts = 0;
        for (const QString &line : m_log->lines())
            attempts += line.startsWith(QStringLiteral("refreshSession failed: ")) ? 1 : 0;
        QCOMPARE(attempts, 1);
        QCOMPARE(testsupport::waitFor(auth->refreshSession()), false); // a later call tries again
    }

    void plausibleSessionTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("64 lower hex") << QString(64, QLatin1Char('f')) << true;
        QTest::newRow("64 mixed-case hex") << QStringLiteral("aB").repeated(32) << true;
        QTest::newRow("65 hex") << QString(65, QLatin1Char('a')) << false;
        QTest::newRow("64 with a g") << QString(63, QLatin1Char('a')) + QLatin1Char('g') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("exp in an hour") << threePartToken(3600) << true;
        QTest::newRow("exp in 61 s") << threePartToken(62) << true;
        QTest::newRow("exp in 30 s") << threePartToken(30) << false;
        QTest::newRow("exp passed") << threePartToken(-10) << false;
        QTest::newRow("padded middle") << QStringLiteral("x.") + QString::fromLatin1(QByteArray("{\"exp\":99999999999}").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".y")
                                       << true;
        QTest::newRow("exp as text") << QStringLiteral("x.") + base64Url("{\"exp\":\"99999999999\"}") + QStringLiteral(".y") << false;
        QTest::newRow("middle not JSON") << QStringLiteral("x.") + base64Url("exp") + QStringLiteral(".y") << false;
        QTest::newRow("middle a list") << QStringLiteral("x.") + base64Url("[99999999999]") + QStringLiteral(".y") << false;
        QTest::newRow("middle not base64") << QStringLiteral("x.*&.y") << false;
        QTest::newRow("four parts") << QStringLiteral("a.") + base64Url("{\"exp\":99999999999}") + QStringLiteral(".b.c") << false;
    }
    void plausibleSessionTokens()
    {
        QFETCH(QString, token);
        QFETCH(bool, plausible);
        QCOMPARE(AuthService::isPlausibleSessionToken(token), plausible);
    }

    // The account server's address: https, or http to this machine; anything else fails every action
    // before anything is sent (a password never goes in clear over a network), and the start-up check
    // sends no token.
    void accountAddressRule_data()
    {
        QTest::addColumn<QString>("base"); // "{port}" stands for the local server's port
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://127.0.0.1:9" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:{port}" << true;
        QTest::newRow("http to localhost") << "http://localhost:{port}" << true;
        QTest::newRow("http to ::1") << "http://[::1]:{port}" << true;
        QTest::newRow("http to a LAN address") << "http://192.168.1.20:{port}" << false;
        QTest::newRow("http to a LAN name") << "http://nas.local:{port}" << false;
        QTest::newRow("http to another host") << "http://accounts.example.com" << false;
        QTest::newRow("http with user info") << "http://reader:secret@127.0.0.1:{port}" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1:{port}" << false;
        QTest::newRow("file") << "file:///tmp/account" << false;
    }
    void accountAddressRule()
    {
        QFETCH(QString, base);
        QFETCH(bool, allowed);
        const QByteArray localBase = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", QString(base).replace("{port}", QString::number(server().port())).toUtf8());
        const auto restore = qScopeGuard([&localBase] { qputenv("VELTRANE_ACCOUNT_SERVER_BASE", localBase); });
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        testsupport::RecordingUrlLauncher browser;
        auto auth = makeAuth();
        AuthService::Timeouts timeouts = auth->timeouts();
        timeouts.signIn = timeouts.me = std::chrono::milliseconds(3000);
        auth->setTimeouts(timeouts);

        testsupport::waitFor(auth->init());
        QVERIFY(auth->hasToken()); // kept: checked when allowed, never sent otherwise
        const QList<std::optional<QString>> errors{
            testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), QStringLiteral("no-such-password"))),
            testsupport::waitFor(auth->registerWithEmail(QStringLiteral("new@example.com"), password)).error,
            testsupport::waitFor(auth->requestPasswordReset(QStringLiteral("reader@example.com"))),
            testsupport::waitFor(auth->signInWithGoogleBrowser())};
        for (const std::optional<QString> &error : errors)
            QCOMPARE(error == AuthService::insecureAddressText(), !allowed);
        if (!allowed) {
            QVERIFY(server().requests().isEmpty());
            QVERIFY(browser.openedUrls.isEmpty());
            QVERIFY(m_log->contains(QStringLiteral("Account server address refused")));
        }
    }

    // Hostile replies to each account action: nothing crashes, each action ends as it does for any
    // reply that is not a JSON object (a body without end too, at once), a sign-in answered without a
    // session says the answer was not understood, and a stored session survives its check.
    void hostileReplies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("fault"); // the reply, as JSON of a fault
        QTest::addColumn<QString>("outcome");
        const QString unexpected = QStringLiteral("The account server returned an unexpected response (HTTP 200). Please "
                                                  "try again. If this continues, contact Mereshin support and include "
                                                  "this error code.");
        const QByteArray deepThenMember = "{\"ok\":true,\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']')
            + ",\"token\":\"" + QByteArray(64, 'a') + "\"}";
        const QByteArray deepCutShort = QByteArray(200000, '{');
        const QByteArray text = QByteArray(1024 * 1024, 'x');
        auto reply = [](const QByteArray &body) {
            return Json::dump({{"status", 200}, {"body", body.toStdString()}, {"contentType", "application/json"}});
        };
        const QList<std::pair<const char *, QByteArray>> faults{
            {"100000 deep, then a member", reply(deepThenMember)},
            {"200000 deep, cut short", reply(deepCutShort)},
            {"1 MB of text", reply(text)},
            {"a body without end", Json::dump({{"status", 200}, {"body", "{\"ok\":true,\"x\":\""}, {"endless", true}})}};
        for (const auto &[name, fault] : faults) {
            QTest::addRow("login: %s", name) << "login_password" << fault << unexpected;
            QTest::addRow("registration: %s", name) << "register_password" << fault << unexpected;
            QTest::addRow("reset: %s", name) << "request_password_reset" << fault << "Could not reach the sync server.";
            QTest::addRow("Google start: %s", name) << "google_oauth_start" << fault << unexpected;
            QTest::addRow("Google poll: %s", name) << "google_oauth_poll" << fault << unexpected;
            QTest::addRow("me: %s", name) << "me" << fault << "session kept";
        }
        QTest::newRow("login: ok without a token") << "login_password" << reply("{\"ok\":true}") << unexpected;
        QTest::newRow("registration: ok without a token")
            << "register_password" << reply("{\"ok\":true,\"user\":{\"email\":\"reader@example.com\"}}") << unexpected;
        QTest::newRow("Google poll: complete without a token")
            << "google_oauth_poll" << reply("{\"ok\":true,\"status\":\"complete\",\"token\":\"\"}") << unexpected;
    }
    void hostileReplies()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, fault);
        QFETCH(QString, outcome);
        OJson reply = *Json::parse(fault);
        reply["path"] = (actionPrefix + operation).toStdString();
        QVERIFY(server().inject(reply));
        if (operation == QLatin1String("google_oauth_poll"))
            QVERIFY(server().inject({{"path", (actionPrefix + "google_oauth_start").toStdString()},
                                      {"status", 200},
                                      {"body", {{"ok", true}, {"flowId", "f1"}, {"authUrl", "https://a.example/"}}}}));
        testsupport::RecordingUrlLauncher browser;
        auto auth = makeAuth();
        std::optional<QString> result;
        if (operation == QLatin1String("login_password"))
            result = testsupport::waitFor(auth->signInWithEmail(QStringLiteral("reader@example.com"), password));
        else if (operation == QLatin1String("register_password"))
            result = testsupport::waitFor(auth->registerWithEmail(QStringLiteral("reader@example.com"), password)).error;
        else if (operation == QLatin1String("request_password_reset"))
            result = testsupport::waitFor(auth->requestPasswordReset(QStringLiteral("reader@example.com")));
        else if (operation.startsWith(QLatin1String("google")))
            result = testsupport::waitFor(auth->signInWithGoogleBrowser());
        if (operation == QLatin1String("me")) {
            QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
            testsupport::waitFor(auth->init());
            result = auth->hasToken() ? QStringLiteral("session kept") : QStringLiteral("session dropped");
        }
        QCOMPARE(result, std::optional<QString>(outcome));
        QCOMPARE(m_signedInCalls, 0);
        QVERIFY(!auth->isBusy());
        QCOMPARE(auth->hasToken(), operation == QLatin1String("me"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAuthService)
#include "tst_authservice.moc"
