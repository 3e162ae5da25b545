#pragma once
// People of the local server's community, for the tests of the community state and of the screens
// that use it. The server must be the application's account server (AccountTestEnvironment, or
// CommunityServer below for a test that keeps its own folders).
//
//     testsupport::CommunityPeople people(server);
//     auto abebe = people.signIn("abebe@example.com", "Abebe");   // a session, a profile
//     people.seed({{"communities", {{{"owner", "abebe@example.com"}, {"name", "Choir"}}}}});
//     CommunityProvider community(abebe.get());

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/CredentialStore.h"
#include "platform/HttpClient.h"
#include "services/AuthService.h"

#include <QMap>
#include <memory>

namespace testsupport {

// The local server as the account server, with an in-memory credential store, for a test whose
// folders are its own. Ends both when destroyed.
class CommunityServer
{
public:
    CommunityServer()
    {
        if (!m_server.isReady())
            return;
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", m_server.baseUrl().toString().toUtf8());
        CredentialStore::setInstance(&m_credentials);
    }
    ~CommunityServer() { CredentialStore::setInstance(nullptr); }
    CommunityServer(const CommunityServer &) = delete;
    CommunityServer &operator=(const CommunityServer &) = delete;

    LocalServer &server() { return m_server; }

private:
    LocalServer m_server;
    MemoryCredentialStore m_credentials;
};

class CommunityPeople
{
public:
    explicit CommunityPeople(LocalServer &server) : m_server(server) {}

    // A new account with a live session and, unless withProfile is false, a visible community profile
    // of that name; its session service, initialised (nullptr when the server refused).
    std::unique_ptr<AuthService> signIn(const QString &email, const QString &name, bool withProfile = true)
    {
        if (m_server.control("POST", QStringLiteral("/control/account/seed"), {{"email", email.toStdString()}}).is_null())
            return nullptr;
        const OJson session = m_server.control("POST", QStringLiteral("/control/account/session"), {{"email", email.toStdString()}});
        const QString token = QString::fromStdString(session.value("token", ""));
        if (token.isEmpty())
            return nullptr;
        m_tokens[email] = token;
        if (withProfile) {
            const OJson reply = call(email, "social_onboard", {{"visible", true}, {"name", name.toStdString()}});
            if (!reply.value("ok", false))
                return nullptr;
            m_ids[email] = QString::fromStdString(reply["data"]["profile"].value("id", ""));
        }
        testsupport::waitFor(CredentialStore::instance().write(AuthService::tokenKey, token));
        auto auth = std::make_unique<AuthService>();
        testsupport::waitFor(auth->init());
        return auth->token() == token ? std::move(auth) : nullptr;
    }

    // The person's community id (after signIn with a profile).
    QString id(const QString &email) const { return m_ids.value(email); }

    // One community operation as the person sends it; the reply's JSON (status in "status").
    OJson call(const QString &email, const char *op, OJson args = OJson::object())
    {
        HttpOptions options;
        options.headers = {{QByteArray("Authorization"), "Bearer " + m_tokens.value(email).toLatin1()}};
        const HttpResponse response = testsupport::waitFor(HttpClient::postJson(
            m_server.url(QStringLiteral("/biblesync/sync.php?action=community")), OJson{{"op", op}, {"args", std::move(args)}}, options));
        OJson body = Json::parse(response.body).value_or(OJson::object());
        if (body.is_object())
            body["status"] = response.status;
        return body;
    }

    // The server's seed control (see tools/local-server/endpoints/Community.cpp); its "ids".
    OJson seed(const OJson &content) { return m_server.control("POST", QStringLiteral("/control/community/seed"), content)["ids"]; }

    // Two people follow each other.
    bool befriend(const QString &a, const QString &b)
    {
        return call(a, "social_follow", {{"user_id", id(b).toStdString()}}).value("ok", false)
            && call(b, "social_follow", {{"user_id", id(a).toStdString()}}).value("ok", false);
    }

private:
    LocalServer &m_server;
    QMap<QString, QString> m_tokens;
    QMap<QString, QString> m_ids;
};

} // namespace testsupport
