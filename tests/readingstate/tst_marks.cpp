// Marks and tags: verse keys and range keys, marking and unmarking (ranges included), tags on verses
// and of their own, the marked verses among a version's verses, the selection and its marking, and the
// stored forms of all of it.

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "services/MarkStore.h"
#include "services/UserRecords.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// Both colours are ARGB with full alpha, so as unsigned numbers they exceed the signed 32-bit
// range. storedForms relies on this: red is written as 4293673082.
const QRgb blue = 0xFF42A5F5;
const QRgb red = 0xFFEC407A;

// Turns verses into their keys in list order, so results are compared by reference and order while
// the verse text is ignored.
QStringList labels(const QList<Verse> &verses)
{
    QStringList out;
    for (const Verse &v : verses)
        out << BookmarkManager::verseKey(v);
    return out;
}

// Genesis 1:1-6, a range entry 1:7-8, Genesis 2:1 and Exodus 1:3.
QList<Verse> sampleVerses()
{
    // Each call builds a new list. Two calls give equal verses in separate list data, which
    // markedVersesAreKeptPerListAndRevision depends on.
    QList<Verse> verses;
    for (int v = 1; v <= 6; ++v)
        verses << Verse("Genesis", 1, v, QStringLiteral("text %1").arg(v));
    verses << Verse("Genesis", 1, 7, "seven and eight", 8) << Verse("Genesis", 2, 1, "g2") << Verse("Exodus", 1, 3, "e3");
    return verses;
}

// Parses the JSON text held under a preference key. A key with no stored string reads as JSON
// null.
OJson storedObject(const QString &key)
{
    return *Json::parse(PreferenceStore::instance().getString(key).value_or("null").toUtf8());
}
} // namespace

