// The reading-history sheet: the filter, the labels by place in the whole history, the chapter line,
// opening an entry, the empty state and clearing.

#include "ReaderPageFixture.h"
#include "pages/reader/HistorySheetContentState.h"

using namespace readerpage;

namespace {
// Checks the state behind the reading-history sheet by handing it a list of chapter keys, most
// recent first, and comparing its getters with the roles of its entries model. The filter and
// label tests need just the sheet and the English keys below. The tests that open or clear entries
// create a Fixture first and then a loaded provider, because those actions reach the provider's
// current chapter and stored history.
const QStringList englishHistory{"Genesis 1", "Exodus 3", "Genesis 12", "Psalms 23", "John 3", "Romans 8", "1 Samuel 3", "Ruth 1"};

QStringList historyColumn(const HistorySheetContentState &sheet, const QByteArray &role)
{
    return testsupport::column(sheet.entries(), role);
}
} // namespace

class TestHistorySheet : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    void filterKeepsHistoryOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("count");
        QTest::newRow("gen") << "gen" << QStringList{"Genesis 1", "Genesis 12"} << "2 results found";
        QTest::newRow("upper case") << "RUTH" << QStringList{"Ruth 1"} << "1 result found";
        // The leading space is part of the search. A bare "3" would also match "Psalms 23", which
        // is missing from the expected list.
        QTest::newRow("not trimmed") << " 3" << QStringList{"Exodus 3", "John 3", "1 Samuel 3"} << "3 results found";
        QTest::newRow("nothing") << "zzz" << QStringList{} << "0 results found";
        // Empty text brings back all eight entries, yet the count text stays empty instead of
        // reporting eight results.
        QTest::newRow("empty: the whole history") << "" << englishHistory << "";
    }
    void filterKeepsHistoryOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, count);
        HistorySheetContentState sheet;
        // Attached before the history is set, so it is in place for both the set and the filter
        // change.
        testsupport::ModelTester entriesTester(sheet.entries());
        sheet.setHistory(englishHistory);
        sheet.filterHistory(text);
        QCOMPARE(sheet.filteredHistory(), expected);
        QCOMPARE(historyColumn(sheet, "chapterKey"), expected);
        QCOMPARE(sheet.resultCountText(), count);
        QCOMPARE(sheet.noResults(), expected.isEmpty());
    }

    void labelsFollowThePlaceInTheWholeHistory()
    {
        // The places checked are the edges of each label: 0, 1, 2 to 4, 5 to 9, and 10 onwards.
        QCOMPARE(HistorySheetContentState::lastReadLabel(0), QStringLiteral("Just now"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(1), QStringLiteral("Recently"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(2), QStringLiteral("A while ago"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(4), QStringLiteral("A while ago"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(5), QStringLiteral("Earlier"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(9), QStringLiteral("Earlier"));
        QCOMPARE(HistorySheetContentState::lastReadLabel(10), QStringLiteral("Long ago"));

        HistorySheetContentState sheet;
        testsupport::ModelTester entriesTester(sheet.entries());
        sheet.setHistory(englishHistory);
        sheet.filterHistory("samuel"); // the seventh most recent
        // After filtering, the entry is row 0, but its place in the whole history is index 6,
        // inside 5 to 9. A label taken from the filtered row would read "Just now".
        QCOMPARE(historyColumn(sheet, "lastRead"), QStringList{"Earlier"});
        QCOMPARE(historyColumn(sheet, "book"), QStringList{"1 Samuel"});
        QCOMPARE(historyColumn(sheet, "chapterLine"), QStringList{"Chapter 3"});
    }

    void entriesOpenTheirChapterOrSayItIsGone()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        HistorySheetContentState sheet;
        sheet.setProvider(provider.get());
        sheet.setHistory({"ኦሪት ዘፍጥረት 3", "Nowhere 1"});
        // The chapter line is built from the key alone, so a key that matches no chapter still
        // gets one.
        QCOMPARE(historyColumn(sheet, "chapterLine"), (QStringList{"ምዕራፍ 3", "ምዕራፍ 1"}));
        QSignalSpy closed(&sheet, &HistorySheetContentState::closeRequested);
        // The failing entry is tried first: it reports the problem and leaves the sheet open, so
        // the one close request counted later belongs to the entry that opened.
        QVERIFY(!sheet.openEntry("Nowhere 1"));
        QCOMPARE(messageText(), QStringLiteral("Chapter not found: Nowhere 1"));
        QCOMPARE(closed.count(), 0);
        QVERIFY(sheet.openEntry("ኦሪት ዘፍጥረት 3"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(currentKey(*provider), QStringLiteral("ኦሪት ዘፍጥረት 3"));
    }

    void emptyHistoryAndClearing()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        testsupport::waitFor(page->navigateAndWait(true));
        QSignalSpy opened(page.get(), &HomePageState::historySheetRequested);
        // A verse is selected beforehand so that the check after showHistorySheet proves the
        // selection was cleared.
        provider->toggleVerse(false, page->shownVerses().first());
        page->showHistorySheet();
        QVERIFY(provider->selectedVerses().isEmpty());
        const QStringList history = opened.first().first().toStringList();
        QCOMPARE(history, (QStringList{"ኦሪት ዘፍጥረት 2", genesis1}));

        HistorySheetContentState sheet;
        sheet.setProvider(provider.get());
        sheet.setHistory(history);
        QVERIFY(!sheet.isEmpty());
        QSignalSpy closed(&sheet, &HistorySheetContentState::closeRequested);
        sheet.clearHistory();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(messageText(), QStringLiteral("Reading history cleared"));
        // Clearing must reach the provider's own list for AMH, not just the sheet's copy.
        QVERIFY(provider->history().recent("AMH").isEmpty());

        HistorySheetContentState reopened;
        reopened.setProvider(provider.get());
        reopened.setHistory(provider->history().recent("AMH"));
        QVERIFY(reopened.isEmpty());
        // An empty history is a different state from a search without matches, so noResults stays
        // false although there are no rows.
        QVERIFY(!reopened.noResults());
        QVERIFY(reopened.resultCountText().isEmpty());
        QCOMPARE(reopened.entries()->rowCount(), 0);
        reopened.startReading();
    }
};

VELTRANE_TEST_MAIN(TestHistorySheet)
#include "tst_historysheet.moc"
