/*
 * Keeps the account session: signs in by password or through the browser, restores and checks a
 * stored session at start-up, updates the profile and signs out. Server calls go through
 * callScript, which turns transport failures into exceptions and leaves the HTTP status to its
 * caller. Both ways of signing in end in storeBackendSession, which puts the token into the
 * credential store and the profile into the preference store. Coroutines that use members after an
 * await hold a QPointer to the service and test it first, since the service may be destroyed while
 * they wait.
 */
#include "services/AuthService.h"

#include "l10n/AppMessages.h"
#include "platform/CredentialStore.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/UrlLauncher.h"
#include "platform/UserNotices.h"
#include "services/SyncConfig.h"
#include "utils/OutsideText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <cmath>
#include <memory>
#include <tuple>

namespace {

// No reply arrived: no connection, a reset, or the call's time ran out.
class ConnectionFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The account server's address is not https (nor http to this machine), or its certificate was refused:
// nothing was sent. Its message is meant for the user.
class InsecureAddress : public std::runtime_error
{
public:
    explicit InsecureAddress(const QString &text = AuthService::insecureAddressText()) : std::runtime_error(text.toStdString()) {}
};

QString unreachableText()
{
    return AppMessages::instance().text(QStringLiteral("signin_unreachable"));
}

// One call of the account script. Redirects are not followed (a 3xx is an answer like any other).
// Throws InsecureAddress when nothing was sent: the address is not https, nor http to a loopback host
// (passwords and tokens never travel in clear over a network), or the server's certificate was
// refused; AuthApiResponseException for a reply larger than any answer of the script;
// ConnectionFailure when no reply arrived.
QCoro::Task<HttpResponse> callScript(const char *method, QUrl url, std::optional<OJson> body, HttpHeaderList headers,
                                     std::chrono::milliseconds timeout)
{
    HttpOptions options;
    options.headers = std::move(headers);
    options.timeout = timeout;
    options.maxRedirects = 0;
    // (No co_await inside a conditional expression: g++ 12 destroys its result twice.)
    HttpResponse response;
    // With a body the request goes through postJson and method is not used. Without one, send gets
    // the method and an empty payload, as for the POST that starts the Google flow.
    if (body)
        response = co_await HttpClient::postJson(url, std::move(*body), options);
    else
        response = co_await HttpClient::send(QByteArray(method), url, QByteArray(), options);
    if (response.error == HttpError::InsecureAddress) {
        debugLog(QStringLiteral("Account server address refused: ") + response.errorText);
        throw InsecureAddress();
    }
    if (response.error == HttpError::Certificate) {
        debugLog(QStringLiteral("Account server refused: ") + response.errorText);
        throw InsecureAddress(AuthService::certificateRefusedText());
    }
    if (response.error == HttpError::TooLarge) {
        debugLog(QStringLiteral("Account server reply refused: ") + response.errorText);
        throw AuthApiResponseException(response.status);
    }
    // HttpStatus is let through like a success because callers judge the status themselves, for
    // instance 401 in validatePersistedSession, and errorOf needs the body of a refused call.
    if (response.error != HttpError::None && response.error != HttpError::HttpStatus)
        throw ConnectionFailure(response.errorText.toStdString());
    co_return response;
}

// Asks the server to end the session. The sign-out on this device does not wait for it or depend on
// it; a failure is only logged.
QCoro::Task<> endSessionOnServer(QString token, std::chrono::milliseconds timeout)
{
    // signOut does not await this coroutine, so an exception leaving it would reach nobody; it
    // ends in the log instead. Only parameters are used, so the call can finish after the service
    // is gone.
    try {
        // (No braced temporary inside a co_await: g++ 12 cannot copy it into the coroutine.)
        HttpHeaderList headers;
        headers.append({QByteArray("Authorization"), "Bearer " + token.toLatin1()});
        const HttpResponse response =
            co_await callScript("POST", SyncConfig::actionUrl(QStringLiteral("logout")), OJson::object(), headers, timeout);
        if (response.status != 200)
            debugLog(QStringLiteral("Sign-out: the server did not end the session (HTTP %1)").arg(response.status));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Sign-out: the server could not be told: ") + QString::fromUtf8(e.what()));
    }
}

std::optional<QString> stringMember(const OJson &object, const char *key)
{
    return Json::stringMember(object, key);
}

// A reply that signs in: it carries the session's token, else the server's answer was not understood.
const OJson &sessionReply(const OJson &reply, int status)
{
    const std::optional<QString> token = stringMember(reply, "token");
    if (!token || token->isEmpty())
        throw AuthApiResponseException(status);
    // This is the argument itself, not a copy, so it is valid only as long as the reply passed in.
    // googleFlow keeps that reply in its own frame while it uses the result.
    return reply;
}

bool okIsTrue(const OJson &reply)
{
    // A reply without an ok member counts as refused.
    return Json::boolMember(reply, "ok").value_or(false);
}

// The reply's error text for the user as the server wrote it, or the fallback when it carries none
// (or none left to show, which would leave the user with an empty notice).
QString errorOf(const OJson &reply, const QString &fallback)
{
    const QString error = OutsideText::line(stringMember(reply, "error").value_or(QString()));
    return error.isEmpty() ? fallback : error;
}

// The e-mail or name of the account as the server wrote it, as shown.
std::optional<QString> shownProfileText(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(OutsideText::line(*text)) : std::nullopt;
}

// base64url (padding optional) to bytes; nothing when it is not base64url.
std::optional<QByteArray> fromBase64Url(QByteArray text)
{
    // Token parts usually come without padding, so it is restored to a multiple of four: 43
    // characters get one '=', 42 get two.
    while (text.size() % 4 != 0)
        text.append('=');
    // Without the abort flag Qt skips characters outside the alphabet and decodes the rest, so a
    // damaged payload could still yield bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding
                                                                  | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

void tellSessionForThisRunOnly()
{
    UserNotices::post({QStringLiteral("signin_this_run_only"), {}});
}

std::optional<QString> storedText(const QString &key)
{
    return PreferenceStore::instance().getString(key);
}

} // namespace

// The text is already worded for the user with the status filled in, which is why backendAuth and
// signInWithGoogleBrowser hand message() on as their error.
AuthApiResponseException::AuthApiResponseException(int status)
    : std::runtime_error(AppMessages::instance().text(QStringLiteral("signin_unexpected_response"), {{QStringLiteral("status"), QString::number(status)}}).toStdString())
{
}

// what() reads, for example, "profile update refused: session" and is not translated; the code is
// what tells the cases apart.
ProfileUpdateException::ProfileUpdateException(Code code)
    : std::runtime_error(std::string("profile update refused: ") + codeName(code)), m_code(code)
{
}

const char *ProfileUpdateException::codeName(Code code)
{
    switch (code) {
    case Code::Session: return "session";
    case Code::Invalid: return "invalid";
    case Code::Unavailable: return "unavailable";
    case Code::Server: return "server";
    }
    // Reached only by a value outside the cases above.
    return "server";
}

AuthService::AuthService(QObject *parent) : QObject(parent) {}

QString AuthService::insecureAddressText()
{
    return AppMessages::instance().text(QStringLiteral("signin_insecure_address"));
}

QString AuthService::certificateRefusedText()
{
    return AppMessages::instance().text(QStringLiteral("signin_certificate_refused"));
}

// A local test that spares a request for a token that cannot work. It accepts 64 hex digits, or
// three parts separated by dots whose middle part decodes to a JSON object with a numeric exp.
// Passing it does not mean the session is alive; the server decides that.
bool AuthService::isPlausibleSessionToken(const QString &token)
{
    static const QRegularExpression hex64(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (hex64.match(token).hasMatch())
        return true;
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    const std::optional<QByteArray> payload = fromBase64Url(parts[1].toLatin1());
    if (!payload || parts[1].isEmpty())
        return false;
    const std::optional<OJson> claims = Json::parse(*payload);
    if (!claims || !claims->is_object())
        return false;
    const OJson *exp = Json::member(*claims, "exp");
    if (!exp || !exp->is_number())
        return false;
    const double seconds = exp->get<double>();
    // An infinite value would pass the comparison below and look like a token that does not
    // expire.
    if (!std::isfinite(seconds))
        return false;
    // More than a minute must remain: when the clock says 1000, an exp of 1061 passes, while 1060
    // and 1060.9 (truncated to 1060) are refused. A token of 64 hex digits carries no expiry and
    // never gets here.
    return std::trunc(seconds) > double(QDateTime::currentSecsSinceEpoch() + 60);
}

// The status is not judged here, because refused calls also carry a JSON object with their error
// text. Anything else, such as an HTML page, throws, so a caller for whom a status alone is
// decisive must test it before decoding, as validatePersistedSession does with 401.
OJson AuthService::decodeAuthApiResponse(const HttpResponse &response)
{
    const std::optional<OJson> body = Json::parse(response.text(TextFallback::Utf8).toUtf8());
    if (!body || !body->is_object())
        throw AuthApiResponseException(response.status);
    return *body;
}

// A count rather than a flag, so that overlapping calls do not end each other's busy state: two of
// them take it through 1, 2, 1, 0. Each true needs exactly one false on every path where the
// service still exists, including the paths left by an exception.
void AuthService::setBusy(bool busy)
{
    m_busyCount += busy ? 1 : -1;
    emit changed();
}

// ---- start-up ----

QCoro::Task<> AuthService::init()
{
    QPointer<AuthService> self(this);
    // While this is set, storeBackendSession does not emit changed(); the emit at the end of init
    // announces a sign-in that finished meanwhile.
    m_initializing = true;
    std::exception_ptr failure;
    try {
        m_email = shownProfileText(storedText(emailKey));
        m_name = shownProfileText(storedText(nameKey));
        m_picture = storedText(photoKey);
        std::optional<QString> stored = co_await restoreToken();
        if (!self)
            co_return;
        // A sign-in that finished meanwhile has the newer token.
        if (!m_token)
            m_token = stored;
        // The stored session answers the account gate at once: the application starts while the
        // session is checked beside it, and a session the server rejects ends as a lost one does.
        if (!m_isInitialized) {
            m_isInitialized = true;
            emit changed();
        }
        co_await ensureGoogleInitialized();
        if (self && m_token) {
            // The token is copied because m_token can change during the awaits below: a sign-in
            // replaces it and a sign-out clears it. It is dropped only if it is still the one that
            // was checked, so the rejection of an old session cannot end a newer one.
            const QString token = *m_token;
            bool valid = co_await validatePersistedSession(token);
            if (self && !valid)
                valid = co_await refreshSession();
            if (self && !valid && m_token == token) {
                m_token.reset();
                co_await forgetStoredToken();
            }
        }
    } catch (...) {
        // Held back until the flags are settled and changed() is out. Thrown on directly, it would
        // leave m_initializing set and the account gate possibly unanswered.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_initializing = false;
    m_isInitialized = true;
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

// The token of the credential store. A token that an older build kept in the preference store is moved
// into the credential store, and the preference key removed even where no credential store can take
// it (the session then lasts for this run only).
QCoro::Task<std::optional<QString>> AuthService::restoreToken()
{
    QPointer<AuthService> self(this);
    CredentialStore &store = CredentialStore::instance();
    const CredentialResult read = co_await store.read(tokenKey);
    std::optional<QString> token;
    // A successful read with an empty secret takes neither branch: there is no token, and nothing
    // is logged.
    if (read.ok() && !read.secret.isEmpty())
        token = read.secret;
    else if (read.status != CredentialResult::Status::NotFound && !read.ok())
        debugLog(QStringLiteral("Credential store unavailable, no stored session: ") + read.errorText);

    // Read before the key is removed below. If the credential store already gave a token, that one
    // wins and the old value is dropped along with its key.
    const std::optional<QString> legacy = storedText(tokenKey);
    if (PreferenceStore::instance().contains(tokenKey)) {
        PreferenceStore::instance().remove(tokenKey); // written by the store's writer, not waited for
    }
    if (legacy && !legacy->isEmpty() && !token) {
        token = legacy;
        const CredentialResult moved = co_await CredentialStore::instance().write(tokenKey, *legacy);
        debugLog(moved.ok() ? QStringLiteral("Moved the session token into the credential store")
                            : QStringLiteral("Session token kept for this run only: ") + moved.errorText);
        // The flag belongs to the service and needs the guard; the notice does not, so it is
        // posted even when the service is gone.
        if (!moved.ok()) {
            if (self)
                m_sessionForThisRunOnly = true;
            tellSessionForThisRunOnly();
        }
    }
    co_return token;
}

// False comes only from an implausible token, a 401, or a 200 reply whose ok is not true. Other
// statuses, an unreadable reply and a lost connection all give true, so starting without a network
// does not sign the user out.
QCoro::Task<bool> AuthService::validatePersistedSession(QString token)
{
    if (!isPlausibleSessionToken(token))
        co_return false;
    QPointer<AuthService> self(this);
    try {
        HttpHeaderList headers;
        headers.append({QByteArray("Authorization"), "Bearer " + token.toUtf8()});
        const HttpResponse response = co_await callScript("GET", SyncConfig::actionUrl(QStringLiteral("me")),
                                                          std::nullopt, headers, m_timeouts.me);
        if (response.status == 401)
            co_return false;
        if (response.status != 200)
            co_return true;
        const OJson reply = decodeAuthApiResponse(response);
        const bool ok = okIsTrue(reply);
        const OJson *user = Json::member(reply, "user");
        // Whether the profile changed is not asked here, since init emits changed() once the check
        // is over.
        if (self && ok && user)
            self->takeProfile(*user);
        co_return ok;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Session check failed, session kept: ") + QString::fromUtf8(e.what()));
        co_return true;
    }
}

// A member that is present replaces its field and a missing one leaves it as it was, so a reply
// with only a name keeps e-mail and picture. The result tells refreshProfile whether there is a
// change to announce.
bool AuthService::takeProfile(const OJson &user)
{
    if (!user.is_object())
        return false;
    const auto before = std::tuple(m_email, m_name, m_picture);
    // Into memory only; the store keeps what the last sign-in wrote.
    if (const OJson *value = Json::member(user, "email"))
        m_email = shownProfileText(Json::stringOf(*value));
    if (const OJson *value = Json::member(user, "name"))
        m_name = shownProfileText(Json::stringOf(*value));
    if (const OJson *value = Json::member(user, "picture"))
        m_picture = Json::stringOf(*value);
    return before != std::tuple(m_email, m_name, m_picture);
}

QCoro::Task<> AuthService::refreshProfile()
{
    const std::optional<QString> token = m_token;
    if (!token)
        co_return;
    QPointer<AuthService> self(this);
    try {
        HttpHeaderList headers;
        headers.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
        const HttpResponse response = co_await callScript("GET", SyncConfig::actionUrl(QStringLiteral("me")),
                                                          std::nullopt, headers, m_timeouts.me);
        // The token is compared again because after a sign-out or another sign-in during the call
        // the reply describes a session that is no longer held. A 401 changes nothing here; this
        // method does not end sessions.
        if (!self || self->m_token != token || response.status != 200)
            co_return;
        const OJson reply = decodeAuthApiResponse(response);
        const OJson *user = Json::member(reply, "user");
        if (okIsTrue(reply) && user && self->takeProfile(*user))
            emit self->changed();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Profile check failed: ") + QString::fromUtf8(e.what()));
    }
}

// ---- sign-in ----

QCoro::Task<std::optional<QString>> AuthService::signInWithEmail(QString email, QString password)
{
    // The address is trimmed but the password is sent exactly as typed, because spaces may belong
    // to it.
    OJson body = {{"email", Json::toStd(email.trimmed())}, {"password", Json::toStd(password)}};
    const RegistrationResult result = co_await backendAuth(QStringLiteral("login_password"), std::move(body));
    co_return result.error;
}

QCoro::Task<RegistrationResult> AuthService::registerWithEmail(QString email, QString password, QString name)
{
    OJson body = {{"email", Json::toStd(email.trimmed())}, {"password", Json::toStd(password)}};
    // A blank name is left out of the request instead of being sent as empty text.
    if (!name.trimmed().isEmpty())
        body["name"] = Json::toStd(name.trimmed());
    co_return co_await backendAuth(QStringLiteral("register_password"), std::move(body));
}

// Failures of the call or of its reply become text in result.error. An exception from
// storeBackendSession is passed on instead, after the busy count has been taken back.
QCoro::Task<RegistrationResult> AuthService::backendAuth(QString action, OJson body)
{
    QPointer<AuthService> self(this);
    setBusy(true);
    const QUrl url = SyncConfig::actionUrl(action);
    std::optional<OJson> success;
    RegistrationResult result;
    std::optional<QString> &error = result.error;
    // The two specific handlers must stand before the one for std::exception, from which both
    // classes derive; placed after it, their own texts would be replaced by the general
    // unreachable text.
    try {
        const HttpResponse response = co_await callScript("POST", url, std::move(body), {}, m_timeouts.signIn);
        const OJson reply = decodeAuthApiResponse(response);
        // A registration can succeed without a session while the address still awaits
        // confirmation. This case must be tested before the plain success below, where
        // sessionReply would throw for the missing token.
        if (response.status == 200 && okIsTrue(reply) && !Json::member(reply, "token")
            && stringMember(reply, "status") == QStringLiteral("confirmation_sent"))
            result.confirmationSent = true;
        else if (response.status == 200 && okIsTrue(reply))
            success = sessionReply(reply, response.status);
        else
            error = errorOf(reply, AppMessages::instance().text(QStringLiteral("signin_login_failed"), {{QStringLiteral("status"), QString::number(response.status)}}));
    } catch (const AuthApiResponseException &e) {
        debugLog(QStringLiteral("Backend auth request failed for ") + url.toString() + QStringLiteral(": ") + e.message());
        error = e.message();
    } catch (const InsecureAddress &e) {
        error = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Backend auth request failed for ") + url.toString() + QStringLiteral(": ")
                 + QString::fromUtf8(e.what()));
        error = unreachableText();
    }
    // With the service gone the session is not stored, and there is no busy count left to take
    // back.
    if (!self)
        co_return result;
    try {
        if (success)
            co_await storeBackendSession(*success);
    } catch (...) {
        if (self)
            setBusy(false);
        throw;
    }
    if (self)
        setBusy(false);
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthService::requestPasswordReset(QString email)
{
    QPointer<AuthService> self(this);
    setBusy(true);
    std::optional<QString> error;
    try {
        OJson body = {{"email", Json::toStd(email.trimmed())}};
        const HttpResponse response = co_await callScript("POST", SyncConfig::actionUrl(QStringLiteral("request_password_reset")),
                                                          std::move(body), {}, m_timeouts.signIn);
        const OJson reply = decodeAuthApiResponse(response);
        // Success is reported as no error at all; the reply carries nothing else that is used.
        if (!(response.status == 200 && okIsTrue(reply)))
            error = errorOf(reply, AppMessages::instance().text(QStringLiteral("signin_reset_failed")));
    } catch (const InsecureAddress &e) {
        error = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Password reset request failed: ") + QString::fromUtf8(e.what()));
        error = unreachableText();
    }
    if (self)
        setBusy(false);
    co_return error;
}

QCoro::Task<std::optional<QString>> AuthService::signInWithGoogleBrowser()
{
    QPointer<AuthService> self(this);
    setBusy(true);
    std::optional<QString> error;
    try {
        // The flow returns from many places, so the busy count is handled around it rather than
        // inside: each of its returns and the failures caught below come back here, and
        // setBusy(false) runs once.
        error = co_await googleFlow();
    } catch (const AuthApiResponseException &e) {
        debugLog(QStringLiteral("Google sign-in failed: ") + e.message());
        error = e.message();
    } catch (const InsecureAddress &e) {
        error = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Google sign-in failed: ") + QString::fromUtf8(e.what()));
        error = AppMessages::instance().text(QStringLiteral("signin_google_incomplete"));
    }
    if (self)
        setBusy(false);
    co_return error;
}

// The user signs in in the browser while this side polls. The server starts a flow and gives its
// id and an address, the address is opened, and the id is then asked about until the server
// reports complete, error or expired, or the deadline passes. No value means success; otherwise
// the result is text for the user.
QCoro::Task<std::optional<QString>> AuthService::googleFlow()
{
    QPointer<AuthService> self(this);
    // Copied because the loop reads the deadline before it tests self, at a moment when the
    // service may no longer exist.
    const Timeouts timeouts = m_timeouts;
    const HttpResponse started = co_await callScript("POST", SyncConfig::actionUrl(QStringLiteral("google_oauth_start")),
                                                     std::nullopt, {}, timeouts.signIn);
    const OJson start = decodeAuthApiResponse(started);
    if (!(started.status == 200 && okIsTrue(start)))
        co_return errorOf(start, AppMessages::instance().text(QStringLiteral("signin_google_not_started")));
    const std::optional<QString> flowId = stringMember(start, "flowId");
    const std::optional<QString> authUrl = stringMember(start, "authUrl");
    if (!flowId || !authUrl)
        co_return AppMessages::instance().text(QStringLiteral("signin_google_invalid_response"));
    // The address comes from the server: only a web address goes to the browser (https, or http to
    // this machine for a local server), never a file, a program or another scheme.
    const QUrl address(*authUrl, QUrl::StrictMode);
    if (!address.isValid() || !HttpClient::isSafeAddress(address)) {
        debugLog(QStringLiteral("Google sign-in address refused: ") + HttpClient::describeUrl(address));
        co_return AppMessages::instance().text(QStringLiteral("signin_google_invalid_response"));
    }
    if (!UrlLauncher::instance().openUrl(address))
        co_return AppMessages::instance().text(QStringLiteral("signin_no_browser"));

    QElapsedTimer sinceOpened;
    sinceOpened.start();
    const QUrl pollUrl = SyncConfig::googleOAuthPollUrl(*flowId);
    for (;;) {
        // The deadline is tested only at the top of a turn, so the flow may exceed it by one pause
        // and one call. With a deadline of 300 s and an interval of 2 s, a turn begun at 299 s
        // still polls at about 301 s.
        if (sinceOpened.elapsed() >= timeouts.googleDeadline.count())
            co_return AppMessages::instance().text(QStringLiteral("signin_google_timed_out"));
        // Each turn pauses before it asks, so the first poll comes one interval after the browser
        // was opened.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(timeouts.googlePollInterval);
        co_await pause;
        if (!self)
            co_return AppMessages::instance().text(QStringLiteral("signin_google_failed"));
        // A connection failure here throws and ends the whole flow; a poll is not repeated after
        // it.
        const HttpResponse polled = co_await callScript("GET", pollUrl, std::nullopt, {}, timeouts.signIn);
        const OJson poll = decodeAuthApiResponse(polled);
        if (!(polled.status == 200 && okIsTrue(poll)))
            co_return errorOf(poll, AppMessages::instance().text(QStringLiteral("signin_google_failed")));
        const QString status = stringMember(poll, "status").value_or(QString());
        if (status == QLatin1String("expired"))
            co_return AppMessages::instance().text(QStringLiteral("signin_google_expired"));
        if (status == QLatin1String("error"))
            co_return errorOf(poll, AppMessages::instance().text(QStringLiteral("signin_google_failed")));
        if (status == QLatin1String("complete")) {
            if (!self)
                co_return AppMessages::instance().text(QStringLiteral("signin_google_failed"));
            const OJson &session = sessionReply(poll, polled.status);
            co_await storeBackendSession(session);
            co_return std::nullopt;
        }
        // "pending", and any status not known here: poll again.
    }
}

QCoro::Task<> AuthService::storeBackendSession(OJson reply)
{
    const std::optional<QString> token = stringMember(reply, "token");
    if (!token)
        throw std::runtime_error("the sign-in reply carries no session token");
    const OJson *userMember = Json::member(reply, "user");
    // A missing user, or one that is not an object, counts as an empty object. The profile is then
    // cleared, so the details of a previous account do not remain beside the new token.
    const OJson user = userMember && userMember->is_object() ? *userMember : OJson::object();
    const std::optional<QString> email = shownProfileText(stringMember(user, "email"));
    const std::optional<QString> name = shownProfileText(stringMember(user, "name"));
    const std::optional<QString> picture = stringMember(user, "picture");

    // The slow write to the credential store comes first. From the test of self to the end there
    // is no further suspension, so another coroutine cannot resume between the new token and the
    // new profile.
    QPointer<AuthService> self(this);
    const CredentialResult written = co_await CredentialStore::instance().write(tokenKey, *token);
    // A refused write does not fail the sign-in; the session works from memory and is marked as
    // lasting for this run.
    if (!written.ok())
        debugLog(QStringLiteral("Session kept for this run only, the credential store did not take it: ")
                 + written.errorText);
    // The profile is not stored in this case, but a token that was written stays and restoreToken
    // finds it at the next start.
    if (!self)
        co_return;
    // An absent value is written as empty text, which overwrites whatever an earlier account left
    // under the key.
    PreferenceStore::instance().setString(emailKey, email.value_or(QString()));
    PreferenceStore::instance().setString(nameKey, name.value_or(QString()));
    PreferenceStore::instance().setString(photoKey, picture.value_or(QString()));
    m_sessionForThisRunOnly = !written.ok();
    if (m_sessionForThisRunOnly)
        tellSessionForThisRunOnly();
    m_token = token;
    m_email = email;
    m_name = name;
    m_picture = picture;
    if (!m_initializing)
        emit changed();
    // Called last, so that the callback finds token and profile in place. It also runs for a
    // sign-in that finishes while init is still at work.
    if (m_onSignedIn)
        m_onSignedIn();
}

// ---- profile ----

QCoro::Task<> AuthService::updateProfile(QString name, std::optional<QString> photoBase64)
{
    using Code = ProfileUpdateException::Code;
    // Refusals are told by ProfileUpdateException; whatever callScript or decodeAuthApiResponse
    // throws passes through unchanged, so a caller must expect both.
    if (!m_token)
        throw ProfileUpdateException(Code::Session);
    QPointer<AuthService> self(this);
    const QString token = *m_token;
    OJson body = {{"name", Json::toStd(name.trimmed())}};
    // Without a new photo the member is left out entirely, so the request does not mention the
    // picture.
    if (photoBase64)
        body["photo"] = Json::toStd(*photoBase64);
    HttpHeaderList headers;
    headers.append({QByteArray("Authorization"), "Bearer " + token.toUtf8()});
    const HttpResponse response = co_await callScript("POST", SyncConfig::actionUrl(QStringLiteral("update_profile")),
                                                      std::move(body), headers, m_timeouts.profile);
    // Tested before the status: after a sign-out or a change of account during the call, this
    // reply must not be written over the profile now held.
    if (!self || m_token != token)
        throw ProfileUpdateException(Code::Session);
    if (response.status == 400 || response.status == 413)
        throw ProfileUpdateException(Code::Invalid);
    if (response.status == 401) // the session stays: only sync and the start-up check end it
        throw ProfileUpdateException(Code::Session);
    if (response.status == 404)
        throw ProfileUpdateException(Code::Unavailable);
    if (response.status != 200)
        throw ProfileUpdateException(Code::Server);
    const OJson reply = decodeAuthApiResponse(response);
    if (!okIsTrue(reply))
        throw ProfileUpdateException(Code::Server);
    // Unlike takeProfile, a name or picture missing from this reply clears the field. Both values
    // also go to the preference store, from which init shows them at the next start.
    const OJson *userMember = Json::member(reply, "user");
    const OJson user = userMember && userMember->is_object() ? *userMember : OJson::object();
    m_name = shownProfileText(stringMember(user, "name"));
    m_picture = stringMember(user, "picture");
    PreferenceStore::instance().setString(nameKey, m_name.value_or(QString()));
    PreferenceStore::instance().setString(photoKey, m_picture.value_or(QString()));
    emit changed();
}

// ---- session end ----

QCoro::Task<> AuthService::signOut()
{
    // The coroutine takes the token by value, so resetting m_token below does not disturb the
    // request under way.
    if (m_token)
        [[maybe_unused]] auto ending = endSessionOnServer(*m_token, m_timeouts.signIn); // not waited for
    // The desktop has no platform Google sign-in facility to sign out of.
    PreferenceStore::instance().remove(emailKey);
    PreferenceStore::instance().remove(nameKey);
    PreferenceStore::instance().remove(photoKey);
    // Memory is cleared and changed() emitted before the credential store is awaited, so the user
    // appears signed out at once, however long the store takes.
    m_token.reset();
    m_sessionForThisRunOnly = false;
    m_email.reset();
    m_name.reset();
    m_picture.reset();
    emit changed();
    co_await forgetStoredToken();
}

void AuthService::startSignOut()
{
    // A QCoro task runs as soon as it is called and goes on when its handle is dropped. On return
    // the session is therefore already cleared in memory, while the credential store may still be
    // working.
    signOut();
}

QCoro::Task<> AuthService::invalidateSession()
{
    // Only the token goes. Unlike signOut, this sends no logout and leaves e-mail, name and
    // picture in memory and in the preference store.
    m_token.reset();
    emit changed();
    co_await forgetStoredToken();
}

QCoro::Task<> AuthService::forgetStoredToken()
{
    // A token left under this key would be taken by restoreToken as one from an older build and
    // bring the ended session back at the next start.
    if (PreferenceStore::instance().contains(tokenKey))
        PreferenceStore::instance().remove(tokenKey);
    const CredentialResult removed = co_await CredentialStore::instance().remove(tokenKey);
    // NotFound is as good as a removal: the token is not there either way.
    if (!removed.ok() && removed.status != CredentialResult::Status::NotFound)
        debugLog(QStringLiteral("Could not remove the session token from the credential store: ") + removed.errorText);
}

// ---- refresh and the platform Google facility ----

QCoro::Task<bool> AuthService::refreshSession()
{
    // A second caller waits for the refresh already running and receives its answer, so
    // overlapping calls cause one attempt.
    if (m_refreshInFlight)
        co_return co_await m_refreshInFlight->future();
    // The promise is shared by the member and this coroutine's frame, so callers that wait on its
    // future get their answer even if the service is destroyed first.
    auto flight = std::make_shared<QPromise<bool>>();
    flight->start();
    m_refreshInFlight = flight;
    QPointer<AuthService> self(this);
    bool renewed = false;
    try {
        renewed = co_await refreshSessionOnce();
    } catch (const std::exception &e) {
        // The failure is not passed on: renewed stays false, and the lines below must run so that
        // the waiting callers receive a result.
        debugLog(QStringLiteral("refreshSession failed: ") + QString::fromUtf8(e.what()));
    }
    flight->addResult(renewed);
    flight->finish();
    if (self && m_refreshInFlight == flight)
        m_refreshInFlight.reset();
    co_return renewed;
}

QCoro::Task<bool> AuthService::refreshSessionOnce()
{
    // The await lets the caller suspend before the exception is thrown; refreshSession turns that
    // exception into false.
    co_await ensureGoogleInitialized();
    // A silent re-authentication needs the platform facility, which the desktop does not have.
    throw std::runtime_error("no silent Google sign-in on this desktop");
}

// The desktop has no platform Google sign-in facility: its initialisation fails on every call (the
// answer comes back through the event loop, as a platform call's would), and the browser flow is the
// only Google sign-in.
QCoro::Task<> AuthService::ensureGoogleInitialized()
{
    if (m_googleInitialized)
        co_return;
    // The zero timer fires on a later turn of the event loop, so other work can run before the
    // caller continues. For that reason init tests self and m_token again after this call.
    QTimer platformAnswer;
    platformAnswer.setSingleShot(true);
    platformAnswer.start(0);
    co_await platformAnswer;
    debugLog(QStringLiteral("Google sign-in facility unavailable: no platform sign-in on this desktop"));
}
