// The study scenes on the data step's files: the desktop commentary panel on John 3:16's quotations,
// the study center at its Fathers, Strong's and comparison tabs, and the Strong's panel of John 3:16
// with "loved" chosen.

#include "../strongs/StrongsPanelFixture.h"
#include "../study/StudyViewsFixture.h"
#include "Stage.h"
#include "TestSupport.h"

namespace {
using namespace scenes;

// Shows the study views on real data files through two separate paths. studyScene copies the
// files, opens its harness and then either feeds the commentary panel or opens the study center at
// a tab; strongsScene installs a database, opens the Strong's panel and clicks a word. Each builds
// its own world, dresses it from the stage before the harness opens, and ends in stage.show.
enum class StudyView { Panel, Fathers, Strongs, Compare };

int studyScene(Stage &stage, StudyView view)
{
    studyviews::StudyViewsWorld world(stage.dark);
    stage.dress(world.views);
    // The files go to the paths the download service gives for their names, before the harness
    // opens, so the services find them as if downloaded.
    for (const QString &name : {CommentaryService::fileName(), CommentaryAuthorService::portraitFileName(),
                                StrongsServiceSqlite::fileName(), CrossReferenceServiceSqlite::fileName(), QStringLiteral("kjv.json"),
                                QStringLiteral("web.json")})
        QFile::copy(testsupport::dataStepFile(name), DownloadService::localPath(name));
    studyviews::StudyViewsHarness h;
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the study window was not shown"));
    if (view == StudyView::Panel) {
        // The panel is handed its quotations, so they are fetched here first, with up to 120
        // seconds for the load.
        const QList<CommentaryEntry> quotations =
            testsupport::waitFor(CommentaryService::getCommentariesFor("John", 3, 16), std::chrono::seconds(120));
        QVariantList maps;
        // QML takes the entries as a list of variant maps, not as the C++ type.
        for (const CommentaryEntry &entry : quotations)
            maps << entry.toVariantMap();
        h.call("openPanel", {maps, QStringLiteral("John 3:16")});
    } else {
        // The study center takes a tab index: Fathers is 0, Strong's 1 and, for the remaining
        // view, comparison 4.
        const int tab = view == StudyView::Fathers ? 0 : view == StudyView::Strongs ? 1 : 4;
        h.call("openCenter", {QVariant::fromValue(world.john316()), tab, QVariantList(), false});
    }
    // The tabs load their files in the background.
    QTest::qWait(3000);
    return stage.show(h);
}

int strongsScene(Stage &stage)
{
    // Built without the stage's dark flag, unlike studyScene's world; the look comes from dress.
    strongstest::StrongsViewsWorld world;
    stage.dress(world.views);
    if (!strongstest::Fixture::installDatabase())
        return Stage::fail(QStringLiteral("the Strong's database could not be installed"));
    strongstest::StrongsHarness h;
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the Strong's window was not shown"));
    h.showPanel("John", 3, 16);
    // The click is tried once the tile has turned up; if the wait times out, the condition stops
    // there and the scene fails.
    if (!Stage::waitFor([&] { return h.tile(QStringLiteral("loved")); }) || !h.clickShown(h.tile(QStringLiteral("loved"))))
        return Stage::fail(QStringLiteral("no tile for \"loved\""));
    // Choosing the word brings up its cards; the picture waits for the count to reach three.
    Stage::waitFor([&] { return h.cards() == 3; });
    return stage.show(h);
}

// The Strong's panel has its own function and a narrower, taller window; the other four share
// studyScene.
const Scene studySceneTable[] = {
    {"commentary-panel", "the desktop commentary panel on John 3:16", {1100, 800}, [](Stage &s) { return studyScene(s, StudyView::Panel); }},
    {"study-center", "the study center at the Fathers' tab", {1100, 800}, [](Stage &s) { return studyScene(s, StudyView::Fathers); }},
    {"study-center-strongs", "the study center at the Strong's tab", {1100, 800}, [](Stage &s) { return studyScene(s, StudyView::Strongs); }},
    {"study-center-compare", "the study center at the comparison tab", {1100, 800},
     [](Stage &s) { return studyScene(s, StudyView::Compare); }},
    {"strongs-panel", "the Strong's panel of John 3:16, \"loved\" chosen", {560, 900}, [](Stage &s) { return strongsScene(s); }},
};
} // namespace

std::span<const scenes::Scene> scenes::studyScenes()
{
    return studySceneTable;
}
