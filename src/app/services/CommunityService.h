#pragma once
// The client of the account script's community action for one session token: adds the bearer
// credential, turns every failure into a CommunityException with the text a person is shown, and
// refuses a reply when the signed-in account changed while the request was under way.
//
// A service never changes; the community state makes a new one (forAuth) whenever the token changes.
// A call still running on an old service fails with the account-changed text, even when the server
// answered with success.

#include "platform/AppError.h"
#include "platform/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

class AuthService;

// A failed community call; the message is the text shown to the user.
class CommunityException : public AppError
{
public:
    using AppError::AppError;
};

class CommunityService
{
public:
    static constexpr std::chrono::milliseconds timeout{20000};

    // The texts of the failures (in the interface language).
    static QString accountChangedText();
    static QString signInText();
    static QString sessionExpiredText();
    static QString unavailableText();
    static QString failedText();
    static QString connectionText();

    // A service for the session's current token (none: a guest service, which reads the community
    // list and feeds and nothing else).
    static std::shared_ptr<CommunityService> forAuth(AuthService *auth);

    AuthService *auth() const { return m_auth; }
    const std::optional<QString> &token() const { return m_token; }

    // The reply's data (an empty object when it has none). Throws CommunityException.
    QCoro::Task<OJson> call(QString op, OJson args = OJson::object()) const;
    // The member "items" of the reply's data, each an object; none gives an empty list. Items that
    // are not a list of objects throw CommunityFormatError (a failure of the data, not of the call).
    QCoro::Task<QList<OJson>> list(QString op, OJson args) const;

private:
    CommunityService(AuthService *auth, std::optional<QString> token);

    QPointer<AuthService> m_auth;
    std::optional<QString> m_token;
};
