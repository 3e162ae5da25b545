// The tutorial page's scenes ("How to Use the App"): the first lesson open with two of its four steps
// checked off, and every lesson done (the medal in the progress card); and the interactive tour over the
// reader, at its first card and at a step whose spotlight lies on the book and chapter pill.

#include "../readerpage/ReaderPageFixture.h"
#include "Stage.h"
#include "TestSupport.h"
#include "pages/tutorial/TutorialPageState.h"
#include "platform/PreferenceStore.h"

#include <QQuickItem>

namespace {
using namespace scenes;

enum class TutorialView { OpenLesson, AllDone };

int tutorialScene(Stage &stage, TutorialView view)
{
    testsupport::TestFolders folders;
    QStringList done;
    for (const TutorialGuide::Lesson &lesson : TutorialGuide::lessonTable())
        for (const TutorialGuide::Step &step : lesson.steps)
            if (view == TutorialView::AllDone || step.id == u"navigate_tabs" || step.id == u"navigate_book")
                done << step.id;
    PreferenceStore::instance().setStringList(TutorialPageState::storeKey, done);
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    testsupport::ViewWindow w(QStringLiteral("guidance/TutorialHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the tutorial window was not shown"));
    if (!Stage::waitFor([&] { return w.find(QStringLiteral("tutorialList")); }))
        return Stage::fail(QStringLiteral("the tutorial did not load"));
    if (view == TutorialView::OpenLesson) {
        QQuickItem *page = w.find(QStringLiteral("tutorialPage"));
        auto *state = page ? page->findChild<TutorialPageState *>() : nullptr;
        if (!state)
            return Stage::fail(QStringLiteral("no tutorial state"));
        state->toggleExpanded(QStringLiteral("navigate"));
        if (!Stage::waitFor([&] { return w.find(QStringLiteral("guideToggle_navigate")); }))
            return Stage::fail(QStringLiteral("the lesson did not open"));
        QTest::qWait(400); // the lesson has grown to its full height
        // The open lesson near the top of the list, as "Continue" places it.
        QQuickItem *list = w.find(QStringLiteral("tutorialList"));
        QQuickItem *card = w.find(QStringLiteral("guideCard_navigate"));
        auto *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
        const qreal most = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
        const qreal top = card->mapToItem(content, QPointF(0, 0)).y() - list->height() * 0.08;
        list->setProperty("contentY", std::clamp<qreal>(top, 0, most));
    }
    return stage.show(w);
}

// The tour as a new reader meets it over the reader, moved on to its step by Next.
int tourScene(Stage &stage, int step)
{
    readerpage::Fixture fixture;
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    world.loadReading();
    testsupport::ViewWindow w(QStringLiteral("readerpage/ReaderHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the reader window was not shown"));
    const QVariantMap tourOn{{QStringLiteral("startTour"), true}};
    QMetaObject::invokeMethod(w.root(), "openReader", Q_ARG(QVariant, tourOn));
    if (!Stage::waitFor([&] { return w.find(QStringLiteral("tourCard")); }))
        return Stage::fail(QStringLiteral("the tour did not start"));
    for (int shown = 1; shown < step; ++shown) {
        const QString before = w.text(QStringLiteral("tourCounter"));
        if (!w.click(QStringLiteral("tourNext")) || !Stage::waitFor([&] { return w.text(QStringLiteral("tourCounter")) != before; }))
            return Stage::fail(QStringLiteral("the tour did not move on"));
    }
    return stage.show(w);
}

const Scene guidanceSceneTable[] = {
    {"tour", "the tour's first card over the reader", {1280, 720}, [](Stage &s) { return tourScene(s, 1); }},
    {"tour-spotlight", "the tour's third step, its spotlight on the book and chapter pill", {1280, 720},
     [](Stage &s) { return tourScene(s, 3); }},
    {"tutorial-lesson", "the tutorial page, the first lesson open, 2 of its 4 steps done", {420, 860},
     [](Stage &s) { return tutorialScene(s, TutorialView::OpenLesson); }},
    {"tutorial-done", "the tutorial page with every lesson done (the medal)", {420, 860},
     [](Stage &s) { return tutorialScene(s, TutorialView::AllDone); }},
};
} // namespace

std::span<const scenes::Scene> scenes::guidanceScenes()
{
    return guidanceSceneTable;
}
