// The sign-in screen's state against the local server: validation on submit, what is sent, the
// notice, mode switches, one action at a time, and an action that outlives the screen.

#include "AccountTestEnvironment.h"
#include "RecordingUrlLauncher.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "pages/account/AccountSignInScreenState.h"
#include "platform/CredentialStore.h"
#include "services/AuthService.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {
// Long enough for a password hash of the local server on a busy machine.
constexpr int serverWait = 30000;
// Thirteen characters, above the registration minimum of eight, so a row using it can fail only
// because of its e-mail or its confirmation.
const QString screenPassword = QStringLiteral("screen-pass-9");
} // namespace

// Drives the sign-in screen's state through a real AuthService against a local server that is
// started once for the class. Each test gets its own service, and fill() joins a new state to it.
// submit() only starts an action, whose answer arrives through the event loop, so the tests wait
// for busy() to turn false before they read the notice, the fields or the server's record of
// requests. Faults and delays are injected before the action they are meant for.
class TestSignInScreenState : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // Made anew in init() for each test. States get it as a raw pointer through setAuth(); they
    // are locals of the tests, so they are gone before cleanup() destroys it.
    std::unique_ptr<AuthService> m_auth;

    // The bodies sent, as the server's record keeps them (without the password), and their sizes.
    QList<OJson> sentBodies(const QString &name, QList<qint64> *sizes = nullptr)
    {
        QList<OJson> bodies;
        for (const auto &request : m_env.requestsFor(name)) {
            // A body that does not parse is added as a null value instead of being skipped, so the
            // list keeps one entry per request and its indexes match those of the sizes.
            bodies.append(Json::parse(request.body).value_or(OJson()));
            if (sizes)
                sizes->append(request.bodyBytes);
        }
        return bodies;
    }

    // Neither picks the mode nor submits. A test of registration calls toggleMode() before this,
    // because switching the mode can empty the confirmation that is set here.
    void fill(AccountSignInScreenState &state, const QString &email, const QString &typed, const QString &confirmation)
    {
        state.setAuth(m_auth.get());
        state.setEmail(email);
        state.setPassword(typed);
        state.setConfirmation(confirmation);
    }

