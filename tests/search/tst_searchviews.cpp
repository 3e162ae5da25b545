// The search views offscreen on the search fixtures: a typed search whose tapped card lands in the
// reader, matches set bold, the filters and history, a passage result, the topics browser (a broken
// asset and Retry, search, kind, passages and "Open chapter") and the book picker at 800 and 400
// pixels (wide; narrow grid book → chapters → back; split), its layout across a restart and Ge'ez
// chapter numbers for Amharic.

#include "SearchFixture.h"
#include "ViewFixture.h"
#include "pages/books/BooksPageState.h"
#include "pages/reader/HomePageState.h"
#include "pages/search/SearchPageState.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/TopicService.h"

#include <QQuickItem>
#include <QScopeGuard>

using searchtest::Fixture;
using namespace testsupport;

namespace {
// The search fixtures and the objects the views read, provided.
struct SearchViewsWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = nullptr;
    FontProvider *fonts = &views.fonts();

    explicit SearchViewsWorld(const QString &version)
    {
        TopicService::resetForTests();
        provider = &views.loadReading(version);
    }
    ~SearchViewsWorld() { TopicService::resetForTests(); }
};

class SearchViews : public testsupport::ViewWindow
{
public:
    SearchViews(int width, int height)
        : ViewWindow(QStringLiteral("search/SearchViewsHarness.qml"), width, height)
    {}

    bool shown(const QString &name) const { return find(name) != nullptr; }
    void call(const char *function) { ViewWindow::call(function); }
    void openBooks(const QString &book, int chapter) { ViewWindow::call("openBooks", {book, chapter}); }
    template<typename State>
    State *state(const QString &pageName) const
    {
        QQuickItem *page = find(pageName);
        return page ? page->findChild<State *>() : nullptr;
    }
    QVariant harness(const char *name) const { return root()->property(name); }
    // Clicks the item once it is shown (QTRY_VERIFY would evaluate a click twice).
    bool clickWhenShown(const QString &name)
    {
        return QTest::qWaitFor([&] { return shown(name); }) && click(name);
    }
};

QString chapterShown(const MainProvider &provider)
{
    return provider.chapterKeys().value(provider.currentIndex());
}
} // namespace

class TestSearchViews : public QObject
{
    Q_OBJECT

private slots:
    void typedSearchOpensTheTappedVerseInTheReader()
    {
        SearchViewsWorld world(QStringLiteral("AMH"));
        // In the Amharic interface, where every text shown is Amharic or English by design.
        world.views.colors().setAppLanguage(QStringLiteral("am"));
        const auto english = qScopeGuard([&] { world.views.colors().setAppLanguage(QStringLiteral("en")); });
        SearchViews views(800, 800);
        QVERIFY(views.exposed);
        views.call("openReader");
        QTRY_VERIFY(views.shown("homePage"));
        HomePageState *reader = views.state<HomePageState>(QStringLiteral("homePage"));
        QVERIFY(reader);
        QTRY_VERIFY(!reader->isLoading());
        QCOMPARE(chapterShown(*world.provider), QStringLiteral("ኦሪት ዘፍጥረት 1"));

        QMetaObject::invokeMethod(reader, "showSearchPage");
        QTRY_VERIFY(views.shown("readerSearchPanel"));
        QTRY_COMPARE(views.find("readerPanels")->property("progress").toDouble(), 1.0);
        QTRY_VERIFY(views.shown("searchField"));
        QVERIFY(views.type("searchField", QStringLiteral("ፍቅር")));
        QTRY_VERIFY(views.shown("searchResult0"));
        QVERIFY(!views.shown("searchResult1"));
        QCOMPARE(views.text("searchResultReference"), QStringLiteral("1ኛ ወደ ቆሮንቶስ ሰዎች 13:4"));
        const QString highlighted = views.text("searchResultText");
        QVERIFY2(highlighted.contains(QStringLiteral("font-weight:700")) && highlighted.contains(QStringLiteral("ፍቅር</span>")),
                 qPrintable(highlighted));
        // The folding chip belongs to an Amharic version.
        QVERIFY(views.shown("searchFuzzyChip"));
        QCOMPARE(views.foreignTexts(), QString());

        QVERIFY(views.click("searchResult0"));
        QTRY_COMPARE(chapterShown(*world.provider), QStringLiteral("1ኛ ወደ ቆሮንቶስ ሰዎች 13"));
        QTRY_VERIFY(!views.shown("readerSearchPanel"));
        QTRY_COMPARE(world.provider->currentVerse().value_or(Verse()).verse(), 4);
        // Opening a result keeps the typed query among the recent searches.
        QCOMPARE(PreferenceStore::instance().getStringList(SearchPageState::historyKey).value_or(QStringList()), QStringList{QStringLiteral("ፍቅር")});
    }

