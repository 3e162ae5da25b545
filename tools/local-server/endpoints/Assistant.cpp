// The assistant endpoint:
//   POST /api/bible_ai.php {verse_reference, verse_text, bible_version, grounded_passages: [{reference, text}],
//        question, response_language, support_code, email?, conversation_history: [{role, content}], client: {...}}
//        -> 200 {answer}; 401 {error} without the application token the server was started with (--app-token)
//           or with a bearer that is no live session; 400 {error} without a non-blank question, or with a
//           member of the wrong type.
//
// No language model runs here. The answer is made from the request, in its response_language ("en"
// English, anything else Amharic), in the light markup the application formats: a heading with the
// reference, the question in a paragraph (a hostile question comes back as it was sent), the related
// references as a list and the number of earlier turns in bold.
//
// The caller is known by the bearer only; X-Account-Email and the body's email are not trusted (and
// not read). A request without a bearer is answered as a signed-out user's.
// Slow, failed and garbled replies are faults (/control/fault) on the path "/api/bible_ai.php".

#include "accounts/Accounts.h"
#include "core/ServerContext.h"

#include <QCryptographicHash>

namespace assistant_endpoint {

Response refused(const QString &message)
{
    return Response::json(401, {{"error", message.toStdString()}});
}

Response invalid(const QString &message)
{
    return Response::json(400, {{"error", message.toStdString()}});
}

bool tokenMatches(const QByteArray &sent, const QString &expected)
{
    // Compared as digests, so the time taken says nothing about how much of the token was right.
    return !expected.isEmpty()
           && QCryptographicHash::hash(sent, QCryptographicHash::Sha256)
                  == QCryptographicHash::hash(expected.toUtf8(), QCryptographicHash::Sha256);
}

bool isOptionalString(const OJson &body, const char *key)
{
    return !body.contains(key) || body[key].is_string();
}

// An array of objects whose members named here are strings.
bool isListOfTexts(const OJson &body, const char *key, const char *first, const char *second)
{
    if (!body.contains(key))
        return true;
    const OJson &list = body[key];
    if (!list.is_array())
        return false;
    for (const OJson &item : list)
        if (!item.is_object() || !isOptionalString(item, first) || !isOptionalString(item, second))
            return false;
    return true;
}

QString textOf(const OJson &object, const char *key)
{
    return object.contains(key) && object[key].is_string() ? QString::fromStdString(object[key].get<std::string>())
                                                           : QString();
}

QString answerFor(const OJson &body)
{
    const bool english = textOf(body, "response_language") == QLatin1String("en");
    const QString reference = textOf(body, "verse_reference").trimmed();
    const QString question = textOf(body, "question").trimmed();
    QStringList lines;
    lines << QStringLiteral("## ") + (reference.isEmpty() ? (english ? QStringLiteral("This passage") : QStringLiteral("ይህ ጥቅስ")) : reference);
    lines << (english ? QStringLiteral("You asked: ") : QStringLiteral("ጥያቄዎ፦ ")) + question;
    lines << QString();
    lines << (english ? QStringLiteral("Related passages:") : QStringLiteral("ተዛማጅ ጥቅሶች፦"));
    QStringList references;
    if (body.contains("grounded_passages"))
        for (const OJson &passage : body["grounded_passages"]) {
            const QString related = textOf(passage, "reference").trimmed();
            if (!related.isEmpty())
                references << QStringLiteral("- ") + related;
        }
    if (references.isEmpty())
        references << (english ? QStringLiteral("- None were given.") : QStringLiteral("- ምንም አልተሰጠም።"));
    lines << references;
    lines << QString();
    const qsizetype turns = body.contains("conversation_history") ? qsizetype(body["conversation_history"].size()) : 0;
    lines << (english ? QStringLiteral("Earlier turns in this conversation: **%1**")
                      : QStringLiteral("በዚህ ውይይት የቀደሙ ተራዎች፦ **%1**"))
                 .arg(turns);
    lines << (english ? QStringLiteral("This answer was made by the local test server, not by a language model.")
                      : QStringLiteral("ይህ መልስ የተሰራው በአካባቢው የሙከራ አገልጋይ ነው እንጂ በቋንቋ ሞዴል አይደለም።"));
    return lines.join(QLatin1Char('\n'));
}

Response ask(ServerContext &server, const Request &request)
{
    if (!tokenMatches(request.header("X-App-Token"), server.appToken))
        return refused(QStringLiteral("This app version is not authorized to use Ask AI."));
    if (!request.header("Authorization").isEmpty() && !Accounts::fromBearer(server.store, request))
        return refused(QStringLiteral("Please sign in again."));

    const std::optional<OJson> body = request.json();
    if (!body || !body->is_object())
        return invalid(QStringLiteral("The request is not valid."));
    for (const char *key : {"verse_reference", "verse_text", "bible_version", "question", "response_language",
                            "support_code", "email"})
        if (!isOptionalString(*body, key))
            return invalid(QStringLiteral("The request is not valid."));
    if (!isListOfTexts(*body, "grounded_passages", "reference", "text")
        || !isListOfTexts(*body, "conversation_history", "role", "content")
        || (body->contains("client") && !(*body)["client"].is_object()))
        return invalid(QStringLiteral("The request is not valid."));
    if (textOf(*body, "question").trimmed().isEmpty())
        return invalid(QStringLiteral("Ask a question."));
    return Response::json(200, {{"answer", answerFor(*body).toStdString()}});
}

} // namespace assistant_endpoint

namespace {

const EndpointArea assistantArea("assistant", [](ServerContext &server) {
    Accounts::ensureSchema(server.store);
    server.api.add("POST", QStringLiteral("/api/bible_ai.php"),
                   [&server](const Request &r) { return assistant_endpoint::ask(server, r); });
});

} // namespace
