// A window of two chapter views on the built-in text, for screenshots: Psalm 3 (a titled psalm
// with its drop cap) and Matthew 5 (red letters), with marked verses, a marked range, a selected
// verse and a note. Not a test: run by hand or under tools/shot.
//
//     chapter-viewer [light|dark] [highlighter|rounded|rectangle|textOnly] [number] [popup]
//
// "popup" opens the marked-verse style popup as a long press on Psalm 3:5 would.

#include "ReaderFixture.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/BookmarkManager.h"
#include "styles/AppTheme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

// Sets up the providers on the built-in text, applies the settings and marks, then loads a QML
// window and points its "left" and "right" panes at one chapter each. The command line words can
// come in any order, since each is only looked up in the argument list. Everything the window
// reads is a local declared before the view, so the view is destroyed first when main returns. The
// exit code is 1 if the QML does not load, otherwise that of the event loop.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    reader::BuiltInText text;
    // BuiltInText has just switched the scheduler to manual frames. Nothing here runs frames by
    // hand, so it must go back to real ones.
    FrameScheduler::setManualForTests(false);
    const auto provider = readingstate::loadedProvider();
    ColorProvider colors;
    colors.initialize();
    FontProvider fonts;
    AppTheme theme(&colors, &fonts);
    const auto providedMain = ProvidedInstance<MainProvider>::provideScoped(provider.get());
    const auto providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
    const auto providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
    const auto providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);

    colors.setThemeMode(args.contains("dark") ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    colors.setRedLetterEnabled(true);
    colors.setFontSize(18);
    colors.setMarkedVerseIncludesNumber(args.contains("number"));
    // Each name found replaces the style set before it, so of several names the last in this list
    // wins, whatever their order on the command line. With none, the style is not set here.
    for (const QString &name : {"rounded", "rectangle", "textOnly", "highlighter"})
        if (args.contains(name))
            colors.setMarkedVerseStyle(*Appearance::markedVerseStyleFromName(name));
    fonts.setShowBigChapterNumber(true);

    const QString psalms = QStringLiteral("መዝሙረ ዳዊት");
    const QString matthew = QStringLiteral("የማቴዎስ ወንጌል");
    provider->markVerse(BookmarkManager::verseKey(Verse(psalms, 3, 1, {})), 0xFFFFEB3B);
    // The last argument is the end of a range: one key covers verses 3 to 4.
    provider->markVerse(BookmarkManager::verseKey(Verse(psalms, 3, 3, {}, 4)), 0xFF81D4FA);
    provider->markVerse(BookmarkManager::verseKey(Verse(matthew, 5, 3, {})), 0xFFA5D6A7);
    provider->addVerseNote(BookmarkManager::verseKey(Verse(psalms, 3, 2, {})), QStringLiteral("ልብ"));
    provider->toggleVerse(false, Verse(matthew, 5, 5, {}));

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("qml/ChapterViewerWindow.qml")));
    // Past this point the root object is used without a check, and it is null when loading failed.
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(1280, 800);
    QQuickItem *root = view.rootObject();
    // The keys have the form of the provider's chapter keys, book, space, number, and pair by
    // position with the pane names below.
    const QStringList keys{psalms + " 3", matthew + " 5"};
    const QStringList names{"left", "right"};
    for (int i = 0; i < 2; ++i) {
        QObject *pane = root->findChild<QObject *>(names.at(i));
        pane->setProperty("versionId", provider->selectedVersion());
        pane->setProperty("chapterKey", keys.at(i));
        pane->setProperty("scrollController", QVariant::fromValue<QObject *>(
            provider->scrollControllerFor(provider->selectedVersion(), int(provider->chapterKeys().indexOf(keys.at(i))))));
    }
    view.show();
    // The half second gives the shown window time to lay out its rows before the popup opens. With
    // root as context, the call is dropped if root is gone by then.
    if (args.contains("popup"))
        QTimer::singleShot(500, root, [root] {
            QMetaObject::invokeMethod(root->findChild<QObject *>("left"), "openStylePopup", Q_ARG(QVariant, 300.0), Q_ARG(QVariant, 290.0));
        });
    return app.exec();
}