    void searchPageFiltersPassagesAndHistory()
    {
        SearchViewsWorld world(QStringLiteral("KJV"));
        SearchViews views(800, 800);
        QVERIFY(views.exposed);
        views.call("openSearch");
        QTRY_VERIFY(views.shown("searchField"));
        QVERIFY(views.shown("searchEmptyState"));
        QVERIFY(!views.shown("searchFuzzyChip"));
        QCOMPARE(views.text("emptyStateTitle"), QStringLiteral("Enter a search term"));

        QVERIFY(views.type("searchField", QStringLiteral("love")));
        QTRY_VERIFY(views.shown("searchResult0"));
        QVERIFY(views.text("searchScope").startsWith(QStringLiteral("\"love\" — ")));
        QVERIFY(views.text("searchScope").endsWith(QStringLiteral("in Old Testament and New Testament")));
        // With many results the scope line shows whole, below the chips.
        views.settle();
        QQuickItem *scope = views.find(QStringLiteral("searchScope"));
        QTRY_COMPARE(views.shownArea(scope).height(), scope->height());
        QVERIFY(views.shownArea(scope).top() >= views.shownArea(views.find(QStringLiteral("searchMode0"))).bottom());
        QVERIFY(views.text("searchResultText").contains(QStringLiteral("font-weight:700")));

        // Without the New Testament nothing is left.
        QVERIFY(views.click("searchFilterNew"));
        QTRY_VERIFY(views.shown("searchEmptyState"));
        QCOMPARE(views.text("emptyStateTitle"), QStringLiteral("No results found for \"love\""));
        QVERIFY(views.click("searchFilterNew"));
        QTRY_VERIFY(views.shown("searchResult0"));

        // A passage: plain text and a verse count; submitting saves it.
        QVERIFY(views.click("searchClearButton"));
        QTRY_VERIFY(views.text("searchField").isEmpty());
        QVERIFY(views.type("searchField", QStringLiteral("John 3:16")));
        QTest::keyClick(&views.view, Qt::Key_Return);
        QTRY_COMPARE(views.text("searchResultReference"), QStringLiteral("John 3:16"));
        QVERIFY(!views.shown("searchResult1"));
        QVERIFY(!views.text("searchResultText").contains(QStringLiteral("font-weight:700")));
        QCOMPARE(views.text("searchScope"), QStringLiteral("\"John 3:16\" — 1 verses in Old Testament and New Testament"));

        // Recent searches show while the field is empty; a chip searches again; Clear All removes them.
        QVERIFY(views.click("searchClearButton"));
        QTRY_VERIFY(views.shown("searchHistoryChip0"));
        QCOMPARE(views.find("searchHistoryChip0")->property("text").toString(), QStringLiteral("John 3:16"));
        QVERIFY(views.click("searchHistoryChip0"));
        QTRY_COMPARE(views.text("searchField"), QStringLiteral("John 3:16"));
        QTRY_COMPARE(views.text("searchResultReference"), QStringLiteral("John 3:16"));
        QVERIFY(views.click("searchClearButton"));
        QTRY_VERIFY(views.shown("searchHistoryClearAll"));
        QVERIFY(views.click("searchHistoryClearAll"));
        QTRY_VERIFY(!views.shown("searchHistory"));
        QVERIFY(!PreferenceStore::instance().contains(SearchPageState::historyKey));

        // A mode chip selects and stores its mode.
        QVERIFY(views.click("searchMode3"));
        QTRY_VERIFY(views.find("searchMode3")->property("selected").toBool());
        QVERIFY(!views.find("searchMode0")->property("selected").toBool());
        QCOMPARE(PreferenceStore::instance().getString(SearchPageState::matchModeKey).value_or(QString()), QStringLiteral("anyWord"));
    }

