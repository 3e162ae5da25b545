// The search views' scenes on the build's data (the built-in Amharic text, the data step's KJV and
// topics), Ge'ez numbers on: results of a search, the topics and a topic's passages, the book picker
// (a narrow window shows the book's chapters).

#include "Stage.h"
#include "TestSupport.h"
#include "pages/books/BooksPageState.h"
#include "pages/search/SearchPageState.h"
#include "pages/topics/TopicsPageState.h"
#include "platform/Folders.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "services/ProtectedBibleAsset.h"
#include "services/TopicService.h"
#include "services/VersionService.h"

#include <QDir>
#include <QQuickItem>

namespace {
using namespace scenes;

// Drives the search views into one of four states and hands their window to the stage. Each table
// entry calls searchScene with a view, a text version and a query; that lays out the data files,
// loads the reading, opens the window, steers it through QML calls and the state objects found
// under its root, and ends in stage.show. The data files are in place before the reading is
// loaded, and the reading before the window opens.
enum class SearchView { Results, Topics, TopicPassages, Books };

// The state of that type under the window's root, once there.
template<typename State>
State *sceneState(testsupport::ViewWindow &w)
{
    State *found = nullptr;
    // The condition stores what it finds as it polls, so the last lookup is the result. The state
    // may appear some time after the QML call that opens its view; after the default 20 seconds
    // without one the result is null.
    Stage::waitFor([&] { return (found = w.root()->findChild<State *>()) != nullptr; });
    return found;
}

int searchScene(Stage &stage, SearchView view, const QString &version, const QString &query)
{
    // Declared before the world and the window, so destroyed after them: the folders and assets
    // outlast the views that use them.
    testsupport::TestFolders folders;
    testsupport::TemporaryAssets assets;
    const QString data = testsupport::buildDataDir() + QLatin1Char('/');
    for (const QString &name : {VersionService::manifestAssetName(), ProtectedBibleAsset::assetName(), TopicService::assetName})
        assets.write(name, testsupport::readFile(data + name));
    // QFile::copy does not overwrite, so a kjv.json already in the folder would stay as it is.
    QFile::copy(testsupport::dataStepFile(QStringLiteral("kjv.json")), QDir(Folders::appSupport()).filePath(QStringLiteral("kjv.json")));

    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    // Set before the window is built, so the views start with Ge'ez numbers.
    world.fonts().setUseGeezNumbers(true);
    world.loadReading(version);
    testsupport::ViewWindow w(QStringLiteral("search/SearchViewsHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the search window was not shown"));

    switch (view) {
    case SearchView::Results: {
        w.call("openSearch");
        SearchPageState *state = sceneState<SearchPageState>(w);
        // submit takes no argument, so the query has to be in the state first.
        state->onQueryChanged(query);
        state->submit();
        // A query without a hit would wait out the 20 seconds and then still go on to the picture.
        Stage::waitFor([&] { return w.find(QStringLiteral("searchResult0")) != nullptr; });
        break;
    }
    case SearchView::Topics:
    case SearchView::TopicPassages: {
        w.call("openSearch");
        sceneState<SearchPageState>(w)->setShowTopics(true);
        TopicsPageState *topics = sceneState<TopicsPageState>(w);
        // Topics get 30 seconds to load instead of the default 20. The query and the selection
        // below wait for that.
        Stage::waitFor([&] { return !topics->isLoading(); }, 30000);
        if (view == SearchView::TopicPassages) {
            // The query comes before the selection, so that index 0 means the first topic found
            // for it.
            topics->setQuery(query);
            topics->selectTopic(0);
        }
        break;
    }
    case SearchView::Books: {
        // Here the query carries the book to open at, not words to search for.
        w.call("openBooks", {query, 1});
        BooksPageState *books = sceneState<BooksPageState>(w);
        Stage::waitFor([&] { return !books->isLoading(); });
        // Decided once, from the width the window is built with; a resize during stage.show does
        // not come back here.
        if (stage.size.width() < BooksPageState::wideLayoutMinWidth)
            books->setShowChapterGrid(true);
        break;
    }
    }
    return stage.show(w);
}

// The topics entry passes an empty query because its branch never reads it.
const Scene searchSceneTable[] = {
    {"search-amharic", "the results of ፍቅር in the built-in Amharic text", {900, 800},
     [](Stage &s) { return searchScene(s, SearchView::Results, QStringLiteral("AMH"), QStringLiteral("ፍቅር")); }},
    {"search-kjv", "the results of \"love\" in the KJV", {900, 800},
     [](Stage &s) { return searchScene(s, SearchView::Results, QStringLiteral("KJV"), QStringLiteral("love")); }},
    {"topics", "the topics", {900, 800}, [](Stage &s) { return searchScene(s, SearchView::Topics, QStringLiteral("KJV"), QString()); }},
    {"topic-passages", "the passages of the first topic found for \"love\"", {900, 800},
     [](Stage &s) { return searchScene(s, SearchView::TopicPassages, QStringLiteral("KJV"), QStringLiteral("love")); }},
    {"books", "the book picker at Genesis (a narrow window: its chapters)", {900, 800},
     [](Stage &s) { return searchScene(s, SearchView::Books, QStringLiteral("AMH"), QStringLiteral("ኦሪት ዘፍጥረት")); }},
};
} // namespace

// The span owns nothing; it stays valid because the table has static storage.
std::span<const scenes::Scene> scenes::searchScenes()
{
    return searchSceneTable;
}
