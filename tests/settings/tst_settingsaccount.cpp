// The settings hub's account sheets against the local server: what the sign-in and reset sheets check
// before anything is sent, log in, sign up, the server's own refusal shown as it is, the reset link,
// the Google flow, an answer that arrives after its sheet has gone, and "Check for Updates" against the
// desktop update feed the server holds under downloads/.

#include "AccountTestEnvironment.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/settings/AccountSheetStates.h"
#include "pages/settings/MoreOptionsPageState.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"
#include "services/AuthService.h"
#include "services/DesktopUpdateService.h"
#include "widgets/common/MessageHost.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
constexpr int accountWait = 30000;
const QString sheetPassword = QStringLiteral("sheet-pass-9");
const QString updateFeedPath = QStringLiteral("downloads/desktop-updates.json");

QString shownMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

class TestSettingsAccount : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<AuthService> m_auth;
    std::optional<Provision> m_provided;

    int sent(const char *action) { return int(m_env.requestsFor(QString::fromLatin1(action)).size()); }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        MessageHost::instance().resetForTests();
        m_auth = std::make_unique<AuthService>();
        m_provided.emplace(ProvidedInstance<AuthService>::provideScoped(m_auth.get()));
    }
    void cleanup()
    {
        m_provided.reset();
        m_auth.reset();
        DesktopUpdateService::setRunningBuildForTests(std::nullopt);
        MessageHost::instance().resetForTests();
        m_env.endTest();
    }

    // What the sheet refuses itself sends nothing; what it lets through is sent (log-in mode has no
    // length rule; sign-up asks 8 characters).
    void signInChecksBeforeSending_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error"); // "" when the request is sent
        QTest::newRow("empty password") << false << "reader@example.com" << "" << "Enter your email and password.";
        QTest::newRow("blank e-mail") << false << "   " << "abc" << "Enter your email and password.";
        QTest::newRow("sign-up, 7") << true << "new@example.com" << "1234567" << "Password must be at least 8 characters.";
        QTest::newRow("sign-up, 8") << true << "new@example.com" << "12345678" << "";
        QTest::newRow("log-in, 3") << false << "reader@example.com" << "abc" << "";
    }
    void signInChecksBeforeSending()
    {
        QFETCH(bool, signUp);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        AccountSignInSheetState sheet;
        sheet.setSignUp(signUp);
        testsupport::waitFor(sheet.runSubmit(email, QString(), password), std::chrono::milliseconds(accountWait));
        const char *action = signUp ? "register_password" : "login_password";
        QCOMPARE(sent(action), error.isEmpty() ? 1 : 0);
        if (!error.isEmpty())
            QCOMPARE(sheet.error(), error);
    }

    // Log in: the sheet closes and says so; a wrong password shows the server's own text; switching
    // the mode clears it.
    void logIn()
    {
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), sheetPassword));
        AccountSignInSheetState sheet;
        QSignalSpy signedIn(&sheet, &AccountSignInSheetState::signedIn);

        testsupport::waitFor(sheet.runSubmit(QStringLiteral(" reader@example.com "), QString(), QStringLiteral("wrong-pass")),
                             std::chrono::milliseconds(accountWait));
        QVERIFY(!sheet.error().isEmpty());
        QVERIFY(sheet.error() != QStringLiteral("Enter your email and password."));
        QCOMPARE(signedIn.size(), 0);
        QVERIFY(!m_auth->hasToken());
        sheet.setSignUp(true);
        QVERIFY(sheet.error().isEmpty());
        sheet.setSignUp(false);

        testsupport::waitFor(sheet.runSubmit(QStringLiteral("reader@example.com"), QString(), sheetPassword),
                             std::chrono::milliseconds(accountWait));
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(sheet.error().isEmpty());
        QVERIFY(m_auth->hasToken());
        QCOMPARE(shownMessage(), QStringLiteral("Signed in. Syncing your data…"));
    }

    // Sign up on this server finishes by mail: the sheet stays, in log-in mode, and says so.
    void signUp()
    {
        AccountSignInSheetState sheet;
        QSignalSpy signedIn(&sheet, &AccountSignInSheetState::signedIn);
        sheet.setSignUp(true);
        testsupport::waitFor(sheet.runSubmit(QStringLiteral("new@example.com"), QStringLiteral("New Reader"), sheetPassword),
                             std::chrono::milliseconds(accountWait));
        QCOMPARE(signedIn.size(), 0);
        QVERIFY(sheet.error().isEmpty());
        QVERIFY(!sheet.signUp());
        QVERIFY(!sheet.notice().isEmpty());
        QCOMPARE(sent("register_password"), 1);
        const OJson body = Json::parse(m_env.requestsFor(QStringLiteral("register_password")).constFirst().body).value_or(OJson());
        QCOMPARE(QString::fromStdString(body.value("name", "")), QStringLiteral("New Reader"));

        QVERIFY(m_env.confirmRegistration(QStringLiteral("new@example.com")));
        testsupport::waitFor(sheet.runSubmit(QStringLiteral("new@example.com"), QString(), sheetPassword),
                             std::chrono::milliseconds(accountWait));
        QCOMPARE(signedIn.size(), 1);
    }

    // The reset sheet: a refused address sends nothing; an accepted one turns the sheet to "Check your email".
    void passwordReset_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "  " << false;
        QTest::newRow("no @") << "reader.example.com" << false;
        QTest::newRow("accepted") << " reader@example.com " << true;
    }
    void passwordReset()
    {
        QFETCH(QString, email);
        QFETCH(bool, sent);
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), sheetPassword));
        PasswordResetSheetState sheet;
        testsupport::waitFor(sheet.runRequest(email), std::chrono::milliseconds(accountWait));
        QCOMPARE(sheet.sent(), sent);
        QCOMPARE(this->sent("request_password_reset"), sent ? 1 : 0);
        QCOMPARE(sheet.error(), sent ? QString() : QStringLiteral("Enter a valid email address."));
    }

    // Google in the browser: the browser is opened on the server's page, and once the server has the
    // sign-in, the sheet closes.
    void googleSignIn()
    {
        testsupport::RecordingUrlLauncher browser;
        // The user approves in the browser a moment after it opened.
        browser.onOpen = [](const QUrl &url) { QTimer::singleShot(150, [url] { HttpClient::get(url); }); };
        AuthService::Timeouts timeouts;
        timeouts.googlePollInterval = std::chrono::milliseconds(40);
        m_auth->setTimeouts(timeouts);
        AccountSignInSheetState sheet;
        QSignalSpy signedIn(&sheet, &AccountSignInSheetState::signedIn);
        testsupport::waitFor(sheet.runGoogle(), std::chrono::milliseconds(accountWait));
        QCOMPARE(browser.openedUrls.size(), 1);
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(m_auth->hasToken());
        QVERIFY(sheet.error().isEmpty());
    }

    // A sheet closed before the server answered: the sign-in still happens, but nothing is said.
    void anAnswerAfterTheSheetClosedSaysNothing()
    {
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), sheetPassword));
        auto sheet = std::make_unique<AccountSignInSheetState>();
        sheet->submit(QStringLiteral("reader@example.com"), QString(), sheetPassword);
        sheet.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_auth->hasToken(), accountWait);
        QTest::qWait(50);
        QCOMPARE(shownMessage(), QString());
    }

    // "Check for Updates" asks the feed even within a day of the last check: the running build is the
    // feed's (the latest version), older (the update sheet over the page, the snack bar gone; the check
    // ends when the sheet is closed), or the feed cannot be had (the could-not-check message).
    void updateCheck_data()
    {
        QTest::addColumn<int>("runningBuild");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("text"); // "" when the update sheet opens
        QTest::newRow("current") << 20 << true << "You have the latest version.";
        QTest::newRow("newer") << 10 << true << "";
        QTest::newRow("unreachable") << 10 << false << "Could not check for updates. Please try again later.";
    }
    void updateCheck()
    {
        QFETCH(int, runningBuild);
        QFETCH(bool, reachable);
        QFETCH(QString, text);
        const QString installer = m_env.server().baseUrl().toString() + QStringLiteral("/downloads/Veltrane-20.exe");
        const OJson release = {{"build_number", 20},          {"version", "2.0.0"},
                               {"sha256", std::string(64, 'a')}, {"size_bytes", 1000},
                               {"url", installer.toStdString()}, {"release_notes", "Faster search."}};
        m_env.server().putFile(updateFeedPath, Json::dump(OJson{{"schema_version", 1}, {"platforms", {{"windows", release}}}}));
        DesktopUpdateService::setRunningBuildForTests(runningBuild);
        // A check a moment ago does not hold back the hub's.
        testsupport::waitFor(DesktopUpdateService::check(true), std::chrono::milliseconds(accountWait));
        const int asked = m_env.server().requestCount("GET", QStringLiteral("/") + updateFeedPath);
        if (!reachable)
            QVERIFY(m_env.server().inject({{"path", "/" + updateFeedPath.toStdString()}, {"status", 503}}));

        testsupport::ViewWorld world;
        testsupport::ViewWindow page(QStringLiteral("settings/HubPageHarness.qml"), 420, 860);
        QVERIFY(page.exposed);
        testsupport::LogCapture log;
        MoreOptionsPageState state;
        QCoro::Task<> check = state.runUpdateCheck(page.root());
        if (text.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(page.find(QStringLiteral("updateNowButton")), accountWait);
            QVERIFY(page.text(QStringLiteral("updateSubtitle")).endsWith(QStringLiteral(" → 2.0.0")));
            QCOMPARE(shownMessage(), QString());
            QVERIFY(page.click(QStringLiteral("updateLaterButton")));
        }
        testsupport::waitFor(std::move(check), std::chrono::milliseconds(accountWait)); // the sheet has gone
        QVERIFY(!page.find(QStringLiteral("updateNowButton")));
        QCOMPARE(shownMessage(), text);
        QCOMPARE(MessageHost::instance().queued(), 0);
        QCOMPARE(m_env.server().requestCount("GET", QStringLiteral("/") + updateFeedPath), asked + 1);
        QCOMPARE(log.contains(QStringLiteral("Update check error: ")), !reachable);
    }
};

VELTRANE_TEST_MAIN(TestSettingsAccount)
#include "tst_settingsaccount.moc"
