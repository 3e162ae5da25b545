// The passage chat, clicked through its window against the local server's assistant endpoint: the
// suggestions, sending, Retry, Regenerate and the history each request carries, the saved questions,
// the response language, Copy, closing while an answer is pending, the related passages, the history
// sheet, and answers whose text looks like markup.

#include "AccountTestEnvironment.h"
#include "AiChatFixture.h"
#include "RecordingClipboard.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/assistant/AiChatPageState.h"
#include "platform/PreferenceStore.h"
#include "services/AiHistoryService.h"
#include "services/AiService.h"
#include "widgets/common/MessageHost.h"

#include <QDir>
#include <QQuickItem>
#include <QtTest/QtTest>

using namespace aichat;

namespace {
// A JSON value as text (a string as it is), for comparisons.
QString aiChatJsonText(const OJson &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}
} // namespace

class TestAiChatPage : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    testsupport::LocalServer &server() { return m_env.server(); }

    // The bodies of the assistant requests the server received, oldest first.
    QList<OJson> askedBodies()
    {
        QList<OJson> bodies;
        for (const testsupport::RecordedRequest &request : server().requests())
            if (request.target == QLatin1String("/api/bible_ai.php"))
                bodies << Json::parse(request.body).value_or(OJson());
        return bodies;
    }
    static QStringList turnsOf(const OJson &body)
    {
        QStringList turns;
        for (const OJson &turn : body["conversation_history"])
            turns << QString::fromStdString(turn["role"]) + QLatin1Char(':') + QString::fromStdString(turn["content"]);
        return turns;
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        AiService::resetForTests();
        MessageHost::instance().resetForTests();
    }
    void cleanup()
    {
        MessageHost::instance().resetForTests();
        AiService::resetForTests();
        m_env.endTest();
    }

    // A blank question does nothing; a question is answered after the thinking bubble, and the answer
    // is kept in the history with the page's language.
    void asksAndAnswers()
    {
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QVERIFY(w.find("aiSuggestions"));
        QVERIFY(w.type("aiQuestionField", "   "));
        QVERIFY(w.click("aiSendButton"));
        QCOMPARE(w.find("aiQuestionField")->property("text").toString(), QString("   "));
        QVERIFY(w.roles().isEmpty());
        QVERIFY(askedBodies().isEmpty());

        QVERIFY(server().inject({{"path", aiChatPath}, {"delayMs", 400}, {"status", 200}, {"body", {{"answer", " ## Meaning\n- **Love** "}}}}));
        QVERIFY(w.click("aiSuggestedQuestion_0"));
        QTRY_VERIFY(w.find("aiThinking"));
        QVERIFY(!w.find("aiQuestionField")->isEnabled());
        QCOMPARE(w.text("aiUserText"), QString("ይህ ጥቅስ ምን ማለት ነው?"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant"}));
        QVERIFY(!w.find("aiThinking"));
        QTRY_VERIFY(w.find("aiRegenerate"));
        const OJson body = askedBodies().value(0);
        QCOMPARE(aiChatJsonText(body["verse_text"]), QString("For God so loved the world, that he gave his only Son."));
        QCOMPARE(aiChatJsonText(body["verse_reference"]), QString("John 3:16–17"));
        QCOMPARE(aiChatJsonText(body["bible_version"]), QString("KJV"));
        QCOMPARE(aiChatJsonText(body["response_language"]), QString("am"));
        const QList<AiHistoryEntry> history = AiHistoryService::loadNow();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history[0].answer, QString("## Meaning\n- **Love**"));
        QCOMPARE(history[0].language, QString("am"));
        QCOMPARE(history[0].bibleVersion, QString("KJV"));
    }

    // First question fails: the question and an error bubble; Retry asks it again with an empty history
    // and puts the answer after the question. Errors never reach the assistant, and the answer before
    // an error shows no Regenerate.
    void retryAndRegenerate()
    {
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        testsupport::ModelTester messagesTester(w.state()->messages());
        QVERIFY(server().inject({{"path", aiChatPath}, {"status", 503}, {"body", {{"error", "Busy"}, {"retry_after", 90}}}}));
        QVERIFY(w.ask("Q1"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "error"}));
        QTRY_COMPARE(w.text("aiErrorText"), QString("Busy Try again in about 2 minutes."));
        QVERIFY(!w.find("aiRegenerate"));
        QVERIFY(w.click("aiRetry"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant"}));
        QCOMPARE(askedBodies().size(), 2);
        QCOMPARE(turnsOf(askedBodies()[1]), QStringList());
        QCOMPARE(aiChatJsonText(askedBodies()[1]["question"]), QString("Q1"));

        // Q1 A1 Q2 A2: Regenerate asks Q2 again with Q1 and A1.
        QVERIFY(w.ask("Q2"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant", "user", "assistant"}));
        const QString answer1 = testsupport::column(w.state()->messages(), "content").at(1);
        QTRY_VERIFY(w.find("aiRegenerate"));
        QVERIFY(w.click("aiRegenerate"));
        QTRY_COMPARE(askedBodies().size(), 4);
        QCOMPARE(turnsOf(askedBodies()[3]), (QStringList{"user:Q1", "assistant:" + answer1}));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant", "user", "assistant"}));

        // An error after the last answer: no Regenerate; the next question leaves the error out.
        QVERIFY(server().inject({{"path", aiChatPath}, {"status", 500}, {"body", ""}}));
        QVERIFY(w.ask("Q3"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant", "user", "assistant", "user", "error"}));
        QVERIFY(!w.find("aiRegenerate"));
        QVERIFY(w.ask("Q4"));
        QTRY_COMPARE(askedBodies().size(), 6);
        QCOMPARE(turnsOf(askedBodies()[5]).size(), 5);
        QVERIFY(!turnsOf(askedBodies()[5]).join('|').contains("error"));
        QVERIFY(turnsOf(askedBodies()[5]).last() == "user:Q3");
        QTRY_COMPARE(w.roles().size(), 8);

        // Clear brings the suggestions back.
        QVERIFY(w.click("aiClearButton"));
        QTRY_VERIFY(w.find("aiSuggestions"));
        QVERIFY(!w.find("aiClearButton"));
    }

    // The "Add" button sits on the line it belongs to, beside the prompt, and covers no question tile,
    // in either language (their prompts wrap differently).
    void addButtonBesideItsPrompt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("am") << QString("am");
        QTest::newRow("en") << QString("en");
    }
    void addButtonBesideItsPrompt()
    {
        QFETCH(QString, language);
        PreferenceStore::instance().setString(AiChatPageState::languageKey, language);
        PreferenceStore::instance().setStringList(AiChatPageState::customQuestionsKey, {"Why water?"});
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        w.settle();
        const auto sceneRect = [&](const char *name) {
            QQuickItem *item = w.find(name);
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        const QRectF button = sceneRect("aiAddQuestionButton");
        const QRectF prompt = sceneRect("aiChooseQuestionLabel");
        QVERIFY(!button.isEmpty() && !prompt.isEmpty());
        QVERIFY2(button.top() <= prompt.center().y() && prompt.center().y() <= button.bottom(),
                 qPrintable(QStringLiteral("button %1..%2, prompt centre %3").arg(button.top()).arg(button.bottom()).arg(prompt.center().y())));
        QVERIFY(!button.intersects(sceneRect("aiCustomQuestion_0")));
        QVERIFY(w.click("aiAddQuestionButton"));
        QTRY_VERIFY(w.find("aiAddQuestionField"));
    }

    // Saved questions: added through the dialog, asked by a tap, removed; the 21st and a repeat are
    // refused with their messages, and nothing more is stored.
    void savedQuestions()
    {
        QStringList twenty;
        for (int i = 1; i <= 19; ++i)
            twenty << QStringLiteral("Saved %1").arg(i);
        PreferenceStore::instance().setStringList(AiChatPageState::customQuestionsKey, twenty);
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        testsupport::ModelTester savedTester(w.state()->customQuestions());
        testsupport::ModelTester suggestedTester(w.state()->suggestedQuestions());
        QVERIFY(w.click("aiAddQuestionButton"));
        QTRY_VERIFY(w.find("aiAddQuestionField"));
        QCOMPARE(w.find("aiAddQuestionAdd")->property("text").toString(), QString("አክል"));
        QVERIFY(w.type("aiAddQuestionField", "  Why water?  "));
        QVERIFY(w.click("aiAddQuestionAdd"));
        QTRY_VERIFY(!w.find("aiAddQuestionField"));
        twenty << "Why water?";
        QCOMPARE(PreferenceStore::instance().getStringList(AiChatPageState::customQuestionsKey).value_or(QStringList()), twenty);

        for (const auto &[text, message] : {std::pair{QString("Why water?"), QString("ይህ ጥያቄ አስቀድሞ ተጨምሯል።")},
                                            std::pair{QString("A 21st"), QString("እስከ 20 ጥያቄዎች ማስቀመጥ ይችላሉ።")}}) {
            MessageHost::instance().resetForTests();
            QVERIFY(w.click("aiAddQuestionButton"));
            QTRY_VERIFY(w.find("aiAddQuestionField"));
            QVERIFY(w.type("aiAddQuestionField", text));
            QVERIFY(w.click("aiAddQuestionAdd"));
            QTRY_COMPARE(w.shownMessage(), message);
            QCOMPARE(PreferenceStore::instance().getStringList(AiChatPageState::customQuestionsKey).value_or(QStringList()), twenty);
        }

        // A saved tile asks its question; its remove button removes it.
        QQuickItem *first = w.find("aiCustomQuestion_0");
        QVERIFY(first);
        QVERIFY(w.click(w.findWithin(first, "aiRemoveQuestion")));
        QTRY_COMPARE(PreferenceStore::instance().getStringList(AiChatPageState::customQuestionsKey)->size(), 19);
        QVERIFY(w.click("aiCustomQuestion_0"));
        QTRY_COMPARE(askedBodies().size(), 1);
        QCOMPARE(aiChatJsonText(askedBodies()[0]["question"]), QString("Saved 2"));
    }

    // A stored "fr" reads as Amharic; English is chosen and stored; a switch while an answer is
    // pending leaves that request and its history entry in the language it was asked in.
    void responseLanguage()
    {
        PreferenceStore::instance().setString(AiChatPageState::languageKey, "fr");
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.state()->responseLanguage(), QString("am"));
        QCOMPARE(w.find("aiQuestionField")->property("placeholderText").toString(), QString("ስለዚህ ጥቅስ ይጠይቁ…"));
        QVERIFY(w.click("aiLanguage_en"));
        QTRY_COMPARE(w.find("aiQuestionField")->property("placeholderText").toString(), QString("Ask about this passage…"));
        QCOMPARE(PreferenceStore::instance().getString(AiChatPageState::languageKey).value_or(QString()), QString("en"));
        QCOMPARE(w.find("aiSuggestedQuestion_0")->property("question").toString(), QString("What does this passage mean?"));

        QVERIFY(server().inject({{"path", aiChatPath}, {"delayMs", 600}}));
        QVERIFY(w.ask("Why?"));
        QTRY_VERIFY(w.find("aiThinking"));
        QVERIFY(w.click("aiLanguage_am"));
        QTRY_COMPARE(w.roles(), (QStringList{"user", "assistant"}));
        QCOMPARE(aiChatJsonText(askedBodies()[0]["response_language"]), QString("en"));
        QCOMPARE(AiHistoryService::loadNow().value(0).language, QString("en"));
        QCOMPARE(w.state()->responseLanguage(), QString("am"));
    }

    // Closed while the answer is pending: the answer still goes into the history; a page opened
    // again starts with no conversation.
    void closedWhilePending()
    {
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QVERIFY(server().inject({{"path", aiChatPath}, {"delayMs", 500}}));
        QVERIFY(w.ask("Still there?"));
        QTRY_VERIFY(w.find("aiThinking"));
        w.root()->setProperty("pageShown", false);
        QTRY_VERIFY(!w.find("aiChatPage"));
        QTRY_COMPARE(AiHistoryService::loadNow().size(), 1);
        QCOMPARE(AiHistoryService::loadNow()[0].question, QString("Still there?"));
        w.root()->setProperty("pageShown", true);
        QTRY_VERIFY(w.find("aiSuggestions"));
        QVERIFY(w.roles().isEmpty());
    }

    // Copy puts the raw answer on the clipboard and says "Answer copied" for 2 s.
    void copiesTheRawAnswer()
    {
        testsupport::ViewWorld world;
        testsupport::RecordingClipboard clipboard;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QVERIFY(server().inject({{"path", aiChatPath}, {"status", 200}, {"body", {{"answer", "## Title\n**bold** text"}}}}));
        QVERIFY(w.ask("Copy me"));
        QTRY_VERIFY(w.find("aiCopyAnswer"));
        QVERIFY(w.click("aiCopyAnswer"));
        QCOMPARE(clipboard.texts, QStringList{"## Title\n**bold** text"});
        QTRY_COMPARE(w.shownMessage(), QString("Answer copied"));
        QCOMPARE(MessageHost::instance().current().value("durationMs").toInt(), 2000);
    }

    void relatedPassages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << QString("1 locally verified related passage included");
        QTest::newRow("three") << 3 << QString("3 locally verified related passages included");
    }
    void relatedPassages()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QVariantList passages;
        for (int i = 1; i <= count; ++i)
            passages << QVariantMap{{"reference", QStringLiteral("Romans 5:%1").arg(i)}, {"text", "Passage text"}};
        w.root()->setProperty("passages", passages);
        w.settle();
        if (count == 0) {
            QVERIFY(!w.find("aiPassagesToggle"));
            return;
        }
        QCOMPARE(w.text("aiPassagesIncluded"), text);
        QVERIFY(w.click("aiPassagesToggle"));
        QTRY_VERIFY(w.state()->passagesExpanded());
        QVERIFY(w.ask("With passages?"));
        QTRY_COMPARE(askedBodies().size(), 1);
        QCOMPARE(int(askedBodies()[0]["grounded_passages"].size()), count);
    }

    // An answer that looks like HTML is shown as its text: the image it names is never fetched.
    void markupInAnswersIsText()
    {
        testsupport::LocalServer other;
        QVERIFY(other.isReady());
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        const QString image = QStringLiteral("<img src=\"%1\">").arg(other.url("/x.png").toString());
        const std::string answer = (image + "\n<a href=\"javascript:alert(1)\">go</a>\n# <h1>").toStdString();
        QVERIFY(server().inject({{"path", aiChatPath}, {"status", 200}, {"body", {{"answer", answer}}}}));
        QVERIFY(w.ask("Show me"));
        QTRY_VERIFY(w.find("formattedAiText"));
        w.settle();
        QTest::qWait(300);
        QCOMPARE(w.find("formattedAiText")->property("text").toString(),
                 image + "\n<a href=\"javascript:alert(1)\">go</a>\n<h1>");
        QVERIFY(other.requests().isEmpty());
    }

    // The history sheet lists the answers, shows one's details raw, copies, deletes and clears.
    void historySheet()
    {
        for (int i = 1; i <= 2; ++i)
            AiHistoryService::addNow(QStringLiteral("**Answer** %1").arg(i), i == 1 ? "KJV" : "", "en",
                                     QStringLiteral("Question %1").arg(i), i == 1 ? "John 3:16" : "");
        testsupport::ViewWorld world;
        testsupport::RecordingClipboard clipboard;
        AiChatWindow w(420, 760);
        QVERIFY(w.exposed);
        QVERIFY(w.click("aiHistoryButton"));
        QTRY_VERIFY(w.find("aiHistoryCard_1"));
        QVERIFY(w.click("aiHistoryCard_0"));
        QTRY_VERIFY(w.find("aiHistoryDetailsTitle"));
        QCOMPARE(w.text("aiHistoryDetailsTitle"), QString("Saved AI answer"));
        QCOMPARE(w.text("aiHistoryDetailsAnswer"), QString("**Answer** 2"));
        QVERIFY(w.click("aiHistoryDetailsCopy"));
        QCOMPARE(clipboard.texts, QStringList{"\n\nQuestion: Question 2\n\nAnswer: **Answer** 2"});
        QTRY_COMPARE(w.shownMessage(), QString("Question and answer copied"));
        QVERIFY(w.click("aiHistoryDetailsClose"));
        QTRY_VERIFY(!w.find("aiHistoryDetailsTitle"));

        QVERIFY(w.click(w.findWithin(w.find("aiHistoryCard_1"), "aiHistoryMenuButton")));
        QTRY_VERIFY(w.find("aiHistoryDelete"));
        QVERIFY(w.click("aiHistoryDelete"));
        QTRY_VERIFY(!w.find("aiHistoryCard_1"));
        QCOMPARE(AiHistoryService::loadNow().size(), 1);

        QVERIFY(w.click("aiHistoryClearAll"));
        QTRY_VERIFY(w.find("aiHistoryClearCancel"));
        QVERIFY(w.click("aiHistoryClearCancel"));
        QTRY_VERIFY(!w.find("aiHistoryClearCancel"));
        QCOMPARE(AiHistoryService::loadNow().size(), 1);
        QVERIFY(w.click("aiHistoryClearAll"));
        QTRY_VERIFY(w.find("aiHistoryClearConfirm"));
        QVERIFY(w.click("aiHistoryClearConfirm"));
        QTRY_VERIFY(w.find("aiHistoryEmpty"));
        QVERIFY(!PreferenceStore::instance().contains(AiHistoryService::storageKey));
    }

    // Escape closes the history sheet, also when the question field had the keys before it opened.
    void escapeClosesTheHistorySheet()
    {
        AiHistoryService::addNow(QStringLiteral("Answer"), "KJV", "en", QStringLiteral("Question"), "John 3:16");
        testsupport::ViewWorld world;
        AiChatWindow w(420, 760);
        QVERIFY(w.exposed);
        QVERIFY(w.click("aiQuestionField"));
        QTRY_VERIFY(w.find("aiQuestionField")->hasActiveFocus());
        QVERIFY(w.click("aiHistoryButton"));
        QTRY_VERIFY(w.find("aiHistoryCard_0"));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY(!w.find("aiHistoryCard_0"));
        QVERIFY(w.find("aiChatPage"));
    }

    // Close runs the host's close; hidden where the host asks.
    void closeAndHideClose()
    {
        testsupport::ViewWorld world;
        AiChatWindow w;
        QVERIFY(w.exposed);
        QVERIFY(w.click("aiCloseButton"));
        QCOMPARE(w.root()->property("closes").toInt(), 1);
        w.root()->setProperty("hideClose", true);
        w.settle();
        QVERIFY(!w.find("aiCloseButton"));
        QVERIFY(w.click("aiAboutButton"));
        QTRY_VERIFY(w.find("aiNoticeOk"));
        QVERIFY(w.click("aiNoticeOk"));
        QTRY_VERIFY(!w.find("aiNoticeOk"));
    }
};

VELTRANE_TEST_MAIN(TestAiChatPage)
#include "tst_aichatpage.moc"
