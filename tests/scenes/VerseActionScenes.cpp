// The verse actions' scenes on John 3 (KJV): the selection toolbar over two selected verses, its More
// sheet, the action customizer and the tool panel; the cross-reference cards under a verse, in the KJV
// or the built-in Amharic text.

#include "../verseactions/SelectionViewsFixture.h"
#include "Stage.h"
#include "platform/Folders.h"
#include "services/BookmarkManager.h"

namespace {
using namespace scenes;
using namespace selectionviews;

// Builds the verse action scenes through one function: a fixture world is dressed in the stage's
// look, the passage is put on screen, and then either the cards of verse 16 are opened or verses
// 16 and 17 are selected. The view passed in decides the version, the chapter key and the last
// step before the window goes to Stage::show. The views are built as the event loop runs, so the
// steps wait for the items they depend on. The table pairs each scene name with a lambda that
// calls the function with one view.
enum class SelectionView { Toolbar, More, Customizer, Panel, CardsEnglish, CardsAmharic };

int selectionScene(Stage &stage, SelectionView view)
{
    SelectionWorld world;
    stage.dress(world.colors);
    const bool cards = view == SelectionView::CardsEnglish || view == SelectionView::CardsAmharic;
    const QString versionId = view == SelectionView::CardsAmharic ? QStringLiteral("AMH") : QStringLiteral("KJV");
    const QString chapterKey = view == SelectionView::CardsAmharic ? amharicJohn3 : QStringLiteral("John 3");
    world.select(versionId);
    // The database is written before the harness is built, so that it is in place when
    // showCrossReferences asks for it.
    if (cards)
        writeFile(QDir(Folders::appSupport()).filePath(CrossReferenceServiceSqlite::fileName()), builtCrossReferenceDatabase());
    SelectionHarness h;
    h.view.setTitle(QStringLiteral("Veltrane"));
    h.showChapter(versionId, chapterKey);
    Stage::waitFor([&] { return h.find(QStringLiteral("chapterList")); });
    // showVerse takes a row of the chapter list, so the verse number is turned into a row first.
    h.showVerse(world.rowIndex(versionId, chapterKey, 14));
    world.provider->marks().markVerse("John-3-17", BookmarkManager::markerColors().at(1));
    if (cards) {
        h.handlers()->showCrossReferences(QVariant::fromValue(world.verse(versionId, chapterKey, 16)), 15);
        Stage::waitFor([&] { return h.block(); });
        return stage.show(h);
    }
    // The cards have returned by now; only the toolbar's views select verses.
    for (int number : {16, 17})
        world.provider->toggleVerse(false, world.verse(versionId, chapterKey, number));
    // The copy button's presence shows that the toolbar is built; the click and the calls below
    // need it.
    Stage::waitFor([&] { return h.find(QStringLiteral("rail_copy")); });
    // The calls go by name and are matched at run time, so the names and arguments must follow the
    // QML; its untyped parameters take QVariant.
    if (view == SelectionView::More)
        h.click(QStringLiteral("rail_more"));
    else if (view == SelectionView::Customizer)
        QMetaObject::invokeMethod(h.layer()->property("toolbar").value<QObject *>(), "customizeRequested");
    else if (view == SelectionView::Panel)
        QMetaObject::invokeMethod(h.layer(), "openToolPanel", Q_ARG(QVariant, "ask_ai"), Q_ARG(QVariant, "Explain"),
                                  Q_ARG(QVariant, "John 3:16"), Q_ARG(QVariant, "auto_awesome"), Q_ARG(QVariant, QVariantMap()));
    return stage.show(h);
}

const Scene verseActionSceneTable[] = {
    {"selection-toolbar", "the selection toolbar over John 3:16-17", {1000, 800},
     [](Stage &s) { return selectionScene(s, SelectionView::Toolbar); }},
    {"selection-more", "the toolbar's More sheet", {1000, 800}, [](Stage &s) { return selectionScene(s, SelectionView::More); }},
    {"selection-customizer", "the action customizer", {1000, 800}, [](Stage &s) { return selectionScene(s, SelectionView::Customizer); }},
    {"selection-tool-panel", "the tool panel of an action", {1000, 800}, [](Stage &s) { return selectionScene(s, SelectionView::Panel); }},
    {"cross-references", "the cross-reference cards under John 3:16 (KJV)", {1000, 800},
     [](Stage &s) { return selectionScene(s, SelectionView::CardsEnglish); }},
    {"cross-references-amharic", "the cross-reference cards under John 3:16 in Amharic", {1000, 800},
     [](Stage &s) { return selectionScene(s, SelectionView::CardsAmharic); }},
};
} // namespace

std::span<const scenes::Scene> scenes::verseActionScenes()
{
    // The span only points at the table, which lives as long as the program.
    return verseActionSceneTable;
}
