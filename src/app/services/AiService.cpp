/*
 * Sends one question to the assistant endpoint and turns whatever comes back into an answer or a
 * displayable exception. askAboutVerse gathers the installation id, session token and e-mail, has
 * aiRequestBody build the JSON, posts it, and hands any reply that carries a status to aiAnswerOf.
 * That function returns the answer text or throws with the server's message or one chosen by
 * status, plus a retry hint. Transport failures are sorted into timeout, connection and other. The
 * application version, device details and time limit are shared by the whole process through
 * aiMemos.
 */
#include "services/AiService.h"

#include "config/BuildConfig.h"
#include "config/ServerAddresses.h"
#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "services/AuthService.h"
#include "utils/OutsideText.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr std::chrono::milliseconds aiDefaultTimeout{45000};

// The memos of the process: what every request sends about the application and the device.
struct AiMemos
{
    std::optional<QString> appVersion;
    std::optional<OJson> deviceDetails;
    std::chrono::milliseconds timeout = aiDefaultTimeout;
};

// The function-local static is built on first use. References handed out by aiAppVersion and
// aiDeviceDetails point into it, so they must not be kept across resetForTests, which replaces the
// contents.
AiMemos &aiMemos()
{
    static AiMemos memos;
    return memos;
}

QString aiText(const char *key, const AppMessages::Params &params = {})
{
    return AppMessages::instance().text(QString::fromLatin1(key), params);
}

const QString &aiAppVersion()
{
    std::optional<QString> &memo = aiMemos().appVersion;
    if (!memo)
        memo = QString::fromUtf8(buildconfig::appVersion) + QLatin1Char('+') + QString::number(buildconfig::buildNumber);
    return *memo;
}

const OJson &aiDeviceDetails()
{
    std::optional<OJson> &memo = aiMemos().deviceDetails;
    if (!memo)
        memo = OJson{{"device_model", "windows"}};
    return *memo;
}

// The platform locale as a language tag ("en-US").
QString aiLocaleTag()
{
    const QString name = QLocale::system().name();
    // Qt names the neutral locale "C", which is no language tag, so it is sent as "en-US". Other
    // names only change their separator: "am_ET" becomes "am-ET".
    return name == QLatin1String("C") ? QStringLiteral("en-US") : QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// A failure the mapping of askAboutVerse names by itself.
enum class AiFailure { Timeout, Connection, Other };

OJson aiRequestBody(const AiQuestion &q, const QString &installationId, const QString &email)
{
    OJson passages = OJson::array();
    // Passages are taken from the front, so the caller's first five are sent and the rest dropped.
    for (qsizetype i = 0; i < q.groundedPassages.size() && i < AiService::maxGroundedPassages; ++i)
        passages.push_back({{"reference", q.groundedPassages[i].reference.toStdString()},
                            {"text", q.groundedPassages[i].text.toStdString()}});
    OJson history = OJson::array();
    // History is taken from the end, so the latest turns survive. With 11 turns the start is 11 -
    // 8 = 3 and turns 3 to 10 go out in their order; with 5 turns the difference is -3 and the
    // maximum makes it 0. The signed type is needed for that comparison.
    const qsizetype first = std::max<qsizetype>(0, q.conversationHistory.size() - AiService::maxHistoryTurns);
    for (qsizetype i = first; i < q.conversationHistory.size(); ++i)
        history.push_back({{"role", q.conversationHistory[i].role.toStdString()},
                           {"content", q.conversationHistory[i].content.toStdString()}});

    OJson body;
    body["verse_reference"] = q.verseReference.toStdString();
    body["verse_text"] = q.verseText.toStdString();
    body["bible_version"] = q.bibleVersion.toStdString();
    body["grounded_passages"] = std::move(passages);
    body["question"] = q.question.toStdString();
    body["response_language"] = q.responseLanguage.toStdString();
    body["support_code"] = installationId.toStdString();
    // The member is left out altogether when no address is stored, rather than sent empty.
    if (!email.isEmpty())
        body["email"] = email.toStdString();
    body["conversation_history"] = std::move(history);
    body["client"] = {{"platform", "windows"},
                      {"app_version", aiAppVersion().toStdString()},
                      {"locale", aiLocaleTag().toStdString()},
                      {"device_model", aiDeviceDetails().value("device_model", "windows")}};
    return body;
}

// The reply's answer, or the exception that the reply stands for.
QString aiAnswerOf(const HttpResponse &response)
{
    std::optional<OJson> parsed = Json::parse(response.body);
    // data points into parsed and is null when the body is no JSON object, so both must stay in
    // the same scope and every use below allows for null.
    const OJson *data = parsed && parsed->is_object() ? &*parsed : nullptr;
    if (response.status == 200) {
        const std::optional<QString> answer = data ? Json::stringMember(*data, "answer") : std::nullopt;
        // The text is cleaned and trimmed before the emptiness test, so a 200 reply holding only
        // blank space counts as an invalid answer and not as an empty one.
        const QString shown = answer ? OutsideText::lines(*answer).trimmed() : QString();
        if (!shown.isEmpty())
            return shown;
        throw AiServiceException(aiText("ai_error_invalid_answer"));
    }
    const std::optional<QString> error = data ? Json::stringMember(*data, "error") : std::nullopt;
    // The server's own wording is preferred; the message for the status stands in when the reply
    // has no error text.
    QString message = error ? OutsideText::line(*error) : AiService::messageForStatus(response.status);
    const std::optional<qint64> delay = AiService::retryAfter(response, data);
    if (delay)
        message += QLatin1Char(' ') + AiService::retryAfterMessage(*delay);
    // The delay is given both inside the message and as a number, so a caller can time a retry
    // without reading the text.
    throw AiServiceException(message, delay, response.status == 429);
}

// Rounded up, for positive n and d.
qint64 aiDivideUp(qint64 n, qint64 d)
{
    // Adding d - 1 first makes any remainder count as a whole unit: 61 seconds give (61 + 59) / 60
    // = 2 minutes, and 60 seconds give 119 / 60 = 1.
    return (n + d - 1) / d;
}

} // namespace