// Exercises marks, tags and the selection through MarkStore, alone or inside MainProvider and
// UserRecords, and compares both the state in memory and the stored preferences. Verses are named
// by hyphenated keys, and a range key has a fourth part for its last verse. Each test runs in
// fresh folders with a fixed clock, so nothing stored by one test reaches the next and mark dates
// can be compared exactly. Tests that begin from stored records write the preferences first and
// then wait for the reload.
class TestMarks : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        // The 250 milliseconds are there so that a stored date which lost its fraction would fail
        // in storedForms.
        Clock::setNowForTests(QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 250)));
    }
    void cleanup()
    {
        Clock::resetForTests();
        m_folders.reset();
    }

    void verseKeys_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("verseEnd"); // 0: none
        QTest::addColumn<QString>("key");
        QTest::newRow("single") << "Genesis" << 1 << 3 << 0 << "Genesis-1-3";
        QTest::newRow("range entry") << "Genesis" << 1 << 3 << 5 << "Genesis-1-3-5";
        // The book name goes into the key unescaped, blanks and non-Latin letters included.
        QTest::newRow("blanks kept") << "1 Samuel" << 3 << 4 << 0 << "1 Samuel-3-4";
        QTest::newRow("Amharic") << "ኦሪት ዘፍጥረት" << 12 << 10 << 0 << "ኦሪት ዘፍጥረት-12-10";
    }
    void verseKeys()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(int, verseEnd);
        QFETCH(QString, key);
        // The column cannot hold an empty optional, so 0 stands for a verse without an end.
        const Verse v(book, chapter, verse, "text", verseEnd ? std::optional<int>(verseEnd) : std::nullopt);
        QCOMPARE(BookmarkManager::verseKey(v), key);
    }

    void rangeKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isRange");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("range") << "Genesis-1-3-5" << true << "Genesis" << 1 << 3 << 5;
        // Three parts make a single verse key, which is not a range; the remaining columns only
        // fill the row.
        QTest::newRow("single") << "Genesis-1-3" << false << "" << 0 << 0 << 0;
        QTest::newRow("book with blank") << "1 Samuel-3-4-6" << true << "1 Samuel" << 3 << 4 << 6;
        // The three numbers are taken from the end of the key, so hyphens in front of them belong
        // to the book: "Song-of-Songs", 2, 1, 3.
        QTest::newRow("book with hyphen") << "Song-of-Songs-2-1-3" << true << "Song-of-Songs" << 2 << 1 << 3;
        QTest::newRow("not a number") << "Genesis-1-x-5" << false << "" << 0 << 0 << 0;
        // Parsing does not order the bounds, so code that expands a range must cope with a start
        // beyond its end.
        QTest::newRow("reversed") << "Genesis-1-5-3" << true << "Genesis" << 1 << 5 << 3;
    }
    void rangeKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, isRange);
        const std::optional<VerseRange> range = BookmarkManager::parseRangeKey(key);
        QCOMPARE(range.has_value(), isRange);
        // The parts are compared only when a range was parsed; for the other rows the check on
        // has_value is the whole test.
        if (range) {
            QTEST(range->book, "book");
            QTEST(range->chapter, "chapter");
            QTEST(range->start, "first");
            QTEST(range->end, "last");
        }
    }

    void markingARange()
    {
        UserDataStore records;
        MarkStore marks(records);
        QSignalSpy changed(&marks, &MarkStore::marksChanged);
        const int revision = marks.marksRevision();
        marks.markVerse("Genesis-1-3-5", blue);
        // Marking a range marks each verse in it and then the range key itself, in that order: 3,
        // 4, 5 and 3-5.
        QCOMPARE(marks.markedVerses().values(), QStringList({"Genesis-1-3", "Genesis-1-4", "Genesis-1-5", "Genesis-1-3-5"}));
        for (const QString &key : marks.markedVerses().values()) {
            QCOMPARE(marks.verseColors().value(key), blue);
            QCOMPARE(marks.verseMarkDates().value(key), Clock::now());
        }
        // Four keys changed, yet the revision rises by one and the signal comes once, so listeners
        // refresh a single time per call.
        QCOMPARE(marks.marksRevision(), revision + 1);
        QCOMPARE(changed.count(), 1);

        // A reversed range marks only its own key.
        marks.markVerse("Exodus-2-9-7", red);
        QVERIFY(marks.markedVerses().contains("Exodus-2-9-7"));
        QVERIFY(!marks.markedVerses().contains("Exodus-2-7"));
    }

    void markingAgainReplacesColourAndDate()
    {
        UserDataStore records;
        MarkStore marks(records);
        marks.markVerse("Genesis-1-1", blue);
        // Moves the clock by a minute; without it the old and the new date would be equal and a
        // date left unchanged would go unnoticed.
        Clock::advanceForTests(60'000);
        marks.markVerse("Genesis-1-1", red);
        QCOMPARE(marks.verseColors().value("Genesis-1-1"), red);
        QCOMPARE(marks.verseMarkDates().value("Genesis-1-1"), Clock::now());
        QCOMPARE(marks.markedVerses().size(), 1);
    }

    void unmarkingARangeKeepsTheTagsOfItsVerses()
    {
        UserDataStore records;
        MarkStore marks(records);
        marks.markVerse("Genesis-1-3-5", blue);
        marks.setVerseTags("Genesis-1-4", {"faith"});
        // The range key carries tags of its own, separate from those of the verses it covers.
        marks.setVerseTags("Genesis-1-3-5", {"creation"});
        // Unmarking the range clears the marks, colours and dates of 3, 4, 5 and 3-5, but only the
        // range key loses its tags. Verse 4 keeps "faith" although it is no longer marked.
        marks.unmarkVerse("Genesis-1-3-5");
        QVERIFY(marks.markedVerses().isEmpty());
        QVERIFY(marks.verseColors().isEmpty());
        QVERIFY(marks.verseMarkDates().isEmpty());
        QCOMPARE(marks.getVerseTags("Genesis-1-4"), QStringList{"faith"});
        QVERIFY(marks.getVerseTags("Genesis-1-3-5").isEmpty());
        // "creation" was used by the range key alone, so it leaves the list of all tags with it.
        QCOMPARE(marks.allTags().values(), QStringList{"faith"});
    }

    void verseTags_data()
    {
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("markedAfter");
        QTest::addColumn<QStringList>("tagsAfter");
        QTest::newRow("tags mark an unmarked key") << false << QStringList{"a", "b"} << true << QStringList{"a", "b"};
        QTest::newRow("repeats dropped, order kept") << false << QStringList{"b", "a", "b"} << true << QStringList{"b", "a"};
        // The key was marked only through its tag, so taking the last tag away unmarks it.
        QTest::newRow("no tags unmark an uncoloured key") << false << QStringList{} << false << QStringList{};
        // A colour is a mark in its own right, so the key stays marked without tags.
        QTest::newRow("no tags keep a coloured key") << true << QStringList{} << true << QStringList{};
    }
    void verseTags()
    {
        QFETCH(bool, coloured);
        QFETCH(QStringList, tags);
        UserDataStore records;
        MarkStore marks(records);
        if (coloured)
            marks.markVerse("Genesis-1-1", blue);
        // Gives each row a tag to replace, which shows that setVerseTags sets the whole list and
        // does not add to it. The revision is read afterwards so that only the second call is
        // counted.
        marks.setVerseTags("Genesis-1-1", {"old"});
        const int revision = marks.marksRevision();
        marks.setVerseTags("Genesis-1-1", tags);
        QTEST(marks.markedVerses().contains("Genesis-1-1"), "markedAfter");
        QTEST(marks.getVerseTags("Genesis-1-1"), "tagsAfter");
        QCOMPARE(marks.verseColors().contains("Genesis-1-1"), coloured);
        // Setting tags can change which keys are marked, so the revision rises by one in each row,
        // even where the key stays marked.
        QCOMPARE(marks.marksRevision(), revision + 1);
    }

    void userTags()
    {
        UserDataStore records;
        MarkStore marks(records);
        marks.setVerseTags("Genesis-1-1", {"faith"});
        // Created after the verse was tagged, so the spy counts only what addUserTag does.
        QSignalSpy changed(&marks, &MarkStore::tagsChanged);
        marks.addUserTag("  hope ");
        marks.addUserTag("   ");   // blank: nothing
        marks.addUserTag("faith"); // in use on a verse: nothing
        QCOMPARE(changed.count(), 1);
        QCOMPARE(marks.userTags().values(), QStringList{"hope"});
        // Tags in use on verses come first, then the user's own tags.
        QCOMPARE(marks.allTags().values(), QStringList({"faith", "hope"}));
        QCOMPARE(PreferenceStore::instance().getStringList("userTags"), QStringList{"hope"});
    }

    void renamingATag_data()
    {
        QTest::addColumn<QStringList>("tagsOfA");
        QTest::addColumn<QStringList>("tagsOfB");
        QTest::addColumn<QStringList>("userTags");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("tagsOfAAfter");
        QTest::addColumn<QStringList>("tagsOfBAfter");
        QTest::addColumn<QStringList>("userTagsAfter");
        QTest::addColumn<QStringList>("allTagsAfter");
        QTest::addColumn<bool>("notifies");
        // In the user tags the old name goes and the new one is added at the end: faith, u becomes
        // u, trust. On a verse the new name takes the old one's place, so faith, x becomes trust,
        // x.
        QTest::newRow("user tag also on verses") << QStringList{"faith", "x"} << QStringList{"faith"} << QStringList{"faith", "u"}
                                                 << "faith" << "trust" << QStringList{"trust", "x"} << QStringList{"trust"}
                                                 << QStringList{"u", "trust"} << QStringList{"trust", "x", "u"} << true;
        // The verse would carry "trust" twice after the rename; the repeat is dropped and the
        // first position kept, leaving trust, x.
        QTest::newRow("onto a name the verse carries") << QStringList{"faith", "trust", "x"} << QStringList{"faith"} << QStringList{}
                                                       << "faith" << "trust" << QStringList{"trust", "x"} << QStringList{"trust"}
                                                       << QStringList{} << QStringList{"trust", "x"} << true;
        QTest::newRow("new name trimmed") << QStringList{"faith"} << QStringList{} << QStringList{} << "faith" << "  hope "
                                          << QStringList{"hope"} << QStringList{} << QStringList{} << QStringList{"hope"} << true;
        QTest::newRow("blank new name") << QStringList{"faith"} << QStringList{} << QStringList{"faith"} << "faith" << "   "
                                        << QStringList{"faith"} << QStringList{} << QStringList{"faith"} << QStringList{"faith"} << false;
        // The new name is trimmed before it is compared, so "faith " equals "faith" and nothing
        // changes or notifies.
        QTest::newRow("same name") << QStringList{"faith"} << QStringList{} << QStringList{} << "faith" << "faith "
                                   << QStringList{"faith"} << QStringList{} << QStringList{} << QStringList{"faith"} << false;
    }
    void renamingATag()
    {
        QFETCH(QStringList, tagsOfA);
        QFETCH(QStringList, tagsOfB);
        QFETCH(QStringList, userTags);
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, notifies);
        UserDataStore records;
        MarkStore marks(records);
        // User tags have to be added before the verses are tagged, because addUserTag ignores a
        // name already in use on a verse.
        for (const QString &tag : userTags)
            marks.addUserTag(tag);
        marks.setVerseTags("Genesis-1-1", tagsOfA);
        marks.setVerseTags("Genesis-1-2", tagsOfB);
        const int revision = marks.marksRevision();
        QSignalSpy changed(&marks, &MarkStore::tagsChanged);
        marks.renameTag(oldName, newName);
        QTEST(marks.getVerseTags("Genesis-1-1"), "tagsOfAAfter");
        QTEST(marks.getVerseTags("Genesis-1-2"), "tagsOfBAfter");
        QTEST(marks.userTags().values(), "userTagsAfter");
        QTEST(marks.allTags().values(), "allTagsAfter");
        QCOMPARE(changed.count(), notifies ? 1 : 0);
        // A rename does not change which keys are marked, so the marks revision stays and only
        // tagsChanged reports it.
        QCOMPARE(marks.marksRevision(), revision);
        if (notifies) // the stored tags follow
            QTEST(Json::stringListOf(storedObject("verseTags")["Genesis-1-1"]).value(), "tagsOfAAfter");
    }

    void deletingATag()
    {
        UserDataStore records;
        MarkStore marks(records);
        marks.setVerseTags("Genesis-1-1", {"faith"});
        marks.setVerseTags("Genesis-1-2", {"faith", "hope"});
        marks.addUserTag("love");
        marks.deleteTag("faith");
        marks.deleteTag("love");
        // A verse left with no tags loses its entry altogether instead of keeping an empty list.
        QVERIFY(!marks.verseTags().contains("Genesis-1-1"));
        // Deleting a tag differs here from setVerseTags with an empty list, which unmarks a key
        // without a colour.
        QVERIFY(marks.markedVerses().contains("Genesis-1-1")); // stays marked
        QCOMPARE(marks.getVerseTags("Genesis-1-2"), QStringList{"hope"});
        QVERIFY(marks.userTags().isEmpty());
        QCOMPARE(marks.allTags().values(), QStringList{"hope"});
    }

    void markedVersesAmongAList_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("none") << QStringList{} << QStringList{};
        // Genesis 9:9 is marked but not among the sample verses, so it is left out.
        QTest::newRow("single keys") << QStringList{"Genesis-1-2", "Exodus-1-3", "Genesis-9-9"}
                                     << QStringList{"Genesis-1-2", "Exodus-1-3"};
        // Only the range key is stored, so verses 2, 3 and 4 must be found by their place inside
        // the range, not by keys of their own.
        QTest::newRow("inside a range whose verses were never marked") << QStringList{"Genesis-1-2-4"}
                                                                       << QStringList{"Genesis-1-2", "Genesis-1-3", "Genesis-1-4"};
        QTest::newRow("a range entry through its own key") << QStringList{"Genesis-1-7-8"} << QStringList{"Genesis-1-7-8"};
        // The range 6 to 9 covers verse 6 and the whole entry 7-8; the entry is returned once,
        // under its own key.
        QTest::newRow("a range entry through a covering range") << QStringList{"Genesis-1-6-9"}
                                                                << QStringList{"Genesis-1-6", "Genesis-1-7-8"};
        QTest::newRow("other chapter of the range's book") << QStringList{"Genesis-2-1-1"} << QStringList{"Genesis-2-1"};
        // Keys are not normalised: a leading zero, another letter case or a plus sign gives a key
        // that matches no verse, even though the numbers would parse to the same value.
        QTest::newRow("keys written otherwise are other keys") << QStringList{"Genesis-01-2", "genesis-1-3", "Genesis-1-+4"}
                                                               << QStringList{};
    }
    void markedVersesAmongAList()
    {
        QFETCH(QStringList, marked);
        // Written straight to the preferences, because markVerse would also mark the verses of a
        // range and hide the cases where only the range key exists.
        PreferenceStore::instance().setStringList("markedVerses", marked);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // The provider skipped its initial load, so the marks are there only once this reload has
        // finished.
        testsupport::waitFor(provider.reloadUserData());
        QTEST(labels(provider.marks().getMarkedVerses(sampleVerses())), "found");
    }

    void markedVersesAreKeptPerListAndRevision()
    {
        UserDataStore records;
        MarkStore marks(records);
        marks.markVerse("Genesis-1-1", blue);
        const QList<Verse> verses = sampleVerses();
        const QList<Verse> first = marks.getMarkedVerses(verses);
        // Copying a QList shares its data, so the copy counts as the same list and the earlier
        // result is handed out again.
        QVERIFY(marks.getMarkedVerses(QList<Verse>(verses)).isSharedWith(first)); // same list data: kept
        QVERIFY(!marks.getMarkedVerses(sampleVerses()).isSharedWith(first));     // equal but other list
        // The list is the same but the revision has moved on, so the kept result no longer applies
        // and the new mark must show up.
        marks.markVerse("Genesis-1-2", red);
        QCOMPARE(labels(marks.getMarkedVerses(verses)), QStringList({"Genesis-1-1", "Genesis-1-2"}));
    }

    void selection()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QVERIFY(provider.isNavigationHighlight());
        // The first argument says whether the verse is selected already: false adds it, true takes
        // it out.
        provider.toggleVerse(false, Verse("Genesis", 1, 2, "a"));
        provider.toggleVerse(false, Verse("Genesis", 1, 1, "b"));
        QVERIFY(!provider.isNavigationHighlight());
        // The verse to remove is found by its reference, so a record with other text still takes
        // out Genesis 1:2.
        provider.toggleVerse(true, Verse("Genesis", 1, 2, "another record, same reference"));
        QCOMPARE(labels(provider.selectedVerses()), QStringList{"Genesis-1-1"});
        // The highlight flag follows the last action, not the size of the selection: off after
        // adding, on after removing although 1:1 is still selected, and off after clearing.
        QVERIFY(provider.isNavigationHighlight());
        provider.clearSelectedVerses();
        QVERIFY(provider.selectedVerses().isEmpty());
        QVERIFY(!provider.isNavigationHighlight());
    }

    void markingTheSelection()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // Tagging marks the verse at once, which is why Genesis-1-2 comes first in the order of
        // marked keys below.
        provider.marks().setVerseTags("Genesis-1-2", {"kept"});
        provider.toggleVerse(false, Verse("Genesis", 1, 2, "a"));
        provider.toggleVerse(false, Verse("Genesis", 1, 3, "b", 4));
        provider.markSelectedVerses(red);
        // The selected entry 3-4 is marked through its range key, so verses 3 and 4 are marked
        // along with it.
        QCOMPARE(provider.marks().markedVerses().values(), QStringList({"Genesis-1-2", "Genesis-1-3", "Genesis-1-4", "Genesis-1-3-4"}));
        QCOMPARE(provider.marks().getVerseTags("Genesis-1-2"), QStringList{"kept"}); // marking never changes tags
        QVERIFY(provider.selectedVerses().isEmpty());

        provider.toggleVerse(false, Verse("Genesis", 1, 3, "b", 4));
        // Unmarking the selected range entry takes out 3, 4 and 3-4 together; the verse that was
        // not selected stays.
        provider.unmarkSelectedVerses();
        QCOMPARE(provider.marks().markedVerses().values(), QStringList{"Genesis-1-2"});

        // An empty selection marks nothing and still clears and notifies.
        QSignalSpy changed(&provider, &MainProvider::changed);
        // The revision must not move, since no mark changes; only the provider reports a change.
        const int revision = provider.marks().marksRevision();
        provider.markSelectedVerses(blue);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(provider.marks().marksRevision(), revision);
    }

    void storedForms()
    {
        {
            // The records live only inside this block, so the checks after it read what reached
            // the preferences and not the objects' memory.
            UserDataStore records;
        MarkStore marks(records);
            marks.markVerse("Genesis-1-1", red);
            marks.setVerseTags("Genesis-1-1", {"faith", "hope"});
            marks.addUserTag("love");
        }
        PreferenceStore &store = PreferenceStore::instance();
        QCOMPARE(store.getStringList("markedVerses"), QStringList{"Genesis-1-1"});
        QCOMPARE(store.getString("verseColors"), QString(R"({"Genesis-1-1":4293673082})"));
        // The date is stored as local time with milliseconds and no zone suffix.
        QCOMPARE(store.getString("verseMarkDates"), QString(R"({"Genesis-1-1":"2024-05-01T08:30:00.250"})"));
        QCOMPARE(store.getString("verseTags"), QString(R"({"Genesis-1-1":["faith","hope"]})"));
        QCOMPARE(store.getStringList("userTags"), QStringList{"love"});

        // Read back by a later run: the same ARGB number and the same local time.
        QVERIFY(store.flush());
        // Flushing first and then replacing the instance makes the next provider read the values
        // that were saved, not those still held in memory.
        PreferenceStore::resetInstanceForTests();
        MainProvider later(MainProvider::InitialLoad::Skip);
        testsupport::waitFor(later.reloadUserData());
        QCOMPARE(later.marks().verseColors().value("Genesis-1-1"), red);
        QCOMPARE(later.marks().verseMarkDates().value("Genesis-1-1"), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 250)));
        QCOMPARE(later.marks().allTags().values(), QStringList({"faith", "hope", "love"}));
    }

    // A verse marked while the records are read at a start (a large store takes a second) is neither
    // dropped nor written over by the read: it is stored at once, and the read taken holds it beside
    // what was stored before.
    void aMarkMadeWhileTheRecordsAreReadIsKept()
    {
        {
            // Leaves one mark from an earlier run, so that a read which replaced the new mark and
            // a write which replaced the old one would both show.
            UserDataStore records;
            MarkStore marks(records);
            marks.markVerse("Genesis-1-1", red);
        }
        QVERIFY(PreferenceStore::instance().flush());
        UserRecords records;
        // The order is the point of the test: beginRead comes before the work starts, the mark is
        // made while the read is outstanding, and take then joins the two.
        records.beginRead();
        QCoro::Task<UserRecords::Read> reading = UserRecords::readOnWorker();
        records.marks().markVerse("Exodus-1-3", blue);
        records.take(testsupport::waitFor(std::move(reading)));
        // The key stored earlier comes first and the one marked during the read follows.
        QCOMPARE(records.marks().markedVerses().values(), (QStringList{"Genesis-1-1", "Exodus-1-3"}));
        QCOMPARE(records.marks().verseColors().value("Exodus-1-3"), blue);
        PreferenceStore &store = PreferenceStore::instance();
        QCOMPARE(store.getStringList("markedVerses"), (QStringList{"Genesis-1-1", "Exodus-1-3"}));
        // The colours must be joined as well as the keys, or the verse from the earlier run would
        // stay marked but lose its colour in the store. The size_t cast matches the type returned
        // by size(), as QCOMPARE needs equal types.
        QCOMPARE(storedObject("verseColors").size(), size_t(2));
    }

private:
    // Held by pointer so that init can create fresh folders for each test and cleanup can remove
    // them before the next.
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestMarks)
#include "tst_marks.moc"
