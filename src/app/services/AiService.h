#pragma once
// The client of the assistant endpoint ("<account server>/api/bible_ai.php"): one question about a
// passage, with the passage, up to five related passages and the conversation so far, answered as
// text; every failure is an AiServiceException whose message is ready to be shown. It also owns the
// installation id kept under "device_id".
//
// The session token comes from AuthService (the credential store), the e-mail from "auth_user_email";
// the application token is the build's. None of them is ever logged.

#include "platform/HttpClient.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>
#include <exception>
#include <optional>

// A failure of an assistant request. message is shown as it stands (retry hint included).
class AiServiceException : public std::exception
{
public:
    AiServiceException(QString message, std::optional<qint64> retryAfterSeconds = std::nullopt, bool rateLimited = false)
        : message(std::move(message)), retryAfterSeconds(retryAfterSeconds), rateLimited(rateLimited),
          m_what(this->message.toStdString())
    {
    }
    const char *what() const noexcept override { return m_what.c_str(); }

    QString message;
    std::optional<qint64> retryAfterSeconds; // the delay the reply asked for
    bool rateLimited = false;                // the reply was 429

private:
    std::string m_what;
};

struct AiConversationTurn
{
    QString role; // "user" or "assistant"
    QString content;
};

struct AiGroundedPassage
{
    QString reference;
    QString text;
};

// One question about a passage, as askAboutVerse sends it.
struct AiQuestion
{
    QString bibleVersion;
    QList<AiConversationTurn> conversationHistory; // the turns before the question, oldest first
    QList<AiGroundedPassage> groundedPassages;
    QString question;
    QString responseLanguage; // "am" or "en"
    QString verseReference;
    QString verseText;
};

class AiService
{
public:
    static inline const QString deviceIdKey = QStringLiteral("device_id");
    static constexpr int maxHistoryTurns = 8;
    static constexpr int maxGroundedPassages = 5;

    // The stored installation id, or a new one stored now: "<epoch microseconds>-<random hex>".
    // The store answers from memory, so overlapping first calls share one creation.
    static QCoro::Task<QString> installationId();

    // The trimmed answer; AiServiceException on every failure.
    static QCoro::Task<QString> askAboutVerse(AiQuestion question);

    static QUrl proxyUrl();
    // "Try again in 30 seconds." and its minute and hour forms.
    static QString retryAfterMessage(qint64 seconds);
    static QString messageForStatus(int status);
    // The reply data's positive integer retry_after, else the retry-after header when it is a whole
    // signed number.
    static std::optional<qint64> retryAfter(const HttpResponse &response, const OJson *data);

    // Tests shorten the 45 s limit; resetForTests restores it and clears the memos.
    static void setTimeoutForTests(std::chrono::milliseconds timeout);
    static void resetForTests();
};
