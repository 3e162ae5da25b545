// Verse-error reports against the local server: the payload as sent (keys in order, optional keys
// left out), the bearer or none, each way a post can fail (the report is queued), the queue's flush
// (order kept, undecodable entries dropped, a queue that fails again left untouched), a report queued
// while a flush runs and two flushes at once (nothing lost, nothing sent twice), and the dialog's
// refusals and results.

#include "AccountTestEnvironment.h"
#include "TestSupport.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "services/AiService.h"
#include "services/AuthService.h"
#include "services/ReportService.h"
#include "l10n/AppMessages.h"
#include "widgets/common/MessageHost.h"
#include "widgets/reports/ReportErrorDialogState.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

// Lets a VerseReport travel through QTest::addColumn and QFETCH, which store values as QVariant.
// It must stand outside any namespace and before the first use as a column type.
Q_DECLARE_METATYPE(VerseReport)

namespace {
const QString reportEmail = QStringLiteral("reporter@example.com");

// A report that passes the server's checks. The blanks around the suggested text are deliberate,
// since payloadKeepsTheProtocolsOrder() expects them trimmed. The comment tells reports apart when
// several are sent.
VerseReport typoReport(const QString &comment = QStringLiteral("A letter is missing"))
{
    VerseReport report;
    report.kind = QStringLiteral("typo");
    report.verse = Verse(QStringLiteral("ዮሐንስ"), 3, 16, QStringLiteral("እግዚአብሔር ዓለሙን"));
    report.version = QStringLiteral("AMH");
    report.suggestedText = QStringLiteral("  እግዚአብሔር ዓለሙን እንዲሁ  ");
    report.comment = comment;
    return report;
}

// Gives the keys in the object's own order, so comparing two lists checks the order as well as the
// presence of keys.
QStringList keysOf(const OJson &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// A missing key and an empty list look the same here. Tests that require the key itself to be
// removed ask contains() instead.
QStringList queue()
{
    return PreferenceStore::instance().getStringList(ReportService::queueKey).value_or(QStringList());
}

// Empty when no message is shown, which closedDialogSaysNothing() relies on.
QString shownMessage()
{
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}
} // namespace

// Each test gets its own AuthService and ReportService, and starts signed out until it calls
// signIn(). Reports go in through submitReport(), the stored queue or the dialog's state. The
// results are read from three places: the requests recorded, the reports the server kept, and the
// queue in the preferences. Faults set the answers beforehand, so they must be injected before the
// post they are meant for.
class TestReportService : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<AuthService> m_auth;
    // Holds a raw pointer to m_auth, so it is created after it and destroyed before it.
    std::unique_ptr<ReportService> m_reports;
    // Keeps both services provided for as long as the entries live. The dialog's state is built
    // without arguments and is handed no service by the tests.
    std::vector<Provision> m_provided;

    // Asks the server for what it kept, which can differ from what was posted: a refused report is
    // among the requests but not here. Each call returns a fresh copy.
    OJson storedReports() { return m_env.server().control("GET", QStringLiteral("/control/reports")).value("reports", OJson::array()); }

    bool injectReport(OJson fault)
    {
        fault["path"] = m_env.actionPath("report_typo");
        return m_env.server().inject(fault);
    }

    // The session must be stored before init(), which brings it into the service. Before that the
    // service made in the test's init() has no token.
    bool signIn()
    {
        if (!m_env.storeLiveSession(reportEmail))
            return false;
        testsupport::waitFor(m_auth->init());
        return m_auth->hasToken();
    }

