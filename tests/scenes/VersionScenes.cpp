// The reader's chrome and version sheets (Ge'ez numbers on): the app bar and pills narrow and wide,
// the reader's version sheet with a download under way, and the manage sheet of a version.

#include "../versions/ChromeFixture.h"
#include "Stage.h"
#include "platform/Json.h"
#include "services/DownloadService.h"

namespace {
using namespace scenes;
using versionsheets::ChromeWorld;

// Builds the scenes of the app bar, the version sheet and the manage sheet from one ChromeWorld.
// The view decides the version read, the download state and how far the window is driven: shown as
// it is, moved to another chapter, or taken through the reader's sheet to a download or a long
// press. Stored preferences and the server's rule are set before the window is shown, so the sheet
// finds them when it opens.
enum class ChromeView { Amharic, English, Wide, Download, Manage };

int chromeScene(Stage &stage, ChromeView view)
{
    ChromeWorld world(view == ChromeView::English ? QStringLiteral("KJV") : QStringLiteral("AMH"), view == ChromeView::Download,
                      stage.look());
    stage.dress(*world.colors);
    world.fonts->setUseGeezNumbers(true);
    if (view == ChromeView::Download) {
        // KJV has an update; WEB's download stalls part of the way.
        PreferenceStore &store = PreferenceStore::instance();
        store.setInt(DownloadService::checkedAtKey("kjv.json"), QDateTime::currentMSecsSinceEpoch());
        store.setBool(DownloadService::cachedUpdateKey("kjv.json"), true);
        // The stall keeps the download unfinished, so the progress row is still there once the
        // window has settled.
        world.server->inject({{"path", Json::toStd("/" + versionsheets::viewsReleaseFolder + "web.json")},
                              {"method", "GET"},
                              {"stallAfterBytes", 1600000}});
    }
    if (!world.show(stage.size.width(), stage.size.height()))
        return Stage::fail(QStringLiteral("the chrome window was not shown"));
    if (view == ChromeView::Wide)
        world.main->setCurrentIndex(2);
    // The manage sheet is reached from the reader's sheet, so both views open it. Its rows are
    // used only after the check has ended; the null test covers the time before the sheet has a
    // state.
    if (view == ChromeView::Download || view == ChromeView::Manage) {
        world.openReaderSheet();
        Stage::waitFor([&] { return world.sheetState() && !world.sheetState()->isChecking(); });
    }
    if (view == ChromeView::Download) {
        world.sheetState()->download("WEB");
        Stage::waitFor([&] { return world.find(QStringLiteral("versionProgress_WEB")); });
    }
    // Stands in for a long press on the KJV row, without sending pointer events.
    if (view == ChromeView::Manage)
        QMetaObject::invokeMethod(world.find(QStringLiteral("versionRow_KJV")), "pressAndHold");
    return stage.show(*world.window);
}

const Scene versionSceneTable[] = {
    {"chrome", "the app bar and pills, narrow, on the Amharic text", {420, 800}, [](Stage &s) { return chromeScene(s, ChromeView::Amharic); }},
    {"chrome-kjv", "the app bar and pills, narrow, on the KJV", {420, 800}, [](Stage &s) { return chromeScene(s, ChromeView::English); }},
    {"chrome-wide", "the app bar and pills, wide, at the third chapter", {1280, 800}, [](Stage &s) { return chromeScene(s, ChromeView::Wide); }},
    {"version-sheet", "the reader's version sheet, WEB downloading", {420, 800}, [](Stage &s) { return chromeScene(s, ChromeView::Download); }},
    {"version-manage", "the manage sheet of the KJV", {420, 800}, [](Stage &s) { return chromeScene(s, ChromeView::Manage); }},
};
} // namespace

std::span<const scenes::Scene> scenes::versionScenes()
{
    return versionSceneTable;
}
