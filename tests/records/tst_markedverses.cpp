// Marked verses and tags: the entry list of the saved-verses page (filter, merge, sort, its cache),
// the entry actions on a real reading state (remove, tags, share, open), the tag manager and the tag
// dialog, and the row-level updates of their lists; the keys of a map handed out by value.

#include "../readingstate/ReadingStateFixture.h"
#include "RecordingShareService.h"
#include "TestSupport.h"
#include "pages/marked/MarkedVersesPageState.h"
#include "pages/tags/TagManagementPageState.h"
#include "pages/tags/TagSelectorDialogState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/BookmarkManager.h"
#include "services/VersionService.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Both carry full alpha, so entryRoles can compare the whole value through QColor::fromRgba.
// Having two distinct colours lets a test recolour a verse and expect a real change.
const QRgb blue = 0xFF42A5F5;
const QRgb red = 0xFFEC407A;

// "Genesis 1:3" or "Genesis 1:14-15", with the text "t3" / "t14".
Verse verseOf(const QString &text)
{
    // The greedy first group takes everything up to the last blank before "chapter:verse", so a
    // book name may itself contain blanks. The range end is optional.
    static const QRegularExpression pattern(QStringLiteral(R"(^(.+) (\d+):(\d+)(?:-(\d+))?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    Q_ASSERT(m.hasMatch());
    // A group that took no part in the match has length 0. "John 3:14-15" thus gives an end of 15,
    // while "John 3:14" gives no end at all, which is different from an end of 0.
    const std::optional<int> end = m.capturedLength(4) ? std::optional<int>(m.captured(4).toInt()) : std::nullopt;
    // The blanks around the text matter: the filtering row that searches for " t5 " finds its
    // verse because of them. A range verse is named after its first verse, so "John 3:14-15"
    // carries "t14".
    return Verse(m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(), " t" + m.captured(3) + " ", end);
}

QList<Verse> versesOf(const QStringList &written)
{
    QList<Verse> verses;
    for (const QString &text : written)
        verses.append(verseOf(text));
    return verses;
}

// For lists that come straight from the static functions, with no model involved.
QStringList referencesOf(const QList<Verse> &entries)
{
    QStringList out;
    for (const Verse &entry : entries)
        out.append(MarkedVersesPageState::referenceFor(entry));
    return out;
}

// Reads the references through the model's role, as a view would, and afresh on each call. A test
// can therefore call it after every change and see what the page lists at that moment.
QStringList referencesOf(const MarkedVersesPageState &state)
{
    QStringList out;
    for (int row = 0; row < state.entries()->rowCount(); ++row)
        out.append(testsupport::value(state.entries()->index(row), "reference").toString());
    return out;
}

// A QVariantMap is sorted by key, so the entries are inserted in key order and not in the order
// written. {"b", "a"} arrives as a, b, which keysOfAReturnedMapOutliveIt relies on.
OrderedMap<QStringList> tagMap(const QVariantMap &tags)
{
    OrderedMap<QStringList> map;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        map.insert(it.key(), it.value().toStringList());
    return map;
}

// Minutes after 8:00 on 1 May 2024 for each key.
OrderedMap<QDateTime> dateMap(const QVariantMap &minutes)
{
    // A key left out of the row gets no date at all; the "undated last" row of sorting_data
    // depends on that.
    OrderedMap<QDateTime> map;
    for (auto it = minutes.cbegin(); it != minutes.cend(); ++it)
        map.insert(it.key(), QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(60 * it.value().toInt()));
    // Minute 9 becomes 8:09 and minute 0 is 8:00 itself, which still counts as a date.
    return map;
}

} // namespace

// Each slot with a _data partner runs once per row of that partner. The first slots feed
// hand-written verses to the page state's static steps (filter, merge, sort); the later ones
// change a MarkStore, directly or through a page state, and read back the models, the store or the
// preferences. The state objects follow the store's signals, so a test changes the store and reads
// the result without asking for a refresh.
class TestMarkedVerses : public QObject
{
    Q_OBJECT
private slots:
    // The keys of a map and the values of a set handed out by value are a list of their own: a loop
    // over them (the reading plans page looped over its provider's active plans so) reads no
    // destroyed list.
    void keysOfAReturnedMapOutliveIt()
    {
        // Checked at compile time: with a reference as return type, decltype would differ from
        // QStringList. The range loop below keeps alive the list that keys() returns, but not the
        // temporary map it was called on, so a reference into that map would dangle.
        static_assert(std::is_same_v<decltype(tagMap({}).keys()), QStringList>);
        static_assert(std::is_same_v<decltype(OrderedStringSet().values()), QStringList>);
        QStringList keys;
        for (const QString &key : tagMap({{"b", QStringList{"x"}}, {"a", QStringList{"y"}}}).keys())
            keys << key;
        QCOMPARE(keys, QStringList({"a", "b"}));
        QStringList values;
        for (const QString &value : OrderedStringSet({"c", "a"}).values())
            values << value;
        // The set hands out its values in the order of insertion, c before a, not sorted.
        QCOMPARE(values, QStringList({"c", "a"}));
    }

    // Qt Test calls this before every test function and again before every data row, so marks and
    // tags of one row can't reach the next.
    void init()
    {
        m_fixture = std::make_unique<readingstate::Fixture>();
        m_fixture->assets().write(VersionService::manifestAssetName(),
                                  readFile(testDataPath("records/version_manifest.json")));
        // A pinned clock makes mark dates repeatable. Time stands still until a test calls
        // advanceForTests, so a test that depends on which mark is newer has to advance it between
        // the marks.
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    }
    // Runs after a failed test as well. Providers and page states are locals of the test
    // functions, so they are already gone when the fixture they were built on is destroyed.
    void cleanup()
    {
        Clock::resetForTests();
        m_fixture.reset();
    }

    // ---- the entry list ----

    void merging_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("entries"); // book order
        // Given out of order on purpose: sorted they are 3, 4, 5, 7. The first three follow one
        // another and become 3-5; 7 starts an entry of its own because 6 is missing.
        QTest::newRow("3, 4, 5 and 7") << QStringList{"Genesis 1:7", "Genesis 1:4", "Genesis 1:3", "Genesis 1:5"}
                                       << QStringList{"Genesis 1:3-5", "Genesis 1:7"};
        QTest::newRow("a gap") << QStringList{"Genesis 1:3", "Genesis 1:5"} << QStringList{"Genesis 1:3", "Genesis 1:5"};
        // Verses are joined within one chapter. The last verse of chapter 1 and the first of
        // chapter 2 stay apart although nothing lies between them.
        QTest::newRow("chapter boundary") << QStringList{"Genesis 1:31", "Genesis 2:1"}
                                          << QStringList{"Genesis 1:31", "Genesis 2:1"};
        QTest::newRow("one verse keeps its own range") << QStringList{"John 3:14-15"} << QStringList{"John 3:14-15"};
        // A range verse of the version joins the verses on both sides, and the entry ends where it ends.
        QTest::newRow("through a range verse") << QStringList{"John 3:13", "John 3:14-15", "John 3:16"}
                                               << QStringList{"John 3:13-16"};
        // A verse joins when it starts right after the end of the entry so far. That end is 15, so
        // 16 would join and 17 does not; comparing with the start, 14, would be wrong for range
        // verses.
        QTest::newRow("after a range verse") << QStringList{"John 3:14-15", "John 3:17"}
                                             << QStringList{"John 3:14-15", "John 3:17"};
    }
    void merging()
    {
        QFETCH(QStringList, marked);
        // With newest set to false and no dates, the result is in book order, so the rows test the
        // merging alone.
        QTEST(referencesOf(MarkedVersesPageState::getQueueVerses(versesOf(marked), false, {})), "entries");
    }

    void mergedText()
    {
        // Calls the merge step directly, on verses already in order. The stray blanks and the line
        // break show that each text is trimmed before it is put together.
        const QList<Verse> entries = MarkedVersesPageState::mergeConsecutiveVerses(
            {Verse("Genesis", 1, 1, "  In the beginning "), Verse("Genesis", 1, 2, "And the earth\n")});
        QCOMPARE(entries.size(), 1);
        // Each part gets its verse number in front and the parts are joined by one blank. An entry
        // of a single verse stays without a number, as cacheFollowsTheSelectedVersion shows.
        QCOMPARE(entries.first().text(), QString("1 In the beginning 2 And the earth"));
        QCOMPARE(entries.first().verseEnd(), std::optional<int>(2));
        QVERIFY(!entries.first().title());
    }

    void filtering_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QVariantMap>("tags");
        QTest::addColumn<QString>("selectedTag");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("entries");
        const QStringList threeToFive{"Genesis 1:3", "Genesis 1:4", "Genesis 1:5"};
        // Filtering comes before merging: verse 4 alone passes, so the entry is 1:4 and not the
        // whole run 1:3-5.
        QTest::newRow("tag of one verse of a run") << threeToFive << QVariantMap{{"Genesis-1-4", QStringList{"faith"}}}
                                                   << "faith" << "" << QStringList{"Genesis 1:4"};
        // Verses 3 and 5 both pass, but with 4 filtered out they are no longer neighbours and stay
        // two entries.
        QTest::newRow("a run broken by the filter")
            << threeToFive << QVariantMap{{"Genesis-1-3", QStringList{"faith"}}, {"Genesis-1-5", QStringList{"faith"}}}
            << "faith" << "" << QStringList{"Genesis 1:3", "Genesis 1:5"};
        // The range key has tags of its own (hope), so the tags of John-3-14 are not consulted and
        // the filter "faith" finds nothing.
        QTest::newRow("full key before single key")
            << QStringList{"John 3:14-15"}
            << QVariantMap{{"John-3-14-15", QStringList{"hope"}}, {"John-3-14", QStringList{"faith"}}} << "faith" << ""
            << QStringList{};
        // Nothing is stored under John-3-14-15 here, so the key of the range's first verse
        // decides.
        QTest::newRow("single key when the full key has none")
            << QStringList{"John 3:14-15"} << QVariantMap{{"John-3-14", QStringList{"faith"}}} << "faith" << ""
            << QStringList{"John 3:14-15"};
        QTest::newRow("tag compared exactly") << threeToFive << QVariantMap{{"Genesis-1-4", QStringList{"Faith"}}}
                                              << "faith" << "" << QStringList{};
        // The query is looked for inside the key, ignoring case: "genesis-1" is part of
        // Genesis-1-3 and also of Genesis-10-2, but not of Genesis-2-1.
        QTest::newRow("search in the key") << QStringList{"Genesis 1:3", "Genesis 10:2", "Genesis 2:1", "Exodus 1:1"}
                                           << QVariantMap{} << "" << "genesis-1" << QStringList{"Genesis 1:3", "Genesis 10:2"};
        QTest::newRow("search in the text, any case") << threeToFive << QVariantMap{} << "" << "T4"
                                                      << QStringList{"Genesis 1:4"};
        // The query is not shortened and neither is the text: " t5 " matches the padded text that
        // verseOf makes. A trimmed text would not contain it.
        QTest::newRow("search as typed, blanks count") << threeToFive << QVariantMap{} << "" << " t5 "
                                                       << QStringList{"Genesis 1:5"};
    }
    void filtering()
    {
        QFETCH(QStringList, marked);
        QFETCH(QVariantMap, tags);
        QFETCH(QString, selectedTag);
        QFETCH(QString, query);
        // The filter works on single marked verses; its result then goes through the same merge
        // and sort as an unfiltered list.
        const QList<Verse> kept = MarkedVersesPageState::filterVerses(versesOf(marked), tagMap(tags), selectedTag, query);
        QTEST(referencesOf(MarkedVersesPageState::getQueueVerses(kept, false, {})), "entries");
    }

    void sorting_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QVariantMap>("dates"); // minutes after 8:00
        QTest::addColumn<bool>("newest");
        QTest::addColumn<QStringList>("entries");
        // Book order would put 1:2 first; the later mark, minute 2 against minute 1, brings 1:10
        // to the top.
        QTest::newRow("newest: later mark first") << QStringList{"Genesis 1:2", "Genesis 1:10"}
                                                  << QVariantMap{{"Genesis-1-2", 1}, {"Genesis-1-10", 2}} << true
                                                  << QStringList{"Genesis 1:10", "Genesis 1:2"};
        // The dates in the entry are minute 1 and minute 9, and verse 2 has none. The latest, 9,
        // beats the 5 of Exodus; the date of the first verse would have placed Exodus on top.
        QTest::newRow("newest: a merged entry takes its latest date")
            << QStringList{"Genesis 1:1", "Genesis 1:2", "Genesis 1:3", "Exodus 1:1"}
            << QVariantMap{{"Genesis-1-1", 1}, {"Genesis-1-3", 9}, {"Exodus-1-1", 5}} << true
            << QStringList{"Genesis 1:1-3", "Exodus 1:1"};
        // Leviticus leads with the earliest possible date, since any date ranks before none. The
        // other three fall back to book name, chapter and verse.
        QTest::newRow("newest: undated last, in book order")
            << QStringList{"Genesis 1:5", "Exodus 1:1", "Genesis 1:1", "Leviticus 1:1"}
            << QVariantMap{{"Leviticus-1-1", 0}} << true << QStringList{"Leviticus 1:1", "Exodus 1:1", "Genesis 1:1", "Genesis 1:5"};
        // Books compare as text, so Exodus precedes Genesis, while chapters compare as numbers: 2
        // comes before 10, which a text comparison would reverse.
        QTest::newRow("order: by name, not the canon") << QStringList{"Genesis 1:1", "Exodus 2:1", "Exodus 10:1"}
                                                       << QVariantMap{} << false
                                                       << QStringList{"Exodus 2:1", "Exodus 10:1", "Genesis 1:1"};
        // Latin letters have lower code units than Ethiopic ones, and ኦ (U+12A6) is lower than ዮ
        // (U+12EE). The order therefore does not depend on the locale of the machine.
        QTest::newRow("order: Ethiopic by code units") << QStringList{"ዮሐንስ 1:1", "ኦሪት 1:1", "Genesis 1:1"} << QVariantMap{}
                                                       << false << QStringList{"Genesis 1:1", "ኦሪት 1:1", "ዮሐንስ 1:1"};
    }
    void sorting()
    {
        QFETCH(QStringList, marked);
        QFETCH(QVariantMap, dates);
        QFETCH(bool, newest);
        QTEST(referencesOf(MarkedVersesPageState::getQueueVerses(versesOf(marked), newest, dateMap(dates))), "entries");
    }

    // ---- the page state on a real reading state ----

    void followsTheReadingState()
    {
        const auto provider = kjvProvider();
        MarkedVersesPageState state;
        // The testers are attached while the models are still empty, so they watch the first
        // filling as well as the later changes.
        testsupport::ModelTester entriesTester(state.entries());
        testsupport::ModelTester chipsTester(state.tagChips());
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        QVERIFY(!state.hasMarkedVerses());

        provider->marks().markVerse("Genesis-1-1", blue);
        // One minute, in milliseconds. It makes the Exodus mark newer than the Genesis one; a new
        // page state sorts by newest, so Exodus has to come first below.
        Clock::advanceForTests(60'000);
        provider->marks().markVerse("Exodus-1-1", red);
        QVERIFY(state.hasMarkedVerses());
        QCOMPARE(referencesOf(state), QStringList({"Exodus 1:1", "Genesis 1:1"}));

        // Marked again later: newer, although the number of marks is the same.
        Clock::advanceForTests(60'000);
        // Marking a verse again renews its date along with its colour, which moves Genesis back to
        // the top.
        provider->marks().markVerse("Genesis-1-1", red);
        QCOMPARE(referencesOf(state), QStringList({"Genesis 1:1", "Exodus 1:1"}));

        state.toggleSort();
        QCOMPARE(state.sortLabel(), QString("Order ▾"));
        QCOMPARE(referencesOf(state), QStringList({"Exodus 1:1", "Genesis 1:1"}));

        state.setSearching(true);
        // The word is not part of the key Exodus-1-1, so the match has to come from the verse text
        // that the provider supplies.
        state.setSearchQuery("names");
        QCOMPARE(referencesOf(state), QStringList{"Exodus 1:1"});
        state.setSearching(false); // turning the search off empties it
        QCOMPARE(state.searchQuery(), QString());
        QCOMPARE(referencesOf(state).size(), 2);

        // A tag removed from a listed verse takes it out of the filtered list at once.
        provider->marks().setVerseTags("Exodus-1-1", {"faith"});
        state.toggleTag("faith");
        QCOMPARE(referencesOf(state), QStringList{"Exodus 1:1"});
        QCOMPARE(testsupport::column(state.tagChips(), "name"), QStringList{"faith"});
        QVERIFY(testsupport::value(state.tagChips()->index(0, 0), "selected").toBool());
        provider->marks().setVerseTags("Exodus-1-1", {});
        QCOMPARE(referencesOf(state), QStringList{});
        // The chip goes with its last tagged verse, but the selected tag stays set. The list is
        // empty until toggleTag clears the selection, although two verses are still marked.
        QCOMPARE(state.tagChips()->rowCount(), 0);
        state.toggleTag("faith"); // the chip tapped again: all verses
        QCOMPARE(state.selectedTag(), QString());
        QCOMPARE(referencesOf(state).size(), 2);
    }

    void entryRoles()
    {
        const auto provider = kjvProvider();
        // Two neighbouring verses with different colours still form one entry; colour plays no
        // part in merging.
        provider->marks().markVerse("Genesis-1-1", blue);
        provider->marks().markVerse("Genesis-1-2", red);
        provider->marks().setVerseTags("Genesis-1-1", {"faith"});
        MarkedVersesPageState state;
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        QCOMPARE(state.entries()->rowCount(), 1);
        const QModelIndex entry = state.entries()->index(0);
        // The key of a merged entry is book, chapter, first and last verse. No mark was stored
        // under it here, so the colour and tags below have to be found another way.
        QCOMPARE(testsupport::value(entry, "verseKey").toString(), QString("Genesis-1-1-2"));
        QCOMPARE(testsupport::value(entry, "reference").toString(), QString("Genesis 1:1-2"));
        QCOMPARE(testsupport::value(entry, "text").toString(),
                 QString("1 In the beginning God created the heaven and the earth. 2 And the earth was without form, and void."));
        // The colour and the tags of the first verse when the range key has none.
        QCOMPARE(testsupport::value(entry, "markColor").value<QColor>(), QColor::fromRgba(blue));
        QCOMPARE(testsupport::value(entry, "tags").toStringList(), QStringList{"faith"});
        QCOMPARE(MarkedVersesPageState::glassFallbackColor(0), QColor::fromRgba(0xFFAB47BC));
        // Index 5 gives the colour of index 0 again, while index 2 has its own: the colours
        // repeat, so an index past the last one still gets a colour.
        QCOMPARE(MarkedVersesPageState::glassFallbackColor(5), QColor::fromRgba(0xFFAB47BC));
        QCOMPARE(MarkedVersesPageState::glassFallbackColor(2), QColor::fromRgba(0xFFFFB300));

        // Open: the entry as the reader takes it.
        const Verse opened = state.entryAt(0);
        // The last argument is the end of the range. The reader receives verses 1 to 2, not just
        // the verse the entry starts with.
        QCOMPARE(opened, Verse("Genesis", 1, 1, "", 2));
    }

    void rowLevelUpdates()
    {
        const auto provider = kjvProvider();
        for (const QString &key : {"Genesis-1-1", "Exodus-1-1", "Psalms-23-1"})
            provider->marks().markVerse(key, blue);
        MarkedVersesPageState state;
        testsupport::ModelTester entriesTester(state.entries());
        testsupport::ModelTester chipsTester(state.tagChips());
        // Order by name keeps the rows independent of mark dates: Exodus 1:1, Genesis 1:1, Psalms
        // 23:1. The row number checked below rests on this.
        state.setSortByNewest(false);
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        // The spies start after the store is set, so the first filling of the list is not counted.
        QSignalSpy reset(state.entries(), &QAbstractItemModel::modelReset);
        QSignalSpy changedRows(state.entries(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(state.entries(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(state.entries(), &QAbstractItemModel::rowsRemoved);

        provider->marks().markVerse("Exodus-1-1", red); // a new colour: that row only
        QCOMPARE(changedRows.count(), 1);
        QCOMPARE(changedRows.first().first().toModelIndex().row(), 0);
        // Exodus 2:1 lies in another chapter than 1:1, so it becomes a row of its own and does not
        // extend the existing one.
        provider->marks().markVerse("Exodus-2-1", red); // one row more
        QCOMPARE(inserted.count(), 1);
        provider->marks().unmarkVerse("Genesis-1-1");
        QCOMPARE(removed.count(), 1);
        provider->toggleVerse(false, Verse("Genesis", 1, 1, "")); // not a mark: nothing
        QCOMPARE(changedRows.count(), 1);
        // A reset would also show the right rows, but a view would rebuild its delegates for every
        // small change.
        QCOMPARE(reset.count(), 0);
    }

    void cacheFollowsTheSelectedVersion()
    {
        const auto provider = kjvProvider();
        // Gives the switch to WEB below a text to load.
        writeFile(QDir(Folders::appSupport()).filePath("web.json"), readFile(testDataPath("records/web-mini.json")));
        provider->marks().markVerse("Genesis-1-1", blue);
        MarkedVersesPageState state;
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        const auto textOfFirst = [&state] { return testsupport::value(state.entries()->index(0), "text").toString(); };
        QCOMPARE(textOfFirst(), QString("In the beginning God created the heaven and the earth."));
        // The switch finishes asynchronously, so the test waits before reading. A cache that
        // looked at the marks alone would go on showing the KJV text.
        waitFor(provider->setSelectedVersion("WEB")); // the same keys, the same count
        QCOMPARE(textOfFirst(), QString("In the beginning, God created the heavens and the earth."));
        // Switching back must not show the entries built for WEB either, so the cache has to
        // follow the version in both directions.
        waitFor(provider->setSelectedVersion("KJV"));
        QCOMPARE(textOfFirst(), QString("In the beginning God created the heaven and the earth."));
    }

    // ---- entry actions ----

    void removingAnEntry_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("marked");    // colour marks, in order
        QTest::addColumn<QStringList>("unmarked");  // unmarked in the reader afterwards
        QTest::addColumn<QVariantMap>("tags");      // key -> tags set afterwards
        QTest::addColumn<QStringList>("deleteTags"); // deleted in the tag manager afterwards
        QTest::addColumn<QString>("filterTag");
        QTest::addColumn<QString>("removed");        // the entry's reference
        QTest::addColumn<QStringList>("listedAfter"); // unfiltered
        QTest::addColumn<QStringList>("markedAfter");

        // The simplest case: one mark goes and the other entry keeps its place.
        QTest::newRow("single") << "KJV" << QStringList{"Genesis-1-1", "Exodus-1-1"} << QStringList{} << QVariantMap{} << QStringList{}
                                << "" << "Genesis 1:1" << QStringList{"Exodus 1:1"} << QStringList{"Exodus-1-1"};
        // Removing a merged entry removes the mark of every verse in it, not just that of the
        // first.
        QTest::newRow("merged") << "KJV" << QStringList{"Genesis-1-1", "Genesis-1-2"} << QStringList{} << QVariantMap{} << QStringList{}
                                << "" << "Genesis 1:1-2" << QStringList{} << QStringList{};
        // Setting tags on a key marks that key too, so the range key Genesis-1-1-2 is stored
        // beside the two verse keys. All three have to go, or the entry would come back.
        QTest::newRow("merged, given tags on the page")
            << "KJV" << QStringList{"Genesis-1-1", "Genesis-1-2"} << QStringList{} << QVariantMap{{"Genesis-1-1-2", QStringList{"faith"}}}
            << QStringList{} << "" << "Genesis 1:1-2" << QStringList{} << QStringList{};
        // The verse is marked through its tag alone. Deleting the tag leaves the mark with neither
        // colour nor tag; the entry is still listed and has to be removable.
        QTest::newRow("tag-only key") << "KJV" << QStringList{} << QStringList{} << QVariantMap{{"Genesis-2-1", QStringList{"faith"}}}
                                      << QStringList{"faith"} << "" << "Genesis 2:1" << QStringList{} << QStringList{};
        // Once both single verses are unmarked, the range key alone keeps the entry in the list.
        // Removing the entry must therefore remove that key as well.
        QTest::newRow("range marked in another version")
            << "KJV" << QStringList{"Genesis-1-1-2"} << QStringList{"Genesis-1-1", "Genesis-1-2"} << QVariantMap{}
            << QStringList{} << "" << "Genesis 1:1-2"
            << QStringList{} << QStringList{};
        // Marking the range key marks its verses too, which is why Genesis-1-1 is expected
        // afterwards though the row never marks it directly. With the filter on, the entry is
        // verse 2 alone, so that key goes while the range key stays and still lists 1:1-2.
        QTest::newRow("filtered entry inside a longer range")
            << "KJV" << QStringList{"Genesis-1-1-2"} << QStringList{} << QVariantMap{{"Genesis-1-2", QStringList{"faith"}}} << QStringList{}
            << "faith" << "Genesis 1:2" << QStringList{"Genesis 1:1-2"} << QStringList{"Genesis-1-1", "Genesis-1-1-2"};
        // Verse 3-4 is a single range verse here and is removed by its full key. Verse 5:1 does
        // not join it, as 5:2 is not marked.
        QTest::newRow("Amharic range verse")
            << "AMH" << QStringList{"የማቴዎስ ወንጌል-5-1", "የማቴዎስ ወንጌል-5-3-4"} << QStringList{} << QVariantMap{} << QStringList{} << ""
            << "የማቴዎስ ወንጌል 5:3-4" << QStringList{"የማቴዎስ ወንጌል 5:1"} << QStringList{"የማቴዎስ ወንጌል-5-1"};
    }
    void removingAnEntry()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, unmarked);
        QFETCH(QVariantMap, tags);
        QFETCH(QStringList, deleteTags);
        QFETCH(QString, filterTag);
        QFETCH(QString, removed);
        const auto provider = version == "KJV" ? kjvProvider() : readingstate::loadedProvider();
        for (const QString &key : marked)
            provider->marks().markVerse(key, blue);
        // The steps keep this order: unmarking has to follow marking, and a tag can be deleted
        // once some verse carries it.
        for (const QString &key : unmarked)
            provider->marks().unmarkVerse(key);
        for (auto it = tags.cbegin(); it != tags.cend(); ++it)
            provider->marks().setVerseTags(it.key(), it.value().toStringList());
        for (const QString &tag : deleteTags)
            provider->marks().deleteTag(tag);
        MarkedVersesPageState state;
        state.setSortByNewest(false);
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        state.setSelectedTag(filterTag);
        // The row is found by its reference, so the data need no row numbers. A reference that
        // isn't listed gives -1, and the check below then prints what is listed.
        const int row = int(referencesOf(state).indexOf(removed));
        QVERIFY2(row >= 0, qPrintable(referencesOf(state).join(", ")));

        QSignalSpy changed(&provider->marks(), &MarkStore::marksChanged);
        state.removeEntry(state.entryAt(row));
        // One signal for the whole entry, even when several keys go, so listeners update once and
        // do not see a half-removed entry.
        QCOMPARE(changed.count(), 1);
        // Without the filter, listedAfter also shows what the filtered list was hiding.
        state.setSelectedTag(QString());
        QTEST(referencesOf(state), "listedAfter");
        QTEST(provider->marks().markedVerses().values(), "markedAfter");
        // What is gone is gone from the store too.
        QTEST(PreferenceStore::instance().getStringList("markedVerses").value_or(QStringList()), "markedAfter");
    }

    void sharingAsText()
    {
        // Nothing hands this object to the page state, yet the shared text lands in it, so it has
        // to exist before shareAsText is called.
        RecordingShareService share;
        const auto provider = kjvProvider();
        provider->marks().markVerse("Genesis-1-1", blue);
        provider->marks().markVerse("Genesis-1-2", blue);
        MarkedVersesPageState state;
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        state.shareAsText(state.entryAt(0));
        // The numbered text of the merged entry, a line break, then its reference.
        QCOMPARE(share.sharedTexts, QStringList{"1 In the beginning God created the heaven and the earth. 2 And the earth "
                                                "was without form, and void.\nGenesis 1:1-2"});
    }

    void applyingTags()
    {
        const auto provider = kjvProvider();
        provider->marks().markVerse("Genesis-2-1", blue);
        MarkedVersesPageState state;
        state.setProvider(provider.get());
        state.setMarkStore(&provider.get()->marks());
        const QString key = testsupport::value(state.entries()->index(0), "verseKey").toString();
        state.applyTags(key, {"faith"});
        QCOMPARE(testsupport::value(state.entries()->index(0), "tags").toStringList(), QStringList{"faith"});
        state.applyTags(key, {}); // an empty answer removes the tags; the colour keeps the verse marked
        QVERIFY(provider->marks().getVerseTags(key).isEmpty());
        QCOMPARE(referencesOf(state), QStringList{"Genesis 2:1"});
    }

    // ---- tag manager ----

    void tagManager()
    {
        // The tag manager works on marks and tags alone, so the provider is built without its
        // initial load.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().setVerseTags("Genesis-1-1", {"faith"});
        for (const QString &key : {"Genesis-1-2", "Genesis-1-3", "Genesis-1-2-3"})
            provider.marks().setVerseTags(key, {"hope"});
        TagManagementPageState page;
        testsupport::ModelTester tagsTester(page.tags());
        page.setMarkStore(&provider.marks());
        // The label counts keys that carry the tag: hope is on three keys, although the range key
        // covers the same verses as the other two. One is written in the singular.
        QCOMPARE(testsupport::column(page.tags(), "countLabel"), QStringList({"1 verse", "3 verses"}));

        page.setNewTag("  Prayer ");
        page.addTag();
        QCOMPARE(page.newTag(), QString());
        QCOMPARE(provider.marks().userTags().values(), QStringList{"Prayer"});
        // The blanks around the new name are dropped and its capital is kept. A tag added by hand
        // is listed although no verse carries it yet.
        QCOMPARE(testsupport::column(page.tags(), "name"), QStringList({"Prayer", "faith", "hope"}));
        QCOMPARE(testsupport::column(page.tags(), "countLabel"), QStringList({"0 verses", "1 verse", "3 verses"}));

        page.setNewTag("faith"); // exists: nothing added, the field still empties
        page.addTag();
        QCOMPARE(page.newTag(), QString());
        QCOMPARE(page.tags()->rowCount(), 3);
        page.setNewTag("   "); // blank: nothing, the text stays
        page.addTag();
        QCOMPARE(page.newTag(), QString("   "));

        // Dialogs cancelled or answered with nothing new: no change.
        QSignalSpy changed(&provider.marks(), &MarkStore::tagsChanged);
        page.renameTag("faith", "");
        // Trimmed, the new name equals the old one, so this must not count as a change.
        page.renameTag("faith", " faith ");
        QCOMPARE(changed.count(), 0);

        // Onto a name a key carries already: that key keeps one.
        provider.marks().setVerseTags("Genesis-1-3", {"hope", "faith"});
        page.renameTag("faith", "  hope ");
        QCOMPARE(provider.marks().getVerseTags("Genesis-1-3"), QStringList{"hope"});
        QCOMPARE(testsupport::column(page.tags(), "name"), QStringList({"Prayer", "hope"}));
        // Faith was on two keys and hope on three; Genesis-1-3 carried both and counts once, so 2
        // + 3 - 1 = 4.
        QCOMPARE(testsupport::column(page.tags(), "countLabel"), QStringList({"0 verses", "4 verses"}));

        QCOMPARE(TagManagementPageState::deleteQuestion("hope"), QString("Remove tag \"hope\" from all verses?"));
        page.deleteTag("hope");
        QCOMPARE(testsupport::column(page.tags(), "name"), QStringList{"Prayer"});
        QVERIFY(provider.marks().markedVerses().contains("Genesis-1-2")); // marks stay
    }

    // ---- tag dialog ----

    void tagDialogSelection()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().setVerseTags("Genesis-1-1", {"B", "A"});
        provider.marks().addUserTag("C");
        TagSelectorDialogState dialog;
        testsupport::ModelTester chipsTester(dialog.chips());
        dialog.setMarkStore(&provider.marks());
        dialog.setVerseKey("Genesis-1-1");
        // The chips are sorted by name and include tags the verse does not carry, while
        // selectedTags keeps the verse's own order, B before A, and appends newly chosen tags.
        QCOMPARE(testsupport::column(dialog.chips(), "name"), QStringList({"A", "B", "C"}));
        QCOMPARE(testsupport::column(dialog.chips(), "selected"), QStringList({"true", "true", "false"}));
        dialog.toggle("C");
        QCOMPARE(dialog.selectedTags(), QStringList({"B", "A", "C"}));
        dialog.toggle("B");
        dialog.toggle("A");
        dialog.toggle("C");
        QCOMPARE(dialog.selectedTags(), QStringList{}); // "Apply" with nothing chosen
    }

    void tagDialogBackFromTheManager_data()
    {
        QTest::addColumn<QString>("change"); // made in the manager
        QTest::addColumn<QStringList>("selectedAfter");
        QTest::newRow("nothing") << "" << QStringList({"B", "A", "C"});
        // A tag the verse already carries follows the rename and keeps its place in the list.
        QTest::newRow("a carried tag renamed") << "rename A X" << QStringList({"B", "X", "C"});
        // C was chosen in the dialog but not yet stored on the verse. The rename can't be followed
        // through the verse's tags, so the choice is dropped and Y is not selected.
        QTest::newRow("a chosen tag renamed") << "rename C Y" << QStringList({"B", "A"});
        QTest::newRow("a carried tag deleted") << "delete A" << QStringList({"B", "C"});
        QTest::newRow("a chosen tag deleted") << "delete C" << QStringList({"B", "A"});
        // A new tag gets a chip but is not selected by itself.
        QTest::newRow("a tag added") << "add D" << QStringList({"B", "A", "C"});
    }
    void tagDialogBackFromTheManager()
    {
        QFETCH(QString, change);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().setVerseTags("Genesis-1-1", {"B", "A"});
        provider.marks().addUserTag("C");
        TagSelectorDialogState dialog;
        dialog.setMarkStore(&provider.marks());
        dialog.setVerseKey("Genesis-1-1");
        dialog.toggle("C");

        // The calls before and after the manager's changes form a pair. On return, tags stored on
        // the verse are read anew, and tags merely chosen in the dialog are kept if they still
        // exist.
        dialog.openingTagManager();
        TagManagementPageState manager;
        manager.setMarkStore(&provider.marks());
        // Splitting an empty string gives one empty word, so first() is valid for the "nothing"
        // row and no branch is taken.
        const QStringList words = change.split(' ');
        if (words.first() == "rename")
            manager.renameTag(words.at(1), words.at(2));
        else if (words.first() == "delete")
            manager.deleteTag(words.at(1));
        else if (words.first() == "add")
            provider.marks().addUserTag(words.at(1));
        dialog.backFromTagManager();
        QTEST(dialog.selectedTags(), "selectedAfter");
        if (words.first() == "add")
            QVERIFY(testsupport::column(dialog.chips(), "name").contains("D"));
    }

    void readerAppliesTheAnswerToEverySelectedVerse()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.marks().setVerseTags("Genesis-1-2", {"old"});
        provider.toggleVerse(false, Verse("Genesis", 1, 2, "a"));
        // The verse has an end, so its tags are stored under the range key Genesis-1-3-4 and not
        // under Genesis-1-3.
        provider.toggleVerse(false, Verse("Genesis", 1, 3, "b", 4));
        provider.tagSelectedVerses({"faith", "hope"});
        // The answer replaces the earlier tags instead of adding to them: "old" is gone.
        QCOMPARE(provider.marks().getVerseTags("Genesis-1-2"), QStringList({"faith", "hope"}));
        QCOMPARE(provider.marks().getVerseTags("Genesis-1-3-4"), QStringList({"faith", "hope"}));
        // Tagging ends the selection, so a further action can't hit the same verses by accident.
        QVERIFY(provider.selectedVerses().isEmpty());
    }

private:
    // A reading state on the KJV text, loaded whole.
    std::unique_ptr<MainProvider> kjvProvider()
    {
        // The KJV text has to be in place before the provider loads and before it is asked to
        // switch to it. All of this needs the fixture that init() builds, so call it from within a
        // test.
        readingstate::Fixture::installKjv();
        auto provider = readingstate::loadedProvider();
        // Waiting here means that every test starts with the KJV text in place and no version
        // switch still running.
        waitFor(provider->setSelectedVersion("KJV"));
        return provider;
    }

    // Held by pointer so that init() can build a new one for each run and cleanup() can destroy it
    // at a definite moment.
    std::unique_ptr<readingstate::Fixture> m_fixture;
};

VELTRANE_TEST_GUILESS_MAIN(TestMarkedVerses)
#include "tst_markedverses.moc"
