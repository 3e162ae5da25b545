/*
 * Sends one operation to the community action and turns the reply into data or into an exception
 * with a text to show. call checks the account, posts the operation and its arguments, checks the
 * account again and hands the response to readReply; list builds on call and takes the items out
 * of the data. The token is fixed when the service is made, and both checks compare it with the
 * account's present one.
 */
#include "services/CommunityService.h"

#include "l10n/AppMessages.h"
#include "models/community/CommunityRecords.h"
#include "platform/DebugLog.h"
#include "platform/HttpClient.h"
#include "services/AuthService.h"
#include "services/SyncConfig.h"
#include "utils/OutsideText.h"

namespace {

// The operations that may be sent without a token; call refuses the rest before anything goes out.
bool isGuestOperation(const QString &op)
{
    return op == QLatin1String("list") || op == QLatin1String("feed");
}

// Whether the account still has the token the service was made for (a service whose account went
// away has none).
bool sameAccount(const QPointer<AuthService> &auth, const std::optional<QString> &token)
{
    const std::optional<QString> current = auth ? auth->token() : std::nullopt;
    return current == token;
}

// Reads a reply that arrived for the same account (steps after the second token check).
OJson readReply(const HttpResponse &response)
{
    // These statuses are judged before the body is parsed, so they get their own text even when
    // the body is not JSON.
    if (response.status == 401)
        throw CommunityException(CommunityService::sessionExpiredText());
    if (response.status == 404 || response.status == 503)
        throw CommunityException(CommunityService::unavailableText());
    const std::optional<OJson> body = Json::parse(response.body);
    if (!body || !body->is_object())
        throw CommunityException(CommunityService::connectionText());
    const OJson *error = Json::member(*body, "error");
    // An "error" that is neither text nor null marks a reply of the wrong shape, even beside a
    // true "ok".
    if (error && !error->is_null() && !error->is_string())
        throw CommunityException(CommunityService::connectionText());
    const OJson *ok = Json::member(*body, "ok");
    // Success needs both status 200 and a true "ok". Status 200 with "ok" false and an error text
    // shows that text; without one it shows the general failure.
    if (response.status == 200 && ok && ok->is_boolean() && ok->get<bool>()) {
        const OJson *data = Json::member(*body, "data");
        if (!data || data->is_null())
            return OJson::object();
        if (!data->is_object())
            throw CommunityException(CommunityService::connectionText());
        return *data;
    }
    // The text comes from the server, so it passes through OutsideText before it is shown.
    if (error && error->is_string())
        throw CommunityException(OutsideText::line(Json::toQ(error->get_ref<const std::string &>())));
    throw CommunityException(CommunityService::failedText());
}

} // namespace

QString CommunityService::accountChangedText()
{
    return AppMessages::instance().text(QStringLiteral("community_account_changed"));
}

QString CommunityService::signInText()
{
    return AppMessages::instance().text(QStringLiteral("community_sign_in_needed"));
}

QString CommunityService::sessionExpiredText()
{
    return AppMessages::instance().text(QStringLiteral("community_session_expired"));
}

QString CommunityService::unavailableText()
{
    return AppMessages::instance().text(QStringLiteral("community_unavailable"));
}

QString CommunityService::failedText()
{
    return AppMessages::instance().text(QStringLiteral("community_request_failed"));
}

QString CommunityService::connectionText()
{
    return AppMessages::instance().text(QStringLiteral("community_connection_failed"));
}

CommunityService::CommunityService(AuthService *auth, std::optional<QString> token) : m_auth(auth), m_token(std::move(token)) {}

std::shared_ptr<CommunityService> CommunityService::forAuth(AuthService *auth)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    // Without an account the token is none and the service is a guest's.
    return std::shared_ptr<CommunityService>(new CommunityService(auth, auth ? auth->token() : std::nullopt));
}

QCoro::Task<OJson> CommunityService::call(QString op, OJson args) const
{
    // What the call needs is copied first: the service may be gone when the reply arrives.
    const QPointer<AuthService> auth = m_auth;
    const std::optional<QString> token = m_token;
    if (!sameAccount(auth, token))
        throw CommunityException(accountChangedText());
    if (!token && !isGuestOperation(op))
        throw CommunityException(signInText());

    const QUrl url = SyncConfig::actionUrl(QStringLiteral("community"));
    HttpOptions options;
    if (token)
        options.headers.append({QByteArray("Authorization"), "Bearer " + token->toLatin1()});
    options.timeout = timeout;
    // No redirects, so the bearer token goes to the action's own address only.
    options.maxRedirects = 0;
    OJson body = OJson::object();
    body["op"] = op.toStdString();
    // Arguments that are not an object are replaced by an empty one, so "args" is an object in
    // each request.
    body["args"] = args.is_object() ? std::move(args) : OJson::object();
    const HttpResponse response = co_await HttpClient::postJson(url, std::move(body), options);

    // Tested before the response is looked at, so neither data nor an error meant for the former
    // account reaches the present one.
    if (!sameAccount(auth, token))
        throw CommunityException(accountChangedText());
    // HttpStatus is let through because the server did answer: a 401 goes on to readReply and
    // becomes the session text. Status 0 or another error means there is no usable reply.
    if (response.status == 0 || (response.error != HttpError::None && response.error != HttpError::HttpStatus)) {
        if (response.error != HttpError::None)
            debugLog(QStringLiteral("Community: %1 failed: %2").arg(op, response.errorText));
        throw CommunityException(connectionText());
    }
    co_return readReply(response);
}

QCoro::Task<QList<OJson>> CommunityService::list(QString op, OJson args) const
{
    const OJson data = co_await call(std::move(op), std::move(args));
    QList<OJson> rows;
    const OJson *items = Json::member(data, "items");
    // The pointer leads into data, which lives in this coroutine; the rows are copies and outlast
    // it.
    if (!items || items->is_null())
        co_return rows;
    if (!items->is_array())
        throw CommunityFormatError(QStringLiteral("community reply: \"items\" is not a list"));
    for (const OJson &item : *items) {
        // One wrong item fails the whole list, so a caller never gets a shortened one without
        // notice.
        if (!item.is_object())
            throw CommunityFormatError(QStringLiteral("community reply: an item is not an object"));
        rows.append(item);
    }
    co_return rows;
}