QCoro::Task<QString> AiService::installationId()
{
    // Read, made and written with no wait between, so overlapping first calls find the one id.
    PreferenceStore &store = PreferenceStore::instance();
    const std::optional<QString> stored = store.getString(deviceIdKey);
    // A value of blank space counts as missing and is replaced. Any other stored id is returned
    // exactly as it stands, untrimmed.
    if (stored && !stored->trimmed().isEmpty())
        co_return *stored;
    // The random part keeps ids apart when two installations create theirs in the same
    // microsecond. The upper bound is exclusive.
    const quint32 random = QRandomGenerator::system()->bounded(quint32(2147483647));
    const QString id = QString::number(Clock::nowMicros()) + QLatin1Char('-') + QString::number(random, 16);
    store.setString(deviceIdKey, id); // read back at once, written by the store's writer
    co_return id;
}

QUrl AiService::proxyUrl()
{
    return QUrl(ServerAddresses::accountServerBase() + QStringLiteral("/api/bible_ai.php"));
}

QString AiService::retryAfterMessage(qint64 seconds)
{
    if (seconds < 60)
        return aiText("ai_retry_seconds", {{QStringLiteral("seconds"), QString::number(seconds)}});
    // The unit is chosen from the exact seconds before rounding, so 3599 seconds read as 60
    // minutes and 3600 as 1 hour. Singular and plural have separate text keys, hence the test for
    // 1.
    if (seconds < 3600) {
        const qint64 minutes = aiDivideUp(seconds, 60);
        return aiText(minutes == 1 ? "ai_retry_minute" : "ai_retry_minutes", {{QStringLiteral("count"), QString::number(minutes)}});
    }
    const qint64 hours = aiDivideUp(seconds, 3600);
    return aiText(hours == 1 ? "ai_retry_hour" : "ai_retry_hours", {{QStringLiteral("count"), QString::number(hours)}});
}

QString AiService::messageForStatus(int status)
{
    // The specific codes must be tested before the general one below 500, which would otherwise
    // take them too. A 404 then shows its number, while a 503 gets the unavailable message.
    if (status == 401 || status == 403)
        return aiText("ai_error_not_authorized");
    if (status == 429)
        return aiText("ai_error_rate_limited");
    if (status < 500)
        return aiText("ai_error_status", {{QStringLiteral("status"), QString::number(status)}});
    return aiText("ai_error_unavailable");
}

