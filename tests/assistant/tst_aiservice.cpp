// The assistant client against the local server's endpoint: what it sends (headers and members in
// order, the capped history and passages, the account's bearer and e-mail), the answers and every
// failure it turns into a message, the retry hints, and the installation id.

#include "AccountTestEnvironment.h"
#include "TestSupport.h"
#include "config/BuildConfig.h"
#include "platform/PreferenceStore.h"
#include "services/AiService.h"
#include "services/AuthService.h"

#include <QTcpServer>
#include <QtTest/QtTest>

namespace {

// Turns alternate between user and assistant, beginning with the user. Turns and passages carry
// their number in the text, so a test can see which ones were cut and from which end.
AiQuestion aiSampleQuestion(int turns = 0, int passages = 0)
{
    AiQuestion q;
    q.bibleVersion = QStringLiteral("AMH");
    q.question = QStringLiteral("What does this passage mean?");
    q.responseLanguage = QStringLiteral("en");
    q.verseReference = QStringLiteral("John 3:16");
    q.verseText = QStringLiteral("For God so loved the world");
    for (int i = 1; i <= turns; ++i)
        q.conversationHistory.append({i % 2 ? QStringLiteral("user") : QStringLiteral("assistant"), QStringLiteral("turn %1").arg(i)});
    for (int i = 1; i <= passages; ++i)
        q.groundedPassages.append({QStringLiteral("Romans %1:1").arg(i), QStringLiteral("text %1").arg(i)});
    return q;
}

// The message askAboutVerse failed with, or the answer prefixed with "answer: ".
struct AiOutcome
{
    QString text;
    // Empty for an answer and for a failure without a retry hint, which keeps "no hint" apart from
    // a hint of 0 seconds.
    std::optional<qint64> retryAfter;
    bool rateLimited = false;
    bool failed = false;
};

// Turns the exception into a value, so that a test can compare text, hint and flag in one place.
// The prefix keeps an answer from passing for a failure message with the same words. Only
// AiServiceException is caught; another exception type would leave this function.
AiOutcome aiAsk(const AiQuestion &q)
{
    try {
        return {QStringLiteral("answer: ") + testsupport::waitFor(AiService::askAboutVerse(q)), std::nullopt, false, false};
    } catch (const AiServiceException &e) {
        return {e.message, e.retryAfterSeconds, e.rateLimited, true};
    }
}

// Faults injected into the server name this path, which ties them to the assistant's endpoint.
const std::string aiPath = "/api/bible_ai.php";

// A JSON value as text (a string as it is), for comparisons.
QString aiJsonText(const OJson &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

} // namespace

class TestAiService : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;

    testsupport::LocalServer &server() { return m_env.server(); }

