// The system credential store through QtKeychain. CTest runs this program twice:
//   VELTRANE_CREDENTIAL_TEST=keyring  inside tests/support/with-keyring.sh (a private D-Bus session with
//                                     an unlocked keyring): secrets round-trip, and a signed-in session
//                                     comes back in the next run;
//   VELTRANE_CREDENTIAL_TEST=nobus    without a session bus: every call answers Unavailable, and
//                                     signing in still works for the run.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "services/AuthService.h"

#include <QtTest/QtTest>

namespace {
using Status = CredentialResult::Status;

QString mode()
{
    return qEnvironmentVariable("VELTRANE_CREDENTIAL_TEST");
}

CredentialResult run(QCoro::Task<CredentialResult> task)
{
    return testsupport::waitFor(std::move(task), std::chrono::seconds(40));
}
} // namespace

class TestCredentialStore : public QObject
{
    Q_OBJECT

    // A service name of its own, so the test never meets the application's entries.
    KeychainCredentialStore m_store{QStringLiteral("Veltrane test")};

private slots:
    void initTestCase()
    {
        if (mode() == QLatin1String("keyring"))
            QVERIFY2(KeychainCredentialStore::sessionBusAvailable(), "the keyring wrapper gave no session bus");
        else if (mode() == QLatin1String("nobus"))
            QVERIFY(!KeychainCredentialStore::sessionBusAvailable());
        else
            QSKIP("run through ctest (VELTRANE_CREDENTIAL_TEST=keyring or nobus)");
    }

    void secretsRoundTrip()
    {
        if (mode() != QLatin1String("keyring"))
            QSKIP("needs the keyring");
        const QString key = QStringLiteral("auth_session_token");
        const QString secret = QStringLiteral("s3cret-ቃል-ünïcode");
        QCOMPARE(run(m_store.read(key)).status, Status::NotFound);
        const CredentialResult written = run(m_store.write(key, secret));
        QVERIFY2(written.ok(), qPrintable(written.errorText));
        QCOMPARE(run(m_store.read(key)).secret, secret);
        QVERIFY(run(m_store.write(key, QStringLiteral("second"))).ok());
        QCOMPARE(run(m_store.read(key)).secret, QStringLiteral("second"));
        QCOMPARE(run(m_store.read(QStringLiteral("other key"))).status, Status::NotFound);
        QVERIFY(run(m_store.remove(key)).ok());
        QCOMPARE(run(m_store.read(key)).status, Status::NotFound);
    }

    void withoutASessionBusEveryCallIsUnavailable()
    {
        if (mode() != QLatin1String("nobus"))
            QSKIP("needs a process without a session bus");
        const CredentialResult read = run(m_store.read(QStringLiteral("k")));
        QCOMPARE(read.status, Status::Unavailable);
        QVERIFY(!read.errorText.isEmpty());
        QCOMPARE(run(m_store.write(QStringLiteral("k"), QStringLiteral("v"))).status, Status::Unavailable);
        QCOMPARE(run(m_store.remove(QStringLiteral("k"))).status, Status::Unavailable);
    }

    // The session service with the system store: a sign-in survives to the next run when a keyring
    // is there, and lasts for the run only when none is.
    void aSignedInSessionAndTheNextRun()
    {
        testsupport::TestFolders folders;
        testsupport::LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", server.baseUrl().toString().toUtf8());
        QVERIFY(!server.control("POST", QStringLiteral("/control/account/seed"),
                                {{"email", "reader@example.com"}, {"password", "a-long-password"}})
                     .is_null());
        const bool keyring = mode() == QLatin1String("keyring");

        AuthService first;
        QCOMPARE(testsupport::waitFor(first.signInWithEmail(QStringLiteral("reader@example.com"),
                                                            QStringLiteral("a-long-password"))),
                 std::nullopt);
        QVERIFY(first.hasToken());
        QCOMPARE(run(CredentialStore::instance().read(AuthService::tokenKey)).secret,
                 keyring ? *first.token() : QString());

        AuthService next;
        testsupport::waitFor(next.init());
        QCOMPARE(next.token(), keyring ? first.token() : std::nullopt);

        testsupport::waitFor(next.signOut());
        QCOMPARE(run(CredentialStore::instance().read(AuthService::tokenKey)).status,
                 keyring ? Status::NotFound : Status::Unavailable);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestCredentialStore)
#include "tst_credentialstore.moc"
