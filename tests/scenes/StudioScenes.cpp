// The card studio's scenes on the built-in text: the standalone page, the studio of a given verse
// (English or Amharic), its customisation sheet, picker mode with the colour picker open, the preset
// cards side by side, and the exported images at their full sizes.

#include "../reader/ReaderFixture.h"
#include "../studio/StudioFixture.h"
#include "Stage.h"
#include "providers/FontProvider.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"
#include "styles/VerseCardDesign.h"
#include "utils/BookNameMapping.h"
#include "widgets/versecard/VerseCardRenderer.h"

#include <QImage>

namespace {
using namespace scenes;

// Builds the card studio's pictures in two ways. studioScene opens a QML window, passes the studio
// its text and options as properties, clicks through to the sheet or colour picker where the view
// asks for it, and ends in stage.show. exportScene opens no window: it renders a card straight to
// an image and ends in stage.save. Both first set up the built-in text and load the reading, and
// both take their verse from this psalm or from studioAmharicVerse.
const QString studioPsalm = QStringLiteral("The LORD is my shepherd; I shall not want. He maketh me to lie down in green "
                                           "pastures: he leadeth me beside the still waters.");

// Translates the book's name to Amharic first, because the predicate compares it with the book
// keys of the raw AMH text. A verse that is not found gives an empty string, not an error.
QString studioAmharicVerse(const QString &book, int chapter, int verse)
{
    const QString name = getBookNameInLanguage(book, QStringLiteral("am"));
    return VersionText::findVerse(FetchVerses::loadRawJson(QStringLiteral("AMH")),
                                  [&](const QString &key) { return key == name; }, chapter, verse)
        .text.value_or(QString());
}

enum class StudioView { Page, Psalm, Amharic, Sheet, Picker, Presets };

int studioScene(Stage &stage, StudioView view)
{
    reader::BuiltInText data;
    // Turns manual frame scheduling off before a window exists, as these scenes wait for views
    // that change over time. exportScene, which renders directly, leaves the setting alone.
    FrameScheduler::setManualForTests(false);
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    world.loadReading();
    // The preset cards have a QML file of their own, so this view leaves before the studio window,
    // the properties and the clicks.
    if (view == StudioView::Presets) {
        testsupport::ViewWindow w(QStringLiteral("studio/PresetCards.qml"), stage.size.width(), stage.size.height());
        return stage.show(w);
    }
    studio::StudioWindow h(stage.size.width(), stage.size.height());
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the studio window was not shown"));
    // Stays empty for the Page view, which is how the studio opens as the standalone page without
    // a given verse.
    QVariantMap properties;
    // No preset index is passed here, unlike for the psalm, so the studio's own default applies.
    if (view == StudioView::Amharic)
        properties = {{"text", studioAmharicVerse("John", 3, 16)}, {"reference", getBookNameInLanguage("John", "am") + " 3:16"}};
    else if (view != StudioView::Page)
        properties = {{"text", studioPsalm}, {"reference", "Psalms 23:1-2"}, {"initialPresetIndex", view == StudioView::Picker ? 6 : 1}};
    // Added to the psalm's properties, so the picker view opens with text, reference, preset 6 and
    // picker mode together.
    if (view == StudioView::Picker)
        properties.insert("pickerMode", true);
    h.open(properties);
    // The picker view passes through this step too: its colour tile is clicked after the
    // customisation sheet has been opened.
    if (view == StudioView::Sheet || view == StudioView::Picker) {
        if (!h.click(QStringLiteral("verseCardCustomize")))
            return Stage::fail(QStringLiteral("no customise button"));
        // Waits until the sheet's button lies inside the window, so that the next click or the
        // picture does not come while the sheet is still on its way in.
        Stage::waitFor([&] { return h.inside(QStringLiteral("sheetDone")); });
    }
    if (view == StudioView::Picker) {
        if (!h.click(QStringLiteral("customTile")))
            return Stage::fail(QStringLiteral("no custom colour tile"));
        // The same wait for the colour picker, opened by the tile.
        Stage::waitFor([&] { return h.inside(QStringLiteral("colorSelect")); });
    }
    return stage.show(h);
}

// An exported card at its full size: 2000x2000 square, 2000x2500 portrait, or the picker's 1000x1250.
enum class CardExport { Square, Portrait, Picker };

// Takes the look from the stage but neither its size nor its interface language; the Amharic card
// is chosen by the export kind.
int exportScene(Stage &stage, CardExport which)
{
    reader::BuiltInText data;
    testsupport::ViewWorld world(stage.look());
    world.loadReading();
    VerseCardDesign design;
    // Square uses preset 1 and the picker preset 6, the same as the studio and studio-picker
    // scenes; portrait uses preset 0.
    design.presetIndex = which == CardExport::Square ? 1 : which == CardExport::Portrait ? 0 : 6;
    // Size 0 is the square; portrait and picker share size 1 and differ in the scale they are
    // rendered at.
    design.sizeIndex = which == CardExport::Square ? 0 : 1;
    const bool amharic = which == CardExport::Portrait;
    const QString text = amharic ? studioAmharicVerse("John", 3, 16) : studioPsalm;
    const QString reference = amharic ? getBookNameInLanguage("John", "am") + " 3:16" : QStringLiteral("Psalms 23:1-2");
    const QFont font = world.fonts().fontStyle().font();
    // The card is laid out 500 wide, its height derived from the design's ratio, then scaled.
    // Square: 500x500 times 4 is 2000x2000. Portrait: a ratio of 0.8 gives 500x625, times 4 is
    // 2000x2500. The picker renders that same 500x625 times 2, 1000x1250.
    return stage.save(VerseCardRenderer({text, reference, design, font}, QSizeF(500, 500 / design.ratio()))
                          .renderImage(which == CardExport::Picker ? 2 : 4));
}

// The sizes of the three export entries do not set the image's size, which follows from the design
// and scale in exportScene.
const Scene studioSceneTable[] = {
    {"studio-page", "the standalone verse-of-the-day page", {1100, 900}, [](Stage &s) { return studioScene(s, StudioView::Page); }},
    {"studio", "the studio of Psalm 23:1-2", {1100, 900}, [](Stage &s) { return studioScene(s, StudioView::Psalm); }},
    {"studio-amharic", "the studio of John 3:16 in Amharic", {1100, 900}, [](Stage &s) { return studioScene(s, StudioView::Amharic); }},
    {"studio-sheet", "the customisation sheet", {1100, 900}, [](Stage &s) { return studioScene(s, StudioView::Sheet); }},
    {"studio-picker", "picker mode, the colour picker open", {1100, 900}, [](Stage &s) { return studioScene(s, StudioView::Picker); }},
    {"studio-presets", "the preset cards side by side", {1280, 1000}, [](Stage &s) { return studioScene(s, StudioView::Presets); }},
    {"studio-export-square", "the exported square card (an image, 2000x2000)", {1000, 1000},
     [](Stage &s) { return exportScene(s, CardExport::Square); }},
    {"studio-export-portrait", "the exported portrait card in Amharic (an image, 2000x2500)", {1000, 1000},
     [](Stage &s) { return exportScene(s, CardExport::Portrait); }},
    {"studio-export-picker", "the card picker mode hands back (an image, 1000x1250)", {1000, 1000},
     [](Stage &s) { return exportScene(s, CardExport::Picker); }},
};
} // namespace

std::span<const scenes::Scene> scenes::studioScenes()
{
    return studioSceneTable;
}