private slots:
    // When this fails, QtTest runs none of the test functions, so the server's own error text is
    // reported here.
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }

    void init()
    {
        QVERIFY(m_env.beginTest());
        // Made after beginTest(), so the service starts its life in the environment of this test;
        // cleanup() takes the two down in the opposite order.
        m_auth = std::make_unique<AuthService>();
    }

    void cleanup()
    {
        m_auth.reset();
        m_env.endTest();
    }

    void validationOnSubmit_data()
    {
        QTest::addColumn<bool>("registering");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("confirmation");
        // In the order of the list that validationOnSubmit() builds from the state; an empty
        // string means that the field has no message.
        QTest::addColumn<QStringList>("errors"); // e-mail, password, confirmation
        const QString seven = QStringLiteral("1234567");
        // The confirmation is empty too but gets no message, since it counts only when
        // registering.
        QTest::newRow("sign-in, all empty") << false << "" << "" << ""
                                            << QStringList{"Enter your email address.", "Enter your password.", ""};
        QTest::newRow("no dot after @") << false << "reader@example" << screenPassword << ""
                                        << QStringList{"Enter your email address.", "", ""};
        QTest::newRow("blank inside") << false << "rea der@example.com" << screenPassword << ""
                                      << QStringList{"Enter your email address.", "", ""};
        QTest::newRow("two @") << false << "a@b@example.com" << screenPassword << ""
                               << QStringList{"Enter your email address.", "", ""};
        // Two blanks in front and a tab behind are dropped before the check, so 21 characters
        // become the 18 of the plain address, and that is what is sent.
        QTest::newRow("blanks around pass") << false << "  reader@example.com\t" << screenPassword << ""
                                            << QStringList{"", "", ""};
        // The minimum length holds for new passwords only; at sign-in a short one goes to the
        // server, which decides.
        QTest::newRow("sign-in, 7 characters") << false << "reader@example.com" << seven << "" << QStringList{"", "", ""};
        // One character below the minimum of eight. The confirmation is equal, so the length is
        // the only thing to complain about.
        QTest::newRow("registration, 7 characters") << true << "new@example.com" << seven << seven
                                                    << QStringList{"", "Use at least 8 characters.", ""};
        QTest::newRow("registration, no confirmation") << true << "new@example.com" << screenPassword << ""
                                                       << QStringList{"", "", "Confirm your password."};
        QTest::newRow("registration, mismatch") << true << "new@example.com" << screenPassword << screenPassword + "x"
                                                << QStringList{"", "", "Passwords do not match."};
        QTest::newRow("registration, fine") << true << "new@example.com" << screenPassword << screenPassword << QStringList{"", "", ""};
    }
    void validationOnSubmit()
    {
        QFETCH(bool, registering);
        QFETCH(QString, email);
        QFETCH(QString, typed);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, errors);
        AccountSignInScreenState state;
        if (registering)
            state.toggleMode();
        fill(state, email, typed, confirmation);
        QVERIFY(state.emailError().isEmpty()); // nothing is checked before a submit
        state.submit();
        QCOMPARE(QStringList({state.emailError(), state.passwordError(), state.confirmationError()}), errors);

        const bool valid = errors == QStringList{"", "", ""};
        // Read before the event loop runs again: a valid form is already busy when submit()
        // returns, while a refused one has started nothing.
        QCOMPARE(state.busy(), valid);
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QList<qint64> sizes;
        const QList<OJson> sent =
            sentBodies(registering ? QStringLiteral("register_password") : QStringLiteral("login_password"), &sizes);
        // A refused form must not have reached the server at all, so even one request would be an
        // error.
        QCOMPARE(sent.size(), valid ? 1 : 0);
        if (valid) { // the e-mail trimmed, the password as typed (its size tells), no name from this screen
            QCOMPARE(sent[0], OJson({{"email", email.trimmed().toStdString()}}));
            const OJson whole = {{"email", email.trimmed().toStdString()}, {"password", typed.toStdString()}};
            // The recorded body lacks the password, so the length of the whole body is compared
            // instead. A trimmed password or an added name field would change it.
            QCOMPARE(sizes[0], Json::dump(whole).size());
        }
    }

    // A registration the server finishes by mail: the form turns to sign-in, keeps the e-mail, and
    // says so in a notice that is no error.
    void aRegistrationFinishedByMailTurnsTheFormToSignIn()
    {
        AccountSignInScreenState state;
        state.toggleMode();
        fill(state, QStringLiteral("new@example.com"), screenPassword, screenPassword);
        state.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QCOMPARE(state.notice(), AppMessages::instance().text(QStringLiteral("account_confirmation_sent")));
        QVERIFY(!state.noticeIsError());
        QVERIFY(!state.registering());
        QCOMPARE(state.email(), QStringLiteral("new@example.com"));
        QVERIFY(state.password().isEmpty() && state.confirmation().isEmpty());

        QVERIFY(m_env.confirmRegistration(QStringLiteral("new@example.com")));
        // Only the password is set again: the form kept the e-mail and already stands in sign-in
        // mode.
        state.setPassword(screenPassword);
        state.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QVERIFY(state.notice().isEmpty());
        QVERIFY(m_auth->hasToken());
    }

    // The form is submitted twice without being filled again: the refusal leaves the typed
    // password in place, and the success empties it but keeps the e-mail.
    void aFailureBecomesTheNoticeAndASuccessClearsThePasswords()
    {
        QVERIFY(m_env.seed(QStringLiteral("reader@example.com"), screenPassword));
        AccountSignInScreenState state;
        fill(state, QStringLiteral("reader@example.com"), QStringLiteral("wrong one"), QString());
        state.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QCOMPARE(state.notice(), QStringLiteral("Incorrect email or password."));
        QVERIFY(state.noticeIsError());
        QCOMPARE(state.password(), QStringLiteral("wrong one"));

        state.setPassword(screenPassword);
        state.submit();
        // Checked before the event loop can deliver the second answer, so it is the start of the
        // action that removed the first notice.
        QVERIFY(state.notice().isEmpty()); // emptied when the action starts
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QVERIFY(state.notice().isEmpty());
        QVERIFY(state.password().isEmpty());
        QCOMPARE(state.email(), QStringLiteral("reader@example.com"));
        QVERIFY(m_auth->hasToken());
    }

    // A success without a session: the server answered, and its answer was not understood.
    void aSuccessWithoutASessionIsNotUnderstood()
    {
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("login_password")},
                                  {"status", 200},
                                  {"body", {{"ok", true}}}}));
        AccountSignInScreenState state;
        fill(state, QStringLiteral("reader@example.com"), screenPassword, QString());
        state.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        // The expected text comes from the exception for status 200, so this test does not repeat
        // its wording.
        QCOMPARE(state.notice(), AuthApiResponseException(200).message());
        QVERIFY(state.noticeIsError());
        QVERIFY(!m_auth->hasToken());
    }

    // Switches twice: first away from a sign-in with a failure notice, then back from a
    // registration with a mismatch message. The e-mail and the password must survive both.
    void switchingTheModeClearsNoticeConfirmationAndMessages()
    {
        AccountSignInScreenState state;
        fill(state, QStringLiteral("nobody@example.com"), screenPassword, QString());
        state.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        // No account was seeded for this address, so the sign-in fails and leaves a notice for the
        // switch to clear.
        QVERIFY(!state.notice().isEmpty());
        state.toggleMode();
        state.setConfirmation(QStringLiteral("other"));
        // The mismatch is found in the form itself and nothing is sent, so the message can be read
        // without waiting.
        state.submit();
        QCOMPARE(state.confirmationError(), QStringLiteral("Passwords do not match."));

        state.toggleMode();
        QVERIFY(!state.registering());
        QVERIFY(state.notice().isEmpty());
        QVERIFY(state.confirmation().isEmpty());
        QVERIFY(state.confirmationError().isEmpty());
        QCOMPARE(state.email(), QStringLiteral("nobody@example.com"));
        QCOMPARE(state.password(), screenPassword);
    }

    void oneActionAtATime()
    {
        // The answer is held back for 400 ms, so the first action is still running when the second
        // submit and the Google button arrive.
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("login_password")}, {"delayMs", 400}}));
        testsupport::RecordingUrlLauncher browser;
        AccountSignInScreenState state;
        fill(state, QStringLiteral("reader@example.com"), screenPassword, QString());
        state.submit();
        QVERIFY(state.busy());
        state.submit();
        state.continueWithGoogle();
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QCOMPARE(sentBodies(QStringLiteral("login_password")).size(), 1);
        QCOMPARE(sentBodies(QStringLiteral("google_oauth_start")).size(), 0);
        QVERIFY(browser.openedUrls.isEmpty());
    }

    void theGoogleButtonRunsTheBrowserFlow()
    {
        testsupport::RecordingUrlLauncher browser;
        // Takes the place of the browser: requesting the address at once lets the flow go on to
        // its end without a person.
        browser.onOpen = [](const QUrl &url) { HttpClient::get(url); };
        AccountSignInScreenState state;
        state.setAuth(m_auth.get());
        state.continueWithGoogle();
        QVERIFY(state.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!state.busy(), serverWait);
        QVERIFY(state.notice().isEmpty());
        QCOMPARE(browser.openedUrls.size(), 1);
        QVERIFY(m_auth->hasToken());
    }

    void anActionThatEndsAfterTheScreenChangesNothing()
    {
        QVERIFY(m_env.server().inject({{"path", m_env.actionPath("login_password")}, {"delayMs", 300}}));
        // Held by pointer so that it can be destroyed in the middle of its action.
        auto state = std::make_unique<AccountSignInScreenState>();
        fill(*state, QStringLiteral("reader@example.com"), screenPassword, QString());
        state->submit();
        state.reset(); // the gate replaced the screen
        // Made after the screen is gone, so it counts only the signals of an action that outlived
        // its screen.
        QSignalSpy changed(m_auth.get(), &AuthService::changed);
        // There is no state left to ask, so the wait is on the service, which still owns the
        // running action.
        QTRY_VERIFY_WITH_TIMEOUT(!m_auth->isBusy(), serverWait);
        QVERIFY(changed.count() >= 1);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestSignInScreenState)
#include "tst_signinscreenstate.moc"
