#pragma once
// A reader who signed in on an earlier run, for the tests of the whole application: the local server
// on the data step's files is the account server, the release-asset host and the outside audio
// service, and a live session of the reader's account waits in an in-memory credential store. Made
// after the test's folders; ends the server and the store when destroyed.
//
//     readerpage::Fixture data;
//     testsupport::SignedInReader reader;
//     QVERIFY2(reader.isReady(), qPrintable(reader.errorText()));

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "services/AuthService.h"

namespace testsupport {

class SignedInReader
{
public:
    static inline const QString email = QStringLiteral("reader@example.com");

    SignedInReader()
    {
        if (!m_server.isReady())
            return;
        const QByteArray base = m_server.baseUrl().toString().toUtf8();
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", base);
        qputenv("VELTRANE_RELEASE_ASSET_BASE", base + "/veltrane/bible-data");
        qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", base);
        CredentialStore::setInstance(&m_credentials);
        const OJson account = {{"email", email.toStdString()}};
        if (m_server.control("POST", QStringLiteral("/control/account/seed"), account).is_null())
            return;
        const OJson session = m_server.control("POST", QStringLiteral("/control/account/session"), account);
        const QString token = session.is_object() ? QString::fromStdString(session.value("token", "")) : QString();
        m_ready = !token.isEmpty() && testsupport::waitFor(m_credentials.write(AuthService::tokenKey, token)).ok();
    }
    ~SignedInReader() { CredentialStore::setInstance(nullptr); }
    SignedInReader(const SignedInReader &) = delete;
    SignedInReader &operator=(const SignedInReader &) = delete;

    bool isReady() const { return m_ready; }
    QString errorText() const
    {
        return m_server.isReady() ? QStringLiteral("the server gave the reader no session") : m_server.errorText();
    }
    LocalServer &server() { return m_server; }

private:
    LocalServer m_server{qEnvironmentVariable("VELTRANE_SERVER_FILES")};
    MemoryCredentialStore m_credentials;
    bool m_ready = false;
};

} // namespace testsupport