    // Every filter chip is seen whole, also in a page as narrow as the search panel beside the reader
    // (a chip cut at the edge cannot be read, and a sideways row gave no sign that it went on).
    void filterChipsAreSeenWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("width");
        QTest::newRow("KJV, 410 wide") << "KJV" << 410;
        QTest::newRow("KJV, 340 wide") << "KJV" << 340;
        QTest::newRow("AMH, 410 wide (the folding chip)") << "AMH" << 410;
    }
    void filterChipsAreSeenWhole()
    {
        QFETCH(QString, version);
        QFETCH(int, width);
        SearchViewsWorld world(version);
        SearchViews views(width, 800);
        QVERIFY(views.exposed);
        views.call("openSearch");
        QTRY_VERIFY(views.shown("searchMode3"));
        views.settle();
        QStringList chips{"searchFilterOld", "searchFilterNew", "searchFilterBook", "searchMode0", "searchMode1",
                          "searchMode2", "searchMode3"};
        if (version == u"AMH")
            chips << "searchFuzzyChip";
        for (const QString &name : std::as_const(chips)) {
            QQuickItem *chip = views.find(name);
            QVERIFY2(chip, qPrintable(name));
            const QRectF box = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
            QVERIFY2(views.shownArea(chip) == box, qPrintable(name));
            QVERIFY2(box.right() <= width, qPrintable(name));
        }
        // The last mode chip takes its click where it lies.
        QVERIFY(views.click("searchMode3"));
        QTRY_VERIFY(views.find("searchMode3")->property("selected").toBool());
    }

    void topicsRetrySearchAndPassages()
    {
        SearchViewsWorld world(QStringLiteral("KJV"));
        world.fixture.assets().write(TopicService::assetName, "not JSON");
        SearchViews views(800, 800);
        QVERIFY(views.exposed);
        views.call("openSearch");
        QVERIFY(views.clickWhenShown("searchTopicsButton"));
        QTRY_VERIFY(views.shown("topicsFailed"));
        QCOMPARE(views.text("topicsFailedText"), QStringLiteral("Could not load topics."));
        QVERIFY(views.shown("topicsRetry"));
        world.fixture.assets().write(TopicService::assetName,
                                     readFile(testDataPath(QStringLiteral("search/topics.json"))));
        QVERIFY(views.click("topicsRetry"));
        QTRY_VERIFY(views.shown("topicCard0"));
        const QString allCount = views.text("topicsCount");

        // Tags are searched; a kind with no match shows the empty message; reset shows every topic.
        QVERIFY(views.type("topicsSearchField", QStringLiteral("charity")));
        QTRY_COMPARE(views.text("topicsCount"), QStringLiteral("1 topics"));
        QCOMPARE(views.find("topicCard0")->property("name").toString(), QStringLiteral("Love"));
        QVERIFY(views.click("topicsKind3"));
        QTRY_VERIFY(views.shown("topicsNone"));
        QVERIFY(views.click("topicsReset"));
        QTRY_COMPARE(views.text("topicsCount"), allCount);
        QCOMPARE(views.text("topicsSearchField"), QString());

        // A topic's passages from KJV; "Open chapter" sends the reader there.
        QVERIFY(views.type("topicsSearchField", QStringLiteral("charity")));
        QTRY_COMPARE(views.text("topicsCount"), QStringLiteral("1 topics"));
        QVERIFY(views.click("topicCard0"));
        QTRY_VERIFY(views.shown("topicPassage0"));
        QCOMPARE(views.text("topicPassagesTitle"), QStringLiteral("Love"));
        QCOMPARE(views.text("topicPassageReference"), QStringLiteral("John 3:16"));
        QVERIFY(views.text("topicPassageSubtitle").startsWith(QStringLiteral("For God so loved")));
        QVERIFY(views.click("topicPassage0"));
        QVERIFY(views.clickWhenShown("topicOpenChapter"));
        QTRY_COMPARE(chapterShown(*world.provider), QStringLiteral("John 3"));

        // Back twice returns to the search view, with the topics' filters gone.
        QVERIFY(views.click("topicPassagesBack"));
        QVERIFY(views.clickWhenShown("topicsBackButton"));
        QTRY_VERIFY(views.shown("searchField"));
    }

    void pickerWideAndNarrow()
    {
        SearchViewsWorld world(QStringLiteral("KJV"));
        SearchViews views(800, 700);
        QVERIFY(views.exposed);
        views.openBooks(QStringLiteral("John"), 3);
        QTRY_VERIFY(views.shown("booksList"));
        BooksPageState *books = views.state<BooksPageState>(QStringLiteral("booksPage"));
        QVERIFY(books);

        // Wide: books and the chapter grid side by side, no layout toggle.
        QVERIFY(views.shown("booksChapterGrid"));
        QVERIFY(!views.shown("booksLayoutToggle"));
        QCOMPARE(views.text("booksChapterHeader"), QStringLiteral("John"));
        QCOMPARE(books->testamentTab(), 1);
        QCOMPARE(books->selectedChapterIndex(), 2);
        QVERIFY(views.click("booksBook1"));
        QTRY_COMPARE(views.text("booksChapterHeader"), QStringLiteral("1 Corinthians"));
        QVERIFY(views.click("booksChapter0"));
        QTRY_COMPARE(views.harness("chosenChapter").toInt(), 1);
        QCOMPARE(views.harness("chosenBook").toString(), QStringLiteral("1 Corinthians"));
        QVERIFY(views.shown("booksList"));

        // Narrow grid: a book replaces the list by its chapters, with a way back.
        views.view.resize(400, 700);
        QTRY_VERIFY(views.shown("booksLayoutToggle"));
        QVERIFY(!views.shown("booksChapterGrid"));
        QVERIFY(views.click("booksTabOld"));
        QTRY_COMPARE(books->testamentTab(), 0);
        QVERIFY(views.click("booksBook0"));
        QTRY_VERIFY(views.shown("booksChapterGrid"));
        QVERIFY(!views.shown("booksList"));
        QCOMPARE(views.text("booksTitle"), QStringLiteral("Genesis"));
        QVERIFY(views.click("booksBackButton"));
        QTRY_VERIFY(views.shown("booksList"));
        QCOMPARE(views.text("booksTitle"), QStringLiteral("Books & Chapters"));
        QVERIFY(views.click("booksBook0"));
        QVERIFY(views.clickWhenShown("booksChapter0"));
        QTRY_COMPARE(views.harness("chosenBook").toString(), QStringLiteral("Genesis"));
        QCOMPARE(views.harness("chosenChapter").toInt(), 1);
        QTRY_VERIFY(views.shown("booksList"));

        // Split: the chapters stand in a column beside the books, and stay.
        QVERIFY(views.click("booksLayoutToggle"));
        QTRY_VERIFY(books->splitLayout());
        QVERIFY(views.click("booksBook1"));
        QTRY_VERIFY(views.shown("booksChapterRow0"));
        QVERIFY(views.click("booksChapterRow0"));
        QTRY_COMPARE(views.harness("chosenBook").toString(), QStringLiteral("Psalms"));
        QVERIFY(views.shown("booksList"));
        QVERIFY(views.shown("booksChapterColumn"));

        // The layout is kept for the next picker.
        QCOMPARE(PreferenceStore::instance().getString(BooksPageState::layoutKey).value_or(QString()), QStringLiteral("split"));
        views.openBooks(QString(), 0);
        QTRY_VERIFY(views.state<BooksPageState>(QStringLiteral("booksPage")) != books);
        books = views.state<BooksPageState>(QStringLiteral("booksPage"));
        QTRY_VERIFY(books->splitLayout());
        QVERIFY(views.click("booksBook0"));
        QTRY_VERIFY(views.shown("booksChapterColumn"));
    }

    void pickerShowsGeezNumbersForAmharic_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstChapter");
        QTest::newRow("AMH") << "AMH" << "መጽሐፍት እና ምዕራፎች" << "፩";
        QTest::newRow("KJV") << "KJV" << "Books & Chapters" << "1";
    }
    void pickerShowsGeezNumbersForAmharic()
    {
        QFETCH(QString, version);
        QFETCH(QString, title);
        QFETCH(QString, firstChapter);
        SearchViewsWorld world(version);
        world.fonts->setUseGeezNumbers(true);
        SearchViews views(400, 700);
        QVERIFY(views.exposed);
        views.openBooks(QString(), 0);
        QTRY_VERIFY(views.shown("booksBook0"));
        QCOMPARE(views.text("booksTitle"), title);
        QVERIFY(views.click("booksBook0"));
        QTRY_VERIFY(views.shown("booksChapter0"));
        QCOMPARE(views.find("booksChapter0")->findChild<QQuickItem *>(QStringLiteral("booksChapterText"))->property("text").toString(),
                 firstChapter);
    }
};

VELTRANE_TEST_MAIN(TestSearchViews)
#include "tst_searchviews.moc"