    // The request body the server received last, as JSON.
    OJson lastBody()
    {
        // Gives a null value when nothing was received or the body is not JSON, so no empty
        // optional is dereferenced.
        const QList<testsupport::RecordedRequest> requests = server().requests();
        return requests.isEmpty() ? OJson() : Json::parse(requests.last().body).value_or(OJson());
    }

private slots:
    // The server is started once for the whole class, while the environment and the service are
    // set up anew for each test.
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        AiService::resetForTests();
    }
    void cleanup()
    {
        // The tests provide the address of an AuthService on their own stack, which is gone once
        // the test function returns. Taking it back here also covers a test that a failed check
        // ended early.
        ProvidedInstance<AuthService>::provide(nullptr);
        AiService::resetForTests();
        m_env.endTest();
    }

    // The local endpoint builds its answer from the request, so the text shows what arrived: the
    // two passages as list lines, and a 3 that matches the three turns of history.
    void answersFromTheRequest()
    {
        AiQuestion q = aiSampleQuestion(3, 2);
        const AiOutcome outcome = aiAsk(q);
        QVERIFY2(!outcome.failed, qPrintable(outcome.text));
        QVERIFY(outcome.text.startsWith(QStringLiteral("answer: ## John 3:16\nYou asked: What does this passage mean?")));
        QVERIFY(outcome.text.contains(QStringLiteral("\n- Romans 1:1\n- Romans 2:1\n")));
        QVERIFY(outcome.text.contains(QStringLiteral("**3**")));

        q.responseLanguage = QStringLiteral("am");
        // The markup has to come back exactly as typed, neither escaped nor removed, this time
        // behind the Amharic label that the response language selects.
        q.question = QStringLiteral("<script>alert(1)</script>");
        const AiOutcome amharic = aiAsk(q);
        QVERIFY(amharic.text.contains(QStringLiteral("ጥያቄዎ፦ <script>alert(1)</script>")));
    }

    // An answer is shown as written: its lines stay, control characters and bidirectional controls go.
    void anAnswerIsShownAsWritten()
    {
        // The line break is added outside withControls, so it is the one control character
        // expected to survive.
        const std::string answer = testsupport::withControls(QStringLiteral("ሰላም")) + "\n" + testsupport::withControls(QStringLiteral("Peace"));
        QVERIFY(server().inject({{"path", aiPath}, {"status", 200}, {"body", {{"answer", answer}}}}));
        const AiOutcome outcome = aiAsk(aiSampleQuestion());
        QVERIFY2(!outcome.failed, qPrintable(outcome.text));
        // The leading space is the end of the "answer: " prefix, so this also checks that nothing
        // is left in front of the first word.
        QVERIFY2(outcome.text.endsWith(QStringLiteral(" ሰላም\nPeace")), qPrintable(outcome.text));
        // A line break is itself in the category Other_Control, hence the exception. Bidirectional
        // controls fall under Other_Format.
        for (const QChar c : outcome.text)
            QVERIFY(c == QLatin1Char('\n') || (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format));
    }

    // Headers in their order, the members in theirs, for a signed-in user whose stored e-mail has
    // blanks and capitals.
    void sendsHeadersAndMembersInOrder()
    {
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        AuthService auth;
        testsupport::waitFor(auth.init());
        QVERIFY(auth.hasToken());
        // The client finds the signed-in user through the provided instance, so this must come
        // before the question is asked.
        ProvidedInstance<AuthService>::provide(&auth);
        PreferenceStore::instance().setString(AuthService::emailKey, QStringLiteral("  Reader@Example.COM "));

        const AiOutcome outcome = aiAsk(aiSampleQuestion(1, 1));
        QVERIFY2(!outcome.failed, qPrintable(outcome.text));
        const testsupport::RecordedRequest request = server().requests().last();
        QCOMPARE(request.target, QStringLiteral("/api/bible_ai.php"));
        // The HTTP layer may add headers of its own, so only these six are picked out, in the
        // order received. Names are lowered because HTTP header names ignore case.
        QStringList ours;
        for (const auto &[name, value] : request.headers)
            if (QList<QByteArray>{"content-type", "x-app-token", "x-device-id", "x-support-code", "x-account-email", "authorization"}
                    .contains(name.toLower()))
                ours << QString::fromLatin1(name.toLower());
        QCOMPARE(ours, (QStringList{"content-type", "x-app-token", "x-device-id", "x-support-code", "x-account-email",
                                    "authorization"}));
        // No id was stored before the question, so asking it created this one. The same value must
        // appear in both headers and in the body's support_code.
        const QString id = PreferenceStore::instance().getString(AiService::deviceIdKey).value_or(QString());
        QVERIFY(!id.isEmpty());
        QCOMPARE(request.header("X-Device-Id"), id.toUtf8());
        QCOMPARE(request.header("X-Support-Code"), id.toUtf8());
        QCOMPARE(request.header("X-Account-Email"), QByteArray("reader@example.com"));
        QCOMPARE(request.header("Authorization"), "Bearer " + auth.token()->toUtf8());

        const OJson body = lastBody();
        // Iteration follows the order in which the members were sent, so the comparison covers
        // order as well as presence.
        QStringList members;
        for (const auto &item : body.items())
            members << QString::fromStdString(item.key());
        QCOMPARE(members, (QStringList{"verse_reference", "verse_text", "bible_version", "grounded_passages", "question",
                                       "response_language", "support_code", "email", "conversation_history", "client"}));
        QCOMPARE(aiJsonText(body["email"]), QString("reader@example.com"));
        QCOMPARE(QString::fromStdString(body["support_code"]), id);
        QStringList client;
        for (const auto &item : body["client"].items())
            client << QString::fromStdString(item.key());
        QCOMPARE(client, (QStringList{"platform", "app_version", "locale", "device_model"}));
        QCOMPARE(aiJsonText(body["client"]["platform"]), QString("windows"));
        QCOMPARE(aiJsonText(body["client"]["device_model"]), QString("windows"));
        QVERIFY(QString::fromStdString(body["client"]["app_version"]).contains(QLatin1Char('+')));
    }

    // Without a provided AuthService the e-mail is left out of the body altogether and not sent as
    // an empty member.
    void signedOutSendsNoAccount()
    {
        QVERIFY(!aiAsk(aiSampleQuestion()).failed);
        const testsupport::RecordedRequest request = server().requests().last();
        QVERIFY(request.header("Authorization").isEmpty());
        QVERIFY(request.header("X-Account-Email").isEmpty());
        QVERIFY(!lastBody().contains("email"));
    }

    void capsHistoryAndPassages_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("passages");
        QTest::addColumn<QStringList>("sentTurns");
        QTest::addColumn<int>("sentPassages");
        // History and passages are cut at opposite ends. Of 9 turns the oldest goes and the last 8
        // stay; of 7 passages the first 5 stay.
        QTest::newRow("9 turns send 2 to 9, 7 passages send 5")
            << 9 << 7 << QStringList{"turn 2", "turn 3", "turn 4", "turn 5", "turn 6", "turn 7", "turn 8", "turn 9"} << 5;
        // Exactly at both limits, 8 turns and 5 passages, nothing may be cut.
        QTest::newRow("8 turns whole")
            << 8 << 5 << QStringList{"turn 1", "turn 2", "turn 3", "turn 4", "turn 5", "turn 6", "turn 7", "turn 8"} << 5;
        QTest::newRow("none") << 0 << 0 << QStringList{} << 0;
    }
    void capsHistoryAndPassages()
    {
        QFETCH(int, turns);
        QFETCH(int, passages);
        QFETCH(QStringList, sentTurns);
        QFETCH(int, sentPassages);
        QVERIFY(!aiAsk(aiSampleQuestion(turns, passages)).failed);
        const OJson body = lastBody();
        QStringList sent;
        for (const OJson &turn : body["conversation_history"])
            sent << QString::fromStdString(turn["content"]);
        QCOMPARE(sent, sentTurns);
        QCOMPARE(int(body["grounded_passages"].size()), sentPassages);
        // The first passage exists only if some were sent. Finding Romans 1:1 there shows that the
        // surplus was taken from the end.
        if (sentPassages > 0)
            QCOMPARE(aiJsonText(body["grounded_passages"][0]["reference"]), QString("Romans 1:1"));
    }

    // Replies of the endpoint, and faults on its path, each turned into its message.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("fault"); // JSON of the fault; empty: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("retryAfter"); // -1: none
        QTest::addColumn<bool>("rateLimited");
        // Shared by the replies that arrive but hold no usable answer: a blank or numeric one,
        // HTML, JSON of another shape, broken text, or a reply past the size limit.
        const QString invalid = QStringLiteral("The AI returned an invalid answer. Please try again.");
        QTest::newRow("blank answer") << QByteArray(R"({"status":200,"body":{"answer":"   "}})") << invalid << qint64(-1) << false;
        QTest::newRow("numeric answer") << QByteArray(R"({"status":200,"body":{"answer":42}})") << invalid << qint64(-1) << false;
        QTest::newRow("HTML answer") << QByteArray(R"({"status":200,"body":"<html><body>Hi</body></html>","contentType":"text/html"})")
                                     << invalid << qint64(-1) << false;
        QTest::newRow("JSON but not an object") << QByteArray(R"({"status":200,"body":["answer"]})") << invalid << qint64(-1) << false;
        // The server's own error text comes first and the hint follows. 90 seconds is over a
        // minute and is rounded up to 2 minutes.
        QTest::newRow("503 Busy with 90") << QByteArray(R"({"status":503,"body":{"error":"Busy","retry_after":90}})")
                                          << QStringLiteral("Busy Try again in about 2 minutes.") << qint64(90) << false;
        // A plain-text body offers no error member, so the client's own sentence is used and the
        // hint comes from the header. This is the one row that expects the rate-limit flag.
        QTest::newRow("429 with header 30")
            << QByteArray(R"({"status":429,"body":"slow down","contentType":"text/plain","headers":{"Retry-After":"30"}})")
            << QStringLiteral("Ask AI has reached its temporary usage limit. Try again later. Try again in 30 seconds.")
            << qint64(30) << true;
        // A zero in the body counts as no hint, and there is no header to fall back on, so the
        // message ends without one.
        QTest::newRow("404 with retry_after 0") << QByteArray(R"({"status":404,"body":{"retry_after":0}})")
                                                << QStringLiteral("Ask AI could not complete the request (404).") << qint64(-1) << false;
        // The zero in the body is passed over, but the zero in the header is taken as it stands.
        // The two sources follow different rules, and the result is a hint of 0 seconds, not none.
        QTest::newRow("retry_after 0 falls to the header 0")
            << QByteArray(R"({"status":500,"body":{"retry_after":0},"headers":{"Retry-After":"0"}})")
            << QStringLiteral("Ask AI is temporarily unavailable. Please try again. Try again in 0 seconds.") << qint64(0) << false;
        // Neither source yields a hint: the body's value is the text "5" and not a number, and the
        // header holds a date where only seconds are read.
        QTest::newRow("text retry_after, date header") << QByteArray(R"({"status":502,"body":{"retry_after":"5"},"headers":{"Retry-After":"Wed, 21 Oct 2015 07:28:00 GMT"}})")
                                                       << QStringLiteral("Ask AI is temporarily unavailable. Please try again.") << qint64(-1) << false;
        QTest::newRow("403") << QByteArray(R"({"status":403,"body":""})")
                             << QStringLiteral("This app version is not authorized to use Ask AI.") << qint64(-1) << false;
        // The controls are taken out of an error text as they are out of an answer, leaving the
        // plain word.
        QTest::newRow("an error with controls shown as written")
            << Json::dump({{"status", 503}, {"body", {{"error", testsupport::withControls(QStringLiteral("Busy"))}}}})
            << QStringLiteral("Busy") << qint64(-1) << false;
        // An error member that is present but empty still replaces the client's own sentence, so
        // the message is empty.
        QTest::newRow("empty error used as it is") << QByteArray(R"({"status":400,"body":{"error":""}})") << QString() << qint64(-1) << false;
        // A connection that drops in the middle of a reply gives the same message as one that was
        // never made.
        QTest::newRow("cut body") << QByteArray(R"({"closeAfterBytes":5})")
                                  << QStringLiteral("Unable to connect. Check your internet connection and try again.") << qint64(-1) << false;
        // An answer in bytes that are not UTF-8: no JSON at all.
        const QByteArray latin1Answer = QByteArray("{\"answer\":\"") + char(0xff) + char(0xfe) + QByteArray("\"}");
        // The fault is itself JSON and cannot carry these raw bytes, so the body travels as
        // base64. The bytes 0xff and 0xfe occur in no valid UTF-8 text.
        QTest::newRow("bytes that are not UTF-8")
            << Json::dump({{"status", 200}, {"bodyBase64", latin1Answer.toBase64().toStdString()},
                           {"contentType", "application/json; charset=utf-8"}})
            << invalid << qint64(-1) << false;
        // The delay of 3000 ms lies well beyond the 1000 ms timeout that failures() sets.
        QTest::newRow("slow") << QByteArray(R"({"delayMs":3000})")
                              << QStringLiteral("The AI is taking too long to respond. Please try again.") << qint64(-1) << false;
        // Answers without end: cut off at the limit of a reply, or, a byte at a time, at the timeout.
        const OJson endless = {{"status", 200}, {"body", "{\"answer\":\""}, {"endless", true}};
        // Sent without pauses, the reply reaches the size limit before the timeout, so it ends as
        // an invalid answer and not as a slow one.
        QTest::newRow("an answer without end") << Json::dump(endless) << invalid << qint64(-1) << false;
        OJson trickle = endless;
        // A byte every 20 ms makes about 50 in the one second allowed, far too few for the size
        // limit. Since data keeps coming, only a timeout on the whole reply can end this; one
        // counted from the last byte would not fire.
        trickle["trickleIntervalMs"] = 20;
        QTest::newRow("an answer without end, trickled")
            << Json::dump(trickle) << QStringLiteral("The AI is taking too long to respond. Please try again.") << qint64(-1) << false;
    }
    void failures()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, message);
        QFETCH(qint64, retryAfter);
        QFETCH(bool, rateLimited);
        OJson json = *Json::parse(fault);
        // The rows leave the path out, and it is added here so that each fault meets the
        // assistant's request.
        json["path"] = aiPath;
        QVERIFY(server().inject(json));
        // Short enough to keep the timeout rows quick. It is not put back here; the service is
        // reset before and after each test.
        AiService::setTimeoutForTests(std::chrono::milliseconds(1000));
        const AiOutcome outcome = aiAsk(aiSampleQuestion());
        QVERIFY2(outcome.failed, qPrintable(outcome.text));
        QCOMPARE(outcome.text, message);
        // The column uses -1 for "no hint", so a hint of 0 seconds stays a value of its own.
        QCOMPARE(outcome.retryAfter.value_or(-1), retryAfter);
        QCOMPARE(outcome.rateLimited, rateLimited);
    }

    void refusedConnection()
    {
        // Listening for a moment lets the system choose a free port. Once it is closed again, a
        // connection to that port should be refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QByteArray saved = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
        const AiOutcome outcome = aiAsk(aiSampleQuestion());
        // Put back before the comparison, because a failed QCOMPARE leaves the function at once
        // and the next tests would inherit the dead address.
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", saved);
        QCOMPARE(outcome.text, QStringLiteral("Unable to connect. Check your internet connection and try again."));
    }

    // With the account server on plain http to another machine, nothing is sent: not the session, the
    // e-mail or the application token.
    void sendsNothingInClear()
    {
        // Signs in for real and stores an e-mail, so that there is something to hold back. In a
        // signed-out state the test would show little.
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        AuthService auth;
        testsupport::waitFor(auth.init());
        QVERIFY(auth.hasToken());
        ProvidedInstance<AuthService>::provide(&auth);
        PreferenceStore::instance().setString(AuthService::emailKey, QStringLiteral("reader@example.com"));
        const QByteArray saved = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://sync.example.org");
        const AiOutcome outcome = aiAsk(aiSampleQuestion());
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", saved);
        // The text names the address as the reason, not a failed connection. An answer could not
        // match either, as it would carry the "answer: " prefix.
        QCOMPARE(outcome.text, AuthService::insecureAddressText());
    }

    // The endpoint's own checks: the application token, the question and the members' types.
    void endpointChecks_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray good = R"({"question":"Why?","verse_reference":"John 1:1"})";
        const QByteArray token(buildconfig::appToken);
        QTest::newRow("answered") << token << good << 200;
        QTest::newRow("wrong token") << token + "x" << good << 401;
        QTest::newRow("no token") << QByteArray() << good << 401;
        QTest::newRow("blank question") << token << QByteArray(R"({"question":"  "})") << 400;
        QTest::newRow("numeric question") << token << QByteArray(R"({"question":7})") << 400;
        // Each turn of the history must be an object; a bare text in the list is refused like a
        // question of the wrong type.
        QTest::newRow("history of texts") << token
                                          << QByteArray(R"({"question":"Why?","conversation_history":["hi"]})") << 400;
        QTest::newRow("not JSON") << token << QByteArray("question=Why") << 400;
    }
    void endpointChecks()
    {
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Goes through HttpClient directly and not through AiService, so that the request can
        // carry a wrong token or a malformed body.
        HttpOptions options;
        options.headers = {{"Content-Type", "application/json"}};
        // An empty column leaves the header out, so "no token" tests a missing header and not an
        // empty one.
        if (!token.isEmpty())
            options.headers.append({"X-App-Token", token});
        const HttpResponse reply = testsupport::waitFor(
            HttpClient::send("POST", server().url(QStringLiteral("/api/bible_ai.php")), body, options));
        QCOMPARE(reply.status, status);
        // Refusals are JSON too: the reply holds "answer" with status 200 and "error" with the
        // others.
        const OJson json = Json::parse(reply.body).value_or(OJson());
        QVERIFY(json.contains(status == 200 ? "answer" : "error"));
    }

    // An e-mail alone names nobody: a bearer that is no live session is refused, whatever e-mail.
    void endpointKnowsTheCallerByTheBearerOnly()
    {
        HttpOptions options;
        // The application token is the right one and the question is valid, and endpointChecks
        // gets 200 for such a request without a bearer. The 401 therefore comes from the bearer,
        // 64 letters that belong to no session.
        options.headers = {{"X-App-Token", QByteArray(buildconfig::appToken)},
                           {"X-Account-Email", "reader@example.com"},
                           {"Authorization", "Bearer " + QByteArray(64, 'a')}};
        const HttpResponse reply = testsupport::waitFor(HttpClient::postJson(
            server().url(QStringLiteral("/api/bible_ai.php")), {{"question", "Why?"}, {"email", "reader@example.com"}}, options));
        QCOMPARE(reply.status, 401);
    }

    void retryHints_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("hint");
        // Below 60 the number goes into the text unchanged, even a negative one.
        QTest::newRow("59") << qint64(59) << QStringLiteral("Try again in 59 seconds.");
        QTest::newRow("1") << qint64(1) << QStringLiteral("Try again in 1 seconds.");
        QTest::newRow("-5") << qint64(-5) << QStringLiteral("Try again in -5 seconds.");
        // Minutes begin at exactly 60 and hours at exactly 3600, and both are rounded up: 61
        // seconds give 2 minutes, and 7201 seconds, one over two hours, give 3.
        QTest::newRow("60") << qint64(60) << QStringLiteral("Try again in about 1 minute.");
        QTest::newRow("61") << qint64(61) << QStringLiteral("Try again in about 2 minutes.");
        QTest::newRow("3600") << qint64(3600) << QStringLiteral("Try again in about 1 hour.");
        QTest::newRow("7201") << qint64(7201) << QStringLiteral("Try again in about 3 hours.");
    }
    void retryHints()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, hint);
        QCOMPARE(AiService::retryAfterMessage(seconds), hint);
    }

    void installationIdForm_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QStringLiteral("-") << false;
        // A stored value of blanks counts as no id, so a new one is made and stored over it.
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
        // The blanks only matter for deciding whether an id exists. The id itself is returned as
        // stored, with its blanks.
        QTest::newRow("with blanks around") << QStringLiteral(" 17-abc ") << true;
    }
    void installationIdForm()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        // The dash means that the key is not written at all, which keeps that row apart from the
        // one that stores blanks.
        if (stored != QLatin1String("-"))
            PreferenceStore::instance().setString(AiService::deviceIdKey, stored);
        const QString id = testsupport::waitFor(AiService::installationId());
        if (kept) {
            QCOMPARE(id, stored);
            return;
        }
        // A new id is at least 16 digits, a hyphen and one to eight lower-case hexadecimal digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{16,}-[0-9a-f]{1,8}$")).match(id).hasMatch(), qPrintable(id));
        // The part after the hyphen is not padded: "1f" is accepted and "001f" is not. A single
        // "0" is the one value that may start with zero.
        QVERIFY(!id.section(QLatin1Char('-'), 1).startsWith(QLatin1Char('0')) || id.section(QLatin1Char('-'), 1) == QLatin1String("0"));
        QCOMPARE(PreferenceStore::instance().getString(AiService::deviceIdKey).value_or(QString()), id);
        // A second call must return the stored id and not make another.
        QCOMPARE(testsupport::waitFor(AiService::installationId()), id);
    }

    // Two requests started together before any id exists send one id, the one stored.
    void concurrentFirstCallsShareOneId()
    {
        // Both are started before either is waited for, with no id stored yet. If each call made
        // its own id, at least one header would differ from the value left in the store.
        QCoro::Task<QString> first = AiService::askAboutVerse(aiSampleQuestion());
        QCoro::Task<QString> second = AiService::askAboutVerse(aiSampleQuestion());
        testsupport::waitFor(std::move(first));
        testsupport::waitFor(std::move(second));
        const QList<testsupport::RecordedRequest> requests = server().requests();
        QCOMPARE(requests.size(), 2);
        const QByteArray stored = PreferenceStore::instance().getString(AiService::deviceIdKey).value_or(QString()).toUtf8();
        QCOMPARE(requests[0].header("X-Device-Id"), stored);
        QCOMPARE(requests[1].header("X-Device-Id"), stored);
    }

    // Neither the session token nor the application token reaches the log, also when the request fails.
    void noTokenInTheLog()
    {
        QVERIFY(m_env.storeLiveSession(QStringLiteral("reader@example.com")));
        AuthService auth;
        testsupport::waitFor(auth.init());
        ProvidedInstance<AuthService>::provide(&auth);
        // The capture starts after the sign-in, so what is checked are the lines written around
        // the two requests.
        testsupport::LogCapture log;
        QVERIFY(server().inject({{"path", aiPath}, {"closeAfterBytes", 3}}));
        // The injected fault serves one request: the first question fails on the cut connection
        // and the second is answered, so both paths have had their chance to log.
        QVERIFY(aiAsk(aiSampleQuestion()).failed);
        QVERIFY(!aiAsk(aiSampleQuestion()).failed);
        // With no lines captured the loop below would check nothing and still pass.
        QVERIFY(!log.lines().isEmpty());
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(*auth.token()), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String(buildconfig::appToken)), qPrintable(line));
        }
    }
};

VELTRANE_TEST_MAIN(TestAiService)
#include "tst_aiservice.moc"
