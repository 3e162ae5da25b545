// The passage chat's scenes against the local server's assistant endpoint, one moment each of a
// conversation: the suggestions with the related passages, thinking, an answer, an error, the history
// sheet and an entry's details, and the notice. The page answers in the stage's language.

#include "../assistant/AiChatFixture.h"
#include "AccountTestEnvironment.h"
#include "Stage.h"
#include "platform/PreferenceStore.h"
#include "services/AiHistoryService.h"
#include "services/AiService.h"

#include <QScopeGuard>
#include <cstdio>

namespace {
using namespace scenes;

// Suggestions, Thinking, Answer and Error lie in that order along one conversation. History,
// Details and Notice leave it before the first question is asked.
enum class ChatMoment { Suggestions, Thinking, Answer, Error, History, Details, Notice };

// Plays the chat forward from the same starting state and returns as soon as the wanted moment is
// on screen, so Error passes through Thinking and Answer first. The result is that of stage.show,
// or a failure once a step has not come about.
int chatScene(Stage &stage, ChatMoment moment)
{
    testsupport::AccountTestEnvironment env;
    if (!env.startServer() || !env.beginTest())
        return Stage::fail(QStringLiteral("the local server did not start"));
    AiService::resetForTests();
    // Runs on each return below, early ones included. The window and the world are declared later,
    // so they are already destroyed when the service is reset and the environment ends.
    const auto ended = qScopeGuard([&] {
        AiService::resetForTests();
        env.endTest();
    });
    const QString language = stage.language;
    PreferenceStore::instance().setString(AiChatPageState::languageKey, language);
    PreferenceStore::instance().setStringList(AiChatPageState::customQuestionsKey,
                                              {language == u"en" ? QStringLiteral("Why water and not wine?") : QStringLiteral("ለምን ውሃ?")});
    // One stored entry gives the history sheet its card 0. Without it the wait for aiHistoryCard_0
    // would run out in the History and Details scenes.
    AiHistoryService::addNow("## John 3:16\n- **Love** gives", "KJV", language, "What does this passage mean?", "John 3:16");
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    aichat::AiChatWindow w(stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the chat window was not shown"));
    w.root()->setProperty("passages", QVariantList{QVariantMap{{"reference", "Romans 5:8"}, {"text", "But God commendeth his love toward us."}},
                                                    QVariantMap{{"reference", "1 John 4:9"}, {"text", "In this was manifested the love of God."}}});
    // The click and the wait are arguments, so they have finished before this is called. It only
    // names the failed step on stderr and hands the outcome back; the caller must return 1 itself.
    const auto step = [&](bool done, const char *what) {
        if (!done)
            std::fprintf(stderr, "scenes: %s\n", what);
        return done;
    };
    // Compares for equality, not for having gone past a moment, so each check must stand right
    // after the step that brings its moment about.
    const auto reached = [&](ChatMoment at) { return moment == at; };

    if (!step(w.click(QStringLiteral("aiPassagesToggle")), "no passages toggle"))
        return 1;
    if (reached(ChatMoment::Suggestions))
        return stage.show(w);
    if (moment == ChatMoment::Notice) {
        if (!step(w.click(QStringLiteral("aiAboutButton")) && Stage::waitFor([&] { return w.find(QStringLiteral("aiNoticeOk")); }),
                  "no notice"))
            return 1;
        return stage.show(w);
    }
    // Details needs the open history sheet first, so both share this branch and no question is
    // sent to the server.
    if (moment == ChatMoment::History || moment == ChatMoment::Details) {
        if (!step(w.click(QStringLiteral("aiHistoryButton")) && Stage::waitFor([&] { return w.find(QStringLiteral("aiHistoryCard_0")); }),
                  "no history"))
            return 1;
        // For History the left side is false, so the card is not clicked and the sheet stays as it
        // is.
        if (moment == ChatMoment::Details
            && !step(w.click(QStringLiteral("aiHistoryCard_0"))
                         && Stage::waitFor([&] { return w.find(QStringLiteral("aiHistoryDetailsTitle")); }),
                     "no details"))
            return 1;
        return stage.show(w);
    }
    // Thinking, then the answer, then an error on the next question.
    env.server().inject({{"path", aichat::aiChatPath}, {"delayMs", moment == ChatMoment::Thinking ? 60000 : 300}});
    // The injected delay keeps the bubble up long enough to be found: 300 ms when the scene goes
    // on to the answer, 60000 ms when Thinking itself is to be shown.
    if (!step(w.click(QStringLiteral("aiSuggestedQuestion_0")) && Stage::waitFor([&] { return w.find(QStringLiteral("aiThinking")); }),
              "no thinking bubble"))
        return 1;
    if (reached(ChatMoment::Thinking))
        return stage.show(w);
    // Two roles are the question and its answer. The next question and its error make four, which
    // the last wait looks for.
    if (!step(Stage::waitFor([&] { return w.roles().size() == 2; }), "no answer"))
        return 1;
    if (reached(ChatMoment::Answer))
        return stage.show(w);
    // Injected only once the first answer has arrived, so the 503 meets the second question and
    // not the first.
    env.server().inject({{"path", aichat::aiChatPath}, {"status", 503}, {"body", {{"error", "Busy"}, {"retry_after", 90}}}});
    if (!step(w.ask(language == u"en" ? QStringLiteral("And the next verse?") : QStringLiteral("ቀጣዩስ ቁጥር?"))
                  && Stage::waitFor([&] { return w.roles().size() == 4; }),
              "no error"))
        return 1;
    return stage.show(w);
}

const Scene assistantSceneTable[] = {
    {"assistant", "the suggestions and the related passages", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Suggestions); }},
    {"assistant-thinking", "a question being answered", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Thinking); }},
    {"assistant-answer", "an answer", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Answer); }},
    {"assistant-error", "a refused question after an answer", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Error); }},
    {"assistant-history", "the history sheet", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::History); }},
    {"assistant-history-details", "an entry of the history", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Details); }},
    {"assistant-notice", "the assistant's notice", {420, 760}, [](Stage &s) { return chatScene(s, ChatMoment::Notice); }},
};
} // namespace

std::span<const scenes::Scene> scenes::assistantScenes()
{
    // The table has static storage, so the span stays valid after the return.
    return assistantSceneTable;
}
