// A window of the search views on the build's data (the built-in Amharic text, the data step's KJV and
// topics), for screenshots. Not a test: run by hand or under tools/shot. Ge'ez numbers are on.
//
//     search-viewer search AMH|KJV QUERY [WIDTHxHEIGHT]
//     search-viewer topics AMH|KJV [QUERY] [WIDTHxHEIGHT]     (with a query: its first topic's passages)
//     search-viewer books AMH|KJV BOOK CHAPTER [WIDTHxHEIGHT] (a narrow window shows the book's chapters)

#include "TestSupport.h"
#include "pages/books/BooksPageState.h"
#include "pages/search/SearchPageState.h"
#include "pages/topics/TopicsPageState.h"
#include "platform/Folders.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "services/ProtectedBibleAsset.h"
#include "services/TopicService.h"
#include "services/VersionService.h"
#include "styles/AppTheme.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

// Opens one page of the search views in a window and drives it to the state named on the command
// line. Fresh folders and assets come first, then the providers and the theme, and only then the
// QML harness that uses them. Each mode calls a function of the harness by name, waits for the
// page's state object to appear and works on that object. It returns 2 when the mode or version is
// missing, 1 when the harness does not load, and otherwise the event loop's exit code.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QString version = args.at(2);
    QSize size(900, 800);
    // The last argument is a size when it begins with a digit and holds an "x": "1280x800" becomes
    // 1280 by 800. The chapter in "books KJV John 3" has no "x", so the default size stays.
    if (args.last().contains(QLatin1Char('x')) && args.last().at(0).isDigit())
        size = QSize(args.last().section('x', 0, 0).toInt(), args.last().section('x', 1, 1).toInt());

    // Declared before the providers, and so destroyed after them: the folders and assets outlast
    // the objects that read them.
    testsupport::TestFolders folders;
    testsupport::TemporaryAssets assets;
    const QString data = testsupport::buildDataDir() + QStringLiteral("/");
    for (const QString &name : {VersionService::manifestAssetName(), ProtectedBibleAsset::assetName(), TopicService::assetName})
        assets.write(name, testsupport::readFile(data + name));
    const QString kjv = QString::fromLocal8Bit(qgetenv("VELTRANE_SERVER_FILES"))
                        + QStringLiteral("/veltrane/bible-data/releases/download/v1.0/kjv.json");
    // The KJV goes into the folder for downloaded versions before the provider is built, so that
    // it can be switched to below.
    QFile::copy(kjv, QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")));

    ColorProvider colors;
    colors.initialize();
    FontProvider fonts;
    fonts.setUseGeezNumbers(true);
    AppTheme theme(&colors, &fonts);
    MainProvider provider;
    // Switching the version waits until the first load has finished, so that the two loads do not
    // overlap.
    QTest::qWaitFor([&] { return provider.isInitialized(); }, 30000);
    if (version != provider.selectedVersion())
        testsupport::waitFor(provider.setSelectedVersion(version));
    // The results are kept in named variables, so they last until main returns; being declared
    // after the objects they refer to, they are released first. The harness looks for these
    // objects, so this comes before setSource.
    const auto providedMain = ProvidedInstance<MainProvider>::provideScoped(&provider);
    const auto providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
    const auto providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
    const auto providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);

    QQuickView view;
    // The engine needs the import path before the source is set, or the harness's imports are not
    // found.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(testsupport::testDataPath("search/SearchViewsHarness.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(size);
    view.show();
    QQuickItem *root = view.rootObject();
    // Finds a page's state by its type, waiting because the page may appear only after the call
    // that opens it. The null pointer passed in just names the type; the result is null if the
    // wait runs out.
    const auto stateOf = [&]<typename State>(State *) {
        State *found = nullptr;
        QTest::qWaitFor([&] { return (found = root->findChild<State *>()) != nullptr; });
        return found;
    };

    if (mode == u"search") {
        QMetaObject::invokeMethod(root, "openSearch");
        SearchPageState *search = stateOf(static_cast<SearchPageState *>(nullptr));
        search->onQueryChanged(args.value(3));
        search->submit();
    } else if (mode == u"topics") {
        QMetaObject::invokeMethod(root, "openSearch");
        stateOf(static_cast<SearchPageState *>(nullptr))->setShowTopics(true);
        TopicsPageState *topics = stateOf(static_cast<TopicsPageState *>(nullptr));
        // The argument after the version is taken as a query only when it holds no "x", which
        // tells it from a size.
        if (args.size() > 3 && !args.at(3).contains(QLatin1Char('x'))) {
            // The topics have to be loaded before the query can filter them; index 0 is then the
            // first match.
            QTest::qWaitFor([&] { return !topics->isLoading(); }, 30000);
            topics->setQuery(args.at(3));
            topics->selectTopic(0);
        }
    } else if (mode == u"books") {
        QMetaObject::invokeMethod(root, "openBooks", Q_ARG(QVariant, args.value(3)), Q_ARG(QVariant, args.value(4).toInt()));
        BooksPageState *books = stateOf(static_cast<BooksPageState *>(nullptr));
        QTest::qWaitFor([&] { return !books->isLoading(); });
        // Below the wide layout's minimum width the books and chapters do not show side by side,
        // so the chapters are opened explicitly.
        if (size.width() < BooksPageState::wideLayoutMinWidth)
            books->setShowChapterGrid(true);
    }
    return app.exec();
}
