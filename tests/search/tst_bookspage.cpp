// The book and chapter picker's state: the initial selection, the testament tabs and the search, the
// grid and split layouts (the choice kept across a restart), the panel's reopening, a version change,
// Ge'ez chapter numbers for an Amharic version, and a version whose books cannot be read.

#include "SearchFixture.h"
#include "pages/books/BooksPageState.h"

#include <QSignalSpy>

using searchtest::Fixture;

namespace {
// Drives BooksPageState directly, without QML, against the small texts of the search fixture. Each
// test builds a Fixture, then a provider, then a picker, and the reverse order of destruction lets
// the picker go before the provider it points to. The helpers create a loaded picker and read the
// shown books back from its model; the tests then change properties or select rows and compare the
// state, the model and the signals.
QStringList shownBooks(const BooksPageState &state)
{
    QStringList names;
    for (int row = 0; row < state.books()->count(); ++row)
        names << testsupport::value(state.books()->index(row), "displayName").toString();
    return names;
}

// A picker as the books panel builds it, started.
std::unique_ptr<BooksPageState> picker(MainProvider *provider, const QString &version, const QString &book = {},
                                       int chapter = 0)
{
    // Keeps the order QML uses: the properties are set first and componentComplete is called last.
    // A chapter of 0 stands for none.
    auto state = std::make_unique<BooksPageState>();
    state->setProvider(provider);
    state->setVersionId(version);
    state->setInitialBookName(book);
    state->setInitialChapter(chapter);
    state->setPanelActive(true);
    state->componentComplete();
    // A load that does not end is only reported here; the test goes on and fails at its own
    // comparisons.
    if (!QTest::qWaitFor([&] { return !state->isLoading(); }))
        qWarning("the book list did not load");
    return state;
}
} // namespace

