#pragma once
// The local server as the account server, with fresh folders and an in-memory credential store for
// each test. In a test class:
//
//     testsupport::AccountTestEnvironment m_env;
//     void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
//     void init() { QVERIFY(m_env.beginTest()); }
//     void cleanup() { m_env.endTest(); }

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "services/AuthService.h"

#include <memory>

// Faults and bodies as columns of data-driven tests.
Q_DECLARE_METATYPE(OJson)

namespace testsupport {

class AccountTestEnvironment
{
public:
    // Starts the server and points the application's account server address at it.
    bool startServer()
    {
        m_server = std::make_unique<LocalServer>();
        if (!m_server->isReady())
            return false;
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", m_server->baseUrl().toString().toUtf8());
        return true;
    }

    // Empties the server and gives the test fresh folders and an empty credential store.
    bool beginTest()
    {
        m_folders = std::make_unique<TestFolders>();
        m_credentials = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(m_credentials.get());
        return m_server->reset();
    }

    void endTest()
    {
        CredentialStore::setInstance(nullptr);
        m_credentials.reset();
        m_folders.reset();
    }

    LocalServer &server() { return *m_server; }
    MemoryCredentialStore &credentials() { return *m_credentials; }

    // An account of the server. Without a password it signs in only through Google (and is quicker
    // to make: no password hash to derive).
    bool seed(const QString &email, const QString &password = QString(), const QString &name = QString())
    {
        OJson body = {{"email", email.toStdString()}};
        if (!password.isEmpty())
            body["password"] = password.toStdString();
        if (!name.isEmpty())
            body["name"] = name.toStdString();
        return !m_server->control("POST", QStringLiteral("/control/account/seed"), body).is_null();
    }

    // A new live session of an existing account; empty when there is no such account.
    QString newSession(const QString &email)
    {
        const OJson reply = m_server->control("POST", QStringLiteral("/control/account/session"),
                                              {{"email", email.toStdString()}});
        return reply.is_object() ? QString::fromStdString(reply.value("token", "")) : QString();
    }

    // A live session of a new account, its token stored as a previous run would have left it.
    bool storeLiveSession(const QString &email)
    {
        if (!seed(email))
            return false;
        const QString token = newSession(email);
        if (token.isEmpty())
            return false;
        testsupport::waitFor(m_credentials->write(AuthService::tokenKey, token));
        return true;
    }

    // Opens the link of the last registration mail to the address, as its owner would; false when
    // there is none or it did not make the account.
    bool confirmRegistration(const QString &email)
    {
        QString link;
        const OJson reply = m_server->control("GET", QStringLiteral("/control/account/mails"));
        for (const OJson &mail : reply.value("mails", OJson::array()))
            if (QString::fromStdString(mail.value("email", "")) == email)
                link = QString::fromStdString(mail.value("link", ""));
        return !link.isEmpty() && testsupport::waitFor(HttpClient::get(QUrl(link))).status == 200;
    }

    // The requests of one action of the account script, oldest first.
    QList<RecordedRequest> requestsFor(const QString &action)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_server->requests())
            if (request.target.contains(QStringLiteral("action=") + action))
                found.append(request);
        return found;
    }

    // "/biblesync/sync.php?action=<action>" as a fault path.
    static std::string actionPath(const char *action)
    {
        return (QStringLiteral("/biblesync/sync.php?action=") + QLatin1String(action)).toStdString();
    }

private:
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<TestFolders> m_folders;
    std::unique_ptr<MemoryCredentialStore> m_credentials;
};

} // namespace testsupport