    // A flush asked for now runs after (or joins) any flush still running.
    void waitForFlushes() { testsupport::waitFor(m_reports->flushPending()); }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        MessageHost::instance().resetForTests();
        m_auth = std::make_unique<AuthService>();
        m_reports = std::make_unique<ReportService>(m_auth.get());
        // Lies between the delays used below: 4000 ms in the "timeout" row must exceed it, while
        // the late answers after 500 and 700 ms must still arrive in time. Changing it means
        // checking all three.
        m_reports->setPostTimeout(std::chrono::milliseconds(1500));
        m_provided.push_back(ProvidedInstance<AuthService>::provideScoped(m_auth.get()));
        m_provided.push_back(ProvidedInstance<ReportService>::provideScoped(m_reports.get()));
    }
    // Undoes init() backwards: first the provided entries that point at the services, then
    // ReportService, then the AuthService it points at.
    void cleanup()
    {
        m_provided.clear();
        m_reports.reset();
        m_auth.reset();
        MessageHost::instance().resetForTests();
        m_env.endTest();
    }

    void payloadKeepsTheProtocolsOrder_data()
    {
        QTest::addColumn<VerseReport>("report");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("withDeviceId");
        // The optional keys stand between head and tail, so a row only has to name those in the
        // middle.
        const QStringList head = {"kind", "version", "book", "chapter", "verse"};
        const QStringList tail = {"device_id", "app_version", "platform"};

        QTest::newRow("correction with everything") << typoReport() << head + QStringList{"original_text", "suggested_text", "comment"} + tail << true;
        VerseReport range = typoReport(QString());
        // Verse 16 to 17 adds "verse_end" directly after "verse". A single verse, as in the first
        // row, leaves that key out.
        range.verse = Verse(QStringLiteral("John"), 3, 16, QStringLiteral("16 a\n17 b"), 17);
        range.suggestedText = std::nullopt;
        range.comment = QStringLiteral("two verses");
        range.contact = QStringLiteral(" me@example.com ");
        QTest::newRow("range with contact, no device id")
            << range << head + QStringList{"verse_end", "original_text", "comment", "contact"} + tail << false;
        // Blank texts count as absent after trimming: a comment of three blanks and a suggestion
        // of one leave only "original_text" from the optional keys.
        VerseReport blanks = typoReport(QStringLiteral("   "));
        blanks.suggestedText = QStringLiteral(" ");
        QTest::newRow("blank texts are left out") << blanks << head + QStringList{"original_text"} + tail << true;
    }
    void payloadKeepsTheProtocolsOrder()
    {
        QFETCH(VerseReport, report);
        QFETCH(QStringList, keys);
        QFETCH(bool, withDeviceId);
        // Only set when the row wants it. Without a stored id the payload still has the
        // "device_id" key, with null as its value, which is why the key is in each row's list.
        if (withDeviceId)
            PreferenceStore::instance().setString(AiService::deviceIdKey, QStringLiteral("1700000000000000-1a2b"));
        const OJson payload = ReportService::buildPayload(report);
        QCOMPARE(keysOf(payload), keys);
        QCOMPARE(payload["device_id"].is_null(), !withDeviceId);
        QCOMPARE(payload["platform"], "windows");
        QVERIFY(QString::fromStdString(payload["app_version"].get<std::string>()).contains(QLatin1Char('+')));
        // Rows without the key have nothing to compare here; the key list above has already shown
        // whether it belongs there.
        if (payload.contains("suggested_text"))
            QCOMPARE(payload["suggested_text"], "እግዚአብሔር ዓለሙን እንዲሁ");
        if (payload.contains("contact"))
            QCOMPARE(payload["contact"], "me@example.com");
    }

    // Signed in, the report carries the bearer and the server keeps it with the account; signed out,
    // neither.
    void sentWithTheBearerOrNone_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void sentWithTheBearerOrNone()
    {
        QFETCH(bool, signedIn);
        if (signedIn)
            QVERIFY(signIn());
        QCOMPARE(testsupport::waitFor(m_reports->submitReport(typoReport())), ReportResult::Sent);
        const QList<testsupport::RecordedRequest> posts = m_env.requestsFor(QStringLiteral("report_typo"));
        QCOMPARE(posts.size(), 1);
        // Compared with the flag instead of only checked when signed in, so a bearer sent while
        // signed out fails as well.
        QCOMPARE(posts[0].header("Authorization").startsWith("Bearer "), signedIn);
        const OJson stored = storedReports();
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0]["email"].is_null(), !signedIn);
        QCOMPARE(stored[0]["report"]["book"], "ዮሐንስ");
        QVERIFY(queue().isEmpty());
    }

    // Any reply but 200 with "ok": true, and any failure to reach the server, queues the report.
    void queuedWhenNotAccepted_data()
    {
        QTest::addColumn<OJson>("fault");
        QTest::newRow("500") << OJson{{"status", 500}, {"body", "down"}};
        // The status is fine, but the body says the report was not taken, so it must be kept for
        // later.
        QTest::newRow("ok false") << OJson{{"status", 200}, {"body", {{"ok", false}, {"error", "no"}}}};
        QTest::newRow("not json") << OJson{{"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}};
        // The connection ends after three bytes, too few for even a status line.
        QTest::newRow("cut") << OJson{{"closeAfterBytes", 3}};
        // The delay of 4000 ms outlasts the post timeout of 1500 ms set in init(), so the client
        // gives up first.
        QTest::newRow("timeout") << OJson{{"delayMs", 4000}};
    }
    void queuedWhenNotAccepted()
    {
        QFETCH(OJson, fault);
        // The fault applies to the first post only; the second report further down is accepted.
        QVERIFY(injectReport(fault));
        QCOMPARE(testsupport::waitFor(m_reports->submitReport(typoReport())), ReportResult::Queued);
        QCOMPARE(queue().size(), 1);
        const std::optional<OJson> entry = Json::parse(queue().constFirst().toUtf8());
        QVERIFY(entry && entry->is_object());
        // A queued entry is the payload itself as JSON text, with its keys in the same order, so
        // it can be posted later without being rebuilt.
        QCOMPARE(keysOf(*entry), keysOf(ReportService::buildPayload(typoReport())));
        // The next accepted report sends the queue as well.
        QCOMPARE(testsupport::waitFor(m_reports->submitReport(typoReport(QStringLiteral("second")))), ReportResult::Sent);
        // submitReport() reports Sent for its own post and does not promise that the queue is
        // through, so the flush is waited for before looking.
        waitForFlushes();
        // The key must be gone, not merely hold an empty list, which queue() could not tell apart.
        QVERIFY(!PreferenceStore::instance().contains(ReportService::queueKey));
        // A post cut or timed out may still have reached the server: a report arrives at least once.
        QVERIFY(storedReports().size() >= 2);
    }

    // Oldest first; what the server refuses stays in its place, undecodable entries go.
    void flushKeepsTheRefusedInOrder()
    {
        // Valid JSON objects, so the client posts them, but the server refuses them: this one for
        // its kind, refusedB for a chapter that is not a number.
        const QString refusedA = QStringLiteral(R"({"kind":"bogus","version":"AMH","book":"A","chapter":1,"verse":1})");
        const QString accepted = QString::fromUtf8(Json::dump(ReportService::buildPayload(typoReport())));
        const QString refusedB = QStringLiteral(R"({"kind":"typo","version":"AMH","book":"B","chapter":"x","verse":1})");
        // The accepted entry stands between the refused ones, and undecodable ones are mixed in.
        // "[1]" parses, but it is not an object and so cannot be a report.
        PreferenceStore::instance().setStringList(ReportService::queueKey,
                                                  {refusedA, QStringLiteral("not json"), accepted, QStringLiteral("[1]"), refusedB});
        testsupport::waitFor(m_reports->flushPending());
        QCOMPARE(queue(), (QStringList{refusedA, refusedB}));
        // Five entries, three posts: the two undecodable ones are dropped without being sent, and
        // a refusal does not stop the entries after it.
        QCOMPARE(m_env.requestsFor(QStringLiteral("report_typo")).size(), 3);
        QCOMPARE(storedReports().size(), size_t(1));
    }

    void queueThatFailsAgainIsLeftAsItWas()
    {
        const QStringList entries = {QString::fromUtf8(Json::dump(ReportService::buildPayload(typoReport()))),
                                     QString::fromUtf8(Json::dump(ReportService::buildPayload(typoReport(QStringLiteral("b")))))};
        PreferenceStore::instance().setStringList(ReportService::queueKey, entries);
        // The count of 5 covers both queued entries, so neither reaches the server's ordinary
        // handling.
        QVERIFY(injectReport({{"status", 503}, {"count", 5}}));
        // Created after the queue was written, so only what the flush writes is counted. Not even
        // the same list may be written back.
        QSignalSpy changes(&PreferenceStore::instance(), &PreferenceStore::changed);
        testsupport::waitFor(m_reports->flushPending());
        QCOMPARE(queue(), entries);
        QCOMPARE(changes.count(), 0);
    }

    // A report queued while a flush sends the queue, and a second flush asked for meanwhile: every
    // report reaches the server once, and the queue ends empty.
    void nothingLostAcrossOverlappingFlushes()
    {
        const QString first = QString::fromUtf8(Json::dump(ReportService::buildPayload(typoReport(QStringLiteral("first")))));
        PreferenceStore::instance().setStringList(ReportService::queueKey, {first});
        // The two faults are used up in the order they are injected, so this one must come first.
        // Its 700 ms stay below the 1500 ms post timeout, so the flush's post is late but still
        // succeeds.
        QVERIFY(injectReport({{"delayMs", 700}}));         // the flush's post, answered late
        QVERIFY(injectReport({{"status", 500}}));          // the new report's post: queued
        // A QCoro task starts running when it is called, not when it is awaited, so this flush is
        // already under way when the next report is submitted.
        QCoro::Task<> flush = m_reports->flushPending();
        QCOMPARE(testsupport::waitFor(m_reports->submitReport(typoReport(QStringLiteral("second")))), ReportResult::Queued);
        // The first report stays in the stored queue while its post is unanswered, and the second
        // is added after it. When the flush ends, it must remove only what it sent and not write
        // back the list it began with.
        QCOMPARE(queue().size(), 2);
        // Whether this joins the running flush or follows it, the second report has to be sent by
        // the time both have ended.
        QCoro::Task<> secondFlush = m_reports->flushPending(); // asked for while the first runs
        testsupport::waitFor(std::move(flush));
        testsupport::waitFor(std::move(secondFlush));
        QVERIFY(!PreferenceStore::instance().contains(ReportService::queueKey));
        QStringList comments;
        for (const OJson &stored : storedReports())
            comments << QString::fromStdString(stored["report"].value("comment", ""));
        // Comparing the full list shows loss, doubling and a changed order at once.
        QCOMPARE(comments, (QStringList{"first", "second"}));
    }

    // The dialog: each refusal leaves it open with its message; a valid report closes it with the
    // result's message and clears the reader's selection (here: none to clear).
    void dialogRefusesAndSubmits_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("missingText");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("messageKey");
        QTest::addColumn<QString>("sentKind");

        // The same text that setVerse() gets below, so a row with this as the correction has
        // changed nothing.
        const QString text = QStringLiteral("In the beginning");
        // The correction "x" alone would be enough to send, so the refusal comes from the address,
        // whose domain has no dot.
        QTest::newRow("bad e-mail") << false << "x" << "" << "" << "" << "me@example" << "report_typo_invalid_email" << "";
        // Equal to the verse once trimmed, and there is no comment either, so nothing is left to
        // report.
        QTest::newRow("correction same as text") << false << "  In the beginning " << "" << "" << "" << "" << "report_typo_empty" << "";
        QTest::newRow("number 0") << true << text << "0" << "text" << "" << "" << "report_typo_missing_invalid" << "";
        QTest::newRow("number -3") << true << text << "-3" << "text" << "" << "" << "report_typo_missing_invalid" << "";
        QTest::newRow("number abc") << true << text << "abc" << "text" << "" << "" << "report_typo_missing_invalid" << "";
        // The number is valid here, so the refusal comes from the blank text.
        QTest::newRow("missing without text") << true << text << "8" << "  " << "" << "" << "report_typo_missing_invalid" << "";
        // An unchanged correction is fine as long as there is a comment. The contact also shows
        // that a plus sign and a subdomain are accepted.
        QTest::newRow("comment alone") << false << text << "" << "" << "Wrong word" << "me+x@mail.example.org" << "report_typo_success" << "typo";
        // The blanks around the number are tolerated: " 8 " is sent as 8.
        QTest::newRow("missing verse") << true << text << " 8 " << "A new verse" << "" << "" << "report_typo_success" << "missing";
    }
    void dialogRefusesAndSubmits()
    {
        QFETCH(bool, missing);
        QFETCH(QString, corrected);
        QFETCH(QString, number);
        QFETCH(QString, missingText);
        QFETCH(QString, comment);
        QFETCH(QString, contact);
        QFETCH(QString, messageKey);
        QFETCH(QString, sentKind);

        // Built after init() has provided the services.
        ReportErrorDialogState state;
        QSignalSpy finished(&state, &ReportErrorDialogState::finished);
        state.setVerse({{"book", "Genesis"}, {"chapter", 1}, {"verse", 5}, {"verseEnd", 7}, {"text", "In the beginning"}});
        state.setVersionId(QStringLiteral("KJV"));
        // The number offered for a missing verse follows the end of the selection: for verses 5 to
        // 7 it is 8, not 6.
        QCOMPARE(state.verseNumberText(), QStringLiteral("8"));
        QCOMPARE(state.referenceLabel(), QStringLiteral("Genesis 1:5-7 · KJV"));
        state.setMissingMode(missing);
        state.setCorrectedText(corrected);
        // An empty column leaves the offered number alone; it does not test an empty field.
        if (!number.isEmpty())
            state.setVerseNumberText(number);
        state.setMissingText(missingText);
        state.setComment(comment);
        state.setContact(contact);
        state.submit();
        // submit() returns before the answer is there, so the message is polled for. Once it
        // shows, the checks below can run without waiting.
        QTRY_COMPARE(shownMessage(), AppMessages::instance().text(messageKey));
        QCOMPARE(finished.count(), sentKind.isEmpty() ? 0 : 1);
        QVERIFY(!state.submitting());
        const OJson stored = storedReports();
        QCOMPARE(stored.size(), size_t(sentKind.isEmpty() ? 0 : 1));
        if (sentKind.isEmpty())
            return;
        // Refers into the local copy above, not into a temporary, so it stays valid to the end of
        // the test.
        const OJson &report = stored[0]["report"];
        QCOMPARE(QString::fromStdString(report["kind"]), sentKind);
        // Of the two accepted rows, only the missing verse has new text. "comment alone" left the
        // correction equal to the verse, so no suggestion is sent.
        QCOMPARE(report.contains("suggested_text"), missing);
        // A report on existing text covers the range 5 to 7, while a missing verse is a single
        // number without an end.
        QCOMPARE(report.contains("verse_end"), !missing);
        if (missing) {
            QCOMPARE(report["verse"], 8);
            // Present but empty, since a missing verse has no text to quote.
            QCOMPARE(report["original_text"], "");
        }
        QCOMPARE(report.contains("contact"), !contact.isEmpty());
    }

    // Closed while the report is on its way: it still finishes, and nothing is said.
    void closedDialogSaysNothing()
    {
        // The late answer keeps the report under way long enough for dialogClosed() to come before
        // it.
        QVERIFY(injectReport({{"delayMs", 500}}));
        ReportErrorDialogState state;
        QSignalSpy finished(&state, &ReportErrorDialogState::finished);
        state.setVerse({{"book", "Genesis"}, {"chapter", 1}, {"verse", 1}, {"text", "In the beginning"}});
        state.setComment(QStringLiteral("typo"));
        state.submit();
        QVERIFY(state.submitting());
        state.dialogClosed();
        QTRY_COMPARE(storedReports().size(), size_t(1));
        // The checks after this are about things that must not happen, so the event loop runs a
        // little longer to give a wrong signal or message time to appear.
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
        QVERIFY(shownMessage().isEmpty());
    }

    // Signed in, the dialog has no e-mail field and sends no contact.
    void signedInHasNoContact()
    {
        // Must come before the dialog's state is built, so that the state starts signed in.
        QVERIFY(signIn());
        ReportErrorDialogState state;
        QVERIFY(!state.showContact());
        state.setVerse({{"book", "Genesis"}, {"chapter", 1}, {"verse", 1}, {"text", "In the beginning"}});
        state.setComment(QStringLiteral("typo"));
        // Set although the field is hidden, as if typed before signing in. It must be dropped and
        // not sent.
        state.setContact(QStringLiteral("typed@before.signin"));
        state.submit();
        QTRY_COMPARE(storedReports().size(), size_t(1));
        QVERIFY(!storedReports()[0]["report"].contains("contact"));
        // The address comes from the session's account, not from the contact set above.
        QCOMPARE(QString::fromStdString(storedReports()[0]["email"]), reportEmail);
    }
};

VELTRANE_TEST_MAIN(TestReportService)
#include "tst_reportservice.moc"
