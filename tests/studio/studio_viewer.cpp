// The card studio in a window on the built-in text, for screenshots, or its exported images. Not a
// test: run by hand or under tools/shot.
//
//     studio-viewer [light|dark] [page|custom|amharic|sheet|picker|presets]
//     studio-viewer export FOLDER      writes the exported PNGs (2000x2000, 2000x2500, picker 1000x1250)

#include "../reader/ReaderFixture.h"
#include "StudioFixture.h"
#include "providers/FontProvider.h"
#include "services/DailyVerseService.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"
#include "utils/BookNameMapping.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
const QString psalm = QStringLiteral("The LORD is my shepherd; I shall not want. He maketh me to lie down in green pastures: he leadeth me beside the still waters.");

QString amharicVerse(const QString &book, int chapter, int verse)
{
    // The built-in text is keyed by Amharic book names, so the English name is translated before
    // the lookup.
    const QString name = getBookNameInLanguage(book, QStringLiteral("am"));
    const QString text = VersionText::findVerse(FetchVerses::loadRawJson(QStringLiteral("AMH")),
                                                [&](const QString &key) { return key == name; }, chapter, verse)
                             .text.value_or(QString());
    // A verse that is not found becomes an empty string above, so missing and empty verses end
    // here alike, before an image without text can be made.
    if (text.isEmpty()) {
        std::fprintf(stderr, "The built-in Amharic text in %s has no %s %d:%d.\n",
                     qPrintable(qEnvironmentVariable("VELTRANE_DATA_DIR")), qPrintable(book), chapter, verse);
        std::exit(2);
    }
    return text;
}

int exportImages(const QString &folder, const QFont &font)
{
    // Creates the folder together with any missing parents.
    QDir().mkpath(folder);
    struct Export
    {
        QString name;
        int preset;
        int size;
        double ratio;
        QString text;
        QString reference;
    };
    const QList<Export> exports{
        {QStringLiteral("export-square-2000.png"), 1, 0, 4, psalm, QStringLiteral("Psalms 23:1-2")},
        {QStringLiteral("export-portrait-2000x2500.png"), 0, 1, 4, amharicVerse("John", 3, 16), getBookNameInLanguage("John", "am") + " 3:16"},
        {QStringLiteral("export-picker-1000x1250.png"), 6, 1, 2, psalm, QStringLiteral("Psalms 23:1-2")},
    };
    for (const Export &e : exports) {
        VerseCardDesign design;
        design.presetIndex = e.preset;
        design.sizeIndex = e.size;
        // The card is laid out 500 units wide and scaled by the ratio: 500 x 4 gives 2000 pixels.
        // A 4:5 card is 500 / 0.8 = 625 high, so it becomes 2500 at ratio 4 and 1250 at ratio 2.
        const QImage image = VerseCardRenderer({e.text, e.reference, design, font}, QSizeF(500, 500 / design.ratio())).renderImage(e.ratio);
        image.save(QDir(folder).filePath(e.name));
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    reader::BuiltInText data;
    // No test steps the frames here, so they have to run by themselves.
    FrameScheduler::setManualForTests(false);
    testsupport::ViewWorld world(args.contains("dark") ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light);
    world.loadReading();
    // Export comes before any window is made and returns without entering the event loop. It needs
    // the world loaded, because the card's font comes from there.
    if (args.size() > 2 && args.at(1) == QLatin1String("export"))
        return exportImages(args.at(2), world.fonts().fontStyle().font());

    if (args.contains("presets")) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("studio/PresetCards.qml")));
        view.resize(1280, 1000);
        view.show();
        return app.exec();
    }

    // "narrow" is accepted as well and can be combined with the other words.
    studio::StudioWindow h(args.contains("narrow") ? 420 : 1100, 900);
    QVariantMap properties;
    // "amharic" wins over "page". With "page" alone the properties stay empty, so the studio opens
    // with its own values; otherwise the psalm is used.
    if (args.contains("amharic"))
        properties = {{"text", amharicVerse("John", 3, 16)}, {"reference", getBookNameInLanguage("John", "am") + " 3:16"}};
    else if (!args.contains("page"))
        properties = {{"text", psalm}, {"reference", "Psalms 23:1-2"}, {"initialPresetIndex", args.contains("picker") ? 6 : 1}};
    if (args.contains("picker"))
        properties.insert("pickerMode", true);
    h.open(properties);
    // The delays keep the clicks in order: the sheet is opened at 600 ms, and the tile inside it
    // is clicked at 1500 ms, once it has had 900 ms to appear.
    if (args.contains("sheet") || args.contains("picker"))
        QTimer::singleShot(600, [&h] { h.click(QStringLiteral("verseCardCustomize")); });
    if (args.contains("picker"))
        QTimer::singleShot(1500, [&h] { h.click(QStringLiteral("customTile")); });
    return app.exec();
}
