// The account server over https, as the real one is reached: the local server's TLS port with the data
// step's certificate, whose test authority the HTTP client trusts through VELTRANE_EXTRA_CA_CERTS (the
// tests' environment sets it). A sign-in and a sync cycle go through; a certificate for another name,
// an expired one and one of an authority nobody trusts are refused with a clear error, and the server
// receives nothing.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "platform/PreferenceStore.h"
#include "services/AuthService.h"
#include "services/SyncService.h"

#include <QDir>
#include <QtTest/QtTest>

namespace {
const QString tlsEmail = QStringLiteral("tls.reader@example.com");
const QString tlsPassword = QStringLiteral("tls-password-1");

QString testTls(const QString &name)
{
    return QDir(qEnvironmentVariable("VELTRANE_TEST_TLS")).filePath(name);
}

// The local server on its TLS port with the named certificate ("localhost", "expired", ...).
std::unique_ptr<testsupport::LocalServer> tlsServer(const QString &certificate)
{
    return std::make_unique<testsupport::LocalServer>(
        QString(), QStringList{QStringLiteral("--tls-port"), QStringLiteral("0"), QStringLiteral("--tls-cert"),
                               testTls(certificate + QStringLiteral(".crt")), QStringLiteral("--tls-key"),
                               testTls(certificate + QStringLiteral(".key"))});
}
} // namespace

class TestTlsConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;
    std::unique_ptr<MemoryCredentialStore> m_credentials;

    void useServer(const testsupport::LocalServer &server, const QString &host)
    {
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", QStringLiteral("https://%1:%2").arg(host).arg(server.tlsPort()).toUtf8());
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<testsupport::TestFolders>();
        m_credentials = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(m_credentials.get());
    }
    void cleanup()
    {
        CredentialStore::setInstance(nullptr);
        m_credentials.reset();
        m_folders.reset();
        qunsetenv("VELTRANE_ACCOUNT_SERVER_BASE");
    }

    void signInAndSyncOverHttps_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("localhost") << QStringLiteral("localhost");
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1");
    }
    void signInAndSyncOverHttps()
    {
        QFETCH(QString, host);
        auto server = tlsServer(QStringLiteral("localhost"));
        QVERIFY2(server->isReady() && server->tlsPort() != 0, qPrintable(server->errorText() + server->log()));
        QVERIFY(!server->control("POST", QStringLiteral("/control/account/seed"),
                                 {{"email", tlsEmail.toStdString()}, {"password", tlsPassword.toStdString()}})
                     .is_null());
        useServer(*server, host);

        AuthService auth;
        const auto error = testsupport::waitFor(auth.signInWithEmail(tlsEmail, tlsPassword), std::chrono::seconds(60));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(auth.hasToken());

        PreferenceStore store(QDir(m_folders->appSupport()).filePath(QStringLiteral("tls.json")));
        store.setStringList(QStringLiteral("markedVerses"), {QStringLiteral("John-3-16")});
        SyncService sync(&auth, store);
        QVERIFY(testsupport::waitFor(sync.runSync()));
        const OJson snapshot = server->control("GET", QStringLiteral("/control/sync/snapshot?email=") + tlsEmail);
        QCOMPARE(snapshot["data"]["markedVerses"]["v"][0].get<std::string>(), std::string("John-3-16"));
    }

    void refusedCertificatesGetNothing_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::newRow("for another name") << QStringLiteral("other-name");
        QTest::newRow("expired") << QStringLiteral("expired");
        QTest::newRow("from an untrusted authority") << QStringLiteral("untrusted");
    }
    void refusedCertificatesGetNothing()
    {
        QFETCH(QString, certificate);
        auto server = tlsServer(certificate);
        QVERIFY2(server->isReady() && server->tlsPort() != 0, qPrintable(server->errorText() + server->log()));
        useServer(*server, QStringLiteral("localhost"));
        testsupport::LogCapture log;

        AuthService auth;
        const auto error = testsupport::waitFor(auth.signInWithEmail(tlsEmail, tlsPassword));
        QCOMPARE(error.value_or(QString()), AuthService::certificateRefusedText());
        QVERIFY(!auth.hasToken());
        QVERIFY2(log.contains(QStringLiteral("certificate was refused")), qPrintable(log.lines().join('\n')));

        // A session kept from before: its start-up check and its sync cycle send nothing either.
        testsupport::waitFor(m_credentials->write(AuthService::tokenKey, QString(64, QLatin1Char('a'))));
        testsupport::waitFor(auth.init());
        QVERIFY(auth.hasToken()); // an unreachable server does not end a session
        PreferenceStore store(QDir(m_folders->appSupport()).filePath(QStringLiteral("tls.json")));
        SyncService sync(&auth, store);
        QVERIFY(!testsupport::waitFor(sync.runSync()));
        QVERIFY(log.contains(QStringLiteral("sync request failed: the server's certificate was refused")));
        QVERIFY(server->requests().isEmpty());
    }
};

VELTRANE_TEST_MAIN(TestTlsConnection)
#include "tst_tlsconnection.moc"