std::optional<qint64> AiService::retryAfter(const HttpResponse &response, const OJson *data)
{
    if (data) {
        const OJson *member = Json::member(*data, "retry_after");
        // A zero, negative, fractional or textual member is passed over, and the header gets its
        // turn.
        if (member && member->is_number_integer() && member->get<qint64>() > 0)
            return member->get<qint64>();
    }
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString header = QString::fromLatin1(response.header("retry-after"));
    // The header may also carry an HTTP date, which fails this pattern and yields no delay.
    if (!wholeNumber.match(header).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = header.toLongLong(&ok);
    // The pattern admits any number of digits, so a value too large for 64 bits is caught here and
    // treated as no delay.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QCoro::Task<QString> AiService::askAboutVerse(AiQuestion question)
{
    AiFailure failure = AiFailure::Other;
    try {
        const QString id = co_await installationId();
        // There may be no AuthService or no token; the request then goes out without the
        // Authorization header.
        const AuthService *auth = ProvidedInstance<AuthService>::get();
        const QString token = auth && auth->token() ? *auth->token() : QString();
        const QString email =
            PreferenceStore::instance().getString(AuthService::emailKey).value_or(QString()).trimmed().toLower();

        HttpOptions options;
        options.headers = {{"X-App-Token", QByteArray(buildconfig::appToken)},
                           {"X-Device-Id", id.toUtf8()},
                           {"X-Support-Code", id.toUtf8()}};
        if (!email.isEmpty())
            options.headers.append({"X-Account-Email", email.toUtf8()});
        if (!token.isEmpty())
            options.headers.append({"Authorization", "Bearer " + token.toUtf8()});
        options.timeout = aiMemos().timeout;
        // With no redirects allowed, the token and e-mail headers are not carried on to another
        // address.
        options.maxRedirects = 0;

        const HttpResponse response = co_await HttpClient::postJson(proxyUrl(), aiRequestBody(question, id, email), options);
        // These two have messages of their own, so they are thrown at once and pass through the
        // first handler below unchanged.
        if (response.error == HttpError::InsecureAddress || response.error == HttpError::TooLarge) {
            debugLog(QStringLiteral("Ask AI request failed: ") + response.errorText);
            throw AiServiceException(response.error == HttpError::TooLarge ? aiText("ai_error_invalid_answer")
                                                                           : AuthService::insecureAddressText());
        }
        // Timeout and connection errors only set failure here and are thrown after the try block.
        // HttpStatus goes to aiAnswerOf with the successes, because an error reply's body may hold
        // the message and the delay.
        if (response.error == HttpError::Timeout)
            failure = AiFailure::Timeout;
        else if (response.error != HttpError::None && response.error != HttpError::HttpStatus)
            failure = AiFailure::Connection;
        else
            co_return aiAnswerOf(response);
        // The error text names the failure and the address only.
        debugLog(QStringLiteral("Ask AI request failed: ") + response.errorText);
    } catch (const AiServiceException &) {
        // This handler must stand before the one for std::exception, its base class, which would
        // otherwise replace the finished message with the general one.
        throw;
    } catch (const std::exception &e) {
        // failure still holds Other here, so an unexpected exception ends in the general message
        // while its detail goes to the log.
        debugLog(QStringLiteral("Ask AI request failed: ") + QString::fromUtf8(e.what()));
    }
    switch (failure) {
    case AiFailure::Timeout:
        throw AiServiceException(aiText("ai_error_timeout"));
    case AiFailure::Connection:
        throw AiServiceException(aiText("ai_error_connection"));
    case AiFailure::Other:
        break;
    }
    throw AiServiceException(aiText("ai_error_other"));
}

void AiService::setTimeoutForTests(std::chrono::milliseconds timeout)
{
    aiMemos().timeout = timeout;
}

void AiService::resetForTests()
{
    // Assigning a fresh object restores the default limit through the member initializer.
    aiMemos() = AiMemos();
}