// Covers the picker's state for versions that are installed, listed only, Amharic and English. The
// KJV text here holds just four books, Genesis and Psalms, John and 1 Corinthians, which the
// expected lists rely on.
class TestBooksPage : public QObject
{
    Q_OBJECT

private slots:
    // Chapters are numbered from 1 and their index from 0, so chapter 3 gives index 2 and no
    // chapter gives -1. Tab 0 is the Old Testament, tab 1 the New.
    void initialSelection_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("chapterIndex");
        QTest::newRow("no book: the first") << "" << 0 << "Genesis" << 0 << -1;
        // The fallback changes the book but keeps the chapter asked for, so chapter 2 still gives
        // index 1.
        QTest::newRow("a book the version lacks: the first") << "Exodus" << 2 << "Genesis" << 0 << 1;
        QTest::newRow("a New Testament book") << "John" << 3 << "John" << 1 << 2;
    }

    void initialSelection()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(QString, selected);
        QFETCH(int, tab);
        QFETCH(int, chapterIndex);
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        const auto state = picker(provider.get(), QStringLiteral("KJV"), book, chapter);
        QCOMPARE(state->selectedBookName(), selected);
        QCOMPARE(state->testamentTab(), tab);
        QCOMPARE(state->selectedChapterIndex(), chapterIndex);
        QCOMPARE(shownBooks(*state), tab == 0 ? (QStringList{"Genesis", "Psalms"}) : (QStringList{"John", "1 Corinthians"}));
        // The index counts within the shown tab, not the whole version: John is the first New
        // Testament book, so it gives 0 as well.
        QCOMPARE(state->initialScrollIndex(), tab == 0 ? 0 : shownBooks(*state).indexOf(selected));
    }

    void searchAcrossTestaments()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        const auto state = picker(provider.get(), QStringLiteral("KJV"));
        testsupport::ModelTester booksTester(state->books());
        // Spaces around the query and its case do not matter, and the match is found although John
        // belongs to the other tab.
        state->setSearchQuery(QStringLiteral(" JO "));
        QCOMPARE(shownBooks(*state), QStringList{"John"});
        // A match may lie anywhere in the name: the "s" is inside Genesis and at the end of 1
        // Corinthians. John has none and drops out.
        state->setSearchQuery(QStringLiteral("s"));
        QCOMPARE(shownBooks(*state), (QStringList{"Genesis", "Psalms", "1 Corinthians"}));
        // An empty query brings back the books of the current tab alone.
        state->setSearchQuery(QString());
        QCOMPARE(shownBooks(*state), (QStringList{"Genesis", "Psalms"}));

        // The provider still reads the KJV; the picker's own version decides its language and its
        // books.
        const auto amharic = picker(provider.get(), QStringLiteral("AMH"));
        QVERIFY(amharic->isAmharic());
        amharic->setSearchQuery(QStringLiteral("ዮሐ"));
        QCOMPARE(shownBooks(*amharic), QStringList{"የዮሐንስ ወንጌል"});
        amharic->setSearchQuery(QStringLiteral("john")); // no letter folding, no English names
        QCOMPARE(shownBooks(*amharic), QStringList{});
    }

    // Walks through both layouts. In the grid the chapters replace the book list, so
    // showChapterGrid opens and closes; in the split layout they stay beside it and the flag stays
    // false.
    void gridAndSplit()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        const auto state = picker(provider.get(), QStringLiteral("KJV"), QStringLiteral("Genesis"), 1);
        testsupport::ModelTester booksTester(state->books());
        QSignalSpy chosen(state.get(), &BooksPageState::chapterSelected);
        QVERIFY(!state->splitLayout());

        state->selectBook(0); // the selected book again: its chapter stays
        QCOMPARE(state->selectedChapterIndex(), 0);
        QVERIFY(state->showChapterGrid());
        state->setShowChapterGrid(false); // "Back to books"
        state->selectBook(1); // another book: no chapter
        QCOMPARE(state->selectedBookName(), QStringLiteral("Psalms"));
        QCOMPARE(state->selectedChapterIndex(), -1);
        // The model's rows have to follow the selection: the new row is marked and the old one is
        // not.
        QCOMPARE(testsupport::value(state->books()->index(1), "selected").toBool(), true);
        QCOMPARE(testsupport::value(state->books()->index(0), "selected").toBool(), false);
        // The index 0 is sent out as chapter number 1. Taking the signal off the spy leaves it
        // empty, so the next check sees only what comes after.
        state->selectChapter(0);
        QCOMPARE(chosen.takeFirst(), (QVariantList{QStringLiteral("Psalms"), 1}));
        QVERIFY(!state->showChapterGrid());

        state->toggleViewLayout();
        QVERIFY(state->splitLayout());
        state->selectBook(0);
        QVERIFY(!state->showChapterGrid()); // the chapters show in the side column
        state->selectChapter(0);
        QCOMPARE(chosen.takeFirst(), (QVariantList{QStringLiteral("Genesis"), 1}));
        QCOMPARE(state->selectedBookName(), QStringLiteral("Genesis"));
        // An index past the last chapter sends no signal, so the reader is never sent to a chapter
        // the book lacks.
        state->selectChapter(5); // Genesis has one chapter here
        QVERIFY(chosen.isEmpty());
    }

    void layoutKeptAcrossARestart()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        picker(provider.get(), QStringLiteral("KJV"))->toggleViewLayout();
        // The flush writes the choice to disk and the reset drops the instance, so the next read
        // has to come from the file, as after a restart.
        PreferenceStore::instance().flush();
        PreferenceStore::resetInstanceForTests();
        QCOMPARE(PreferenceStore::instance().getString(BooksPageState::layoutKey), QStringLiteral("split"));
        const auto state = picker(provider.get(), QStringLiteral("KJV"));
        QVERIFY(state->splitLayout());
        state->toggleViewLayout();
        QCOMPARE(PreferenceStore::instance().getString(BooksPageState::layoutKey), QStringLiteral("grid"));

        PreferenceStore::instance().setString(BooksPageState::layoutKey, QStringLiteral("columns"));
        QVERIFY(!picker(provider.get(), QStringLiteral("KJV"))->splitLayout()); // anything but "split": grid
    }

    // Reopening the panel drops the search, the open chapter grid and a selection that was only
    // tried out: Genesis had been picked, but the book passed in, John, is selected again.
    void reopeningThePanelAndChangingTheVersion()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        const auto state = picker(provider.get(), QStringLiteral("KJV"), QStringLiteral("John"), 3);
        state->setSearchQuery(QStringLiteral("gen"));
        state->selectBook(0);
        QVERIFY(state->showChapterGrid());
        state->setPanelActive(false);
        state->setPanelActive(true);
        QCOMPARE(state->searchQuery(), QString());
        QVERIFY(!state->showChapterGrid());
        QCOMPARE(state->selectedBookName(), QStringLiteral("John"));

        // Attached after the reopening, so that only the version change can fill it.
        QSignalSpy scroll(state.get(), &BooksPageState::scrollToSelectedBook);
        // Changing the version loads the books anew, hence the wait. A name the new version lacks
        // falls back to its first book, and the tab follows, from the New Testament to the Old.
        state->setVersionId(QStringLiteral("AMH"));
        QVERIFY(QTest::qWaitFor([&] { return !state->isLoading(); }));
        QCOMPARE(state->selectedBookName(), QStringLiteral("ኦሪት ዘፍጥረት")); // "John" is not an Amharic name
        QCOMPARE(state->testamentTab(), 0);
        QVERIFY(!scroll.isEmpty());
    }

    void chapterNumbers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("geez");
        QTest::addColumn<QString>("text");
        // The number 23 is written as 20 followed by 3, ፳ and ፫.
        QTest::newRow("Amharic, Ge'ez numbers") << "AMH" << true << "፳፫";
        QTest::newRow("Amharic, decimal") << "AMH" << false << "23";
        QTest::newRow("English ignores the setting") << "KJV" << true << "23";
    }

    void chapterNumbers()
    {
        QFETCH(QString, version);
        QFETCH(bool, geez);
        QFETCH(QString, text);
        Fixture fixture;
        // The provider stays on AMH in every row, so the KJV row shows that the picker's version,
        // not the one being read, decides the numerals.
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        const auto state = picker(provider.get(), version);
        state->setUseGeezNumbers(geez);
        QCOMPARE(state->chapterNumberText(23), text);
    }

    // ORO is listed but not downloaded: loading has to end with an empty list instead of going on.
    // The language still comes out as "om", as it does not depend on the text, and the scroll
    // index is 0, not -1, when no book is selected.
    void versionWithoutBooks()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        const auto state = picker(provider.get(), QStringLiteral("ORO"));
        QVERIFY(!state->isLoading());
        QCOMPARE(state->books()->count(), 0);
        QVERIFY(!state->hasSelectedBook());
        QCOMPARE(state->bookLanguage(), QStringLiteral("om"));
        QCOMPARE(state->initialScrollIndex(), 0);
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// after it.
VELTRANE_TEST_MAIN(TestBooksPage)
#include "tst_bookspage.moc"
