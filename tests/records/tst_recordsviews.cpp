// The saved-verses page, the tag manager and the tag dialog, offscreen on a real reading state: the
// embedded and the framed page, the search toggle, the tag chips and the glass sort button, the empty
// states in both languages, the entry actions, and a change made in one place showing in the others.

#include "RecordingShareService.h"
#include "RecordsViewsFixture.h"
#include "styles/Appearance.h"

using namespace recordsviews;

class TestRecordsViews : public QObject
{
    Q_OBJECT
private slots:
    void framedAndEmbeddedPage()
    {
        RecordsViewsWorld world;
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().markVerse("Genesis-1-2", recordsViewsBlue);
        world.provider->marks().markVerse("Exodus-1-1", recordsViewsBlue);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);

        h.call("openMarked", false);
        QTRY_VERIFY(h.find("markedTitle"));
        QCOMPARE(h.text("markedTitle"), QString("Saved verses"));
        QTRY_COMPARE(h.listedEntries(), 2); // Genesis 1:1-2 merged, Exodus 1:1
        QTRY_VERIFY(h.find("markedEntry0"));
        QVERIFY(!h.find("markedSearchField"));

        // The search toggle shows the field; typing filters; closing empties it and lists all again.
        QVERIFY(h.click("markedSearchToggle"));
        QTRY_VERIFY(h.find("markedSearchField"));
        h.typeKeys("markedSearchField", "void");
        QTRY_COMPARE(h.listedEntries(), 1);
        QVERIFY(h.click("markedSearchToggle"));
        QTRY_VERIFY(!h.find("markedSearchField"));
        QCOMPARE(h.markedState()->searchQuery(), QString());
        QCOMPARE(h.listedEntries(), 2);

        // Embedded: the list without app bar.
        h.call("openMarked", true);
        QTRY_VERIFY(h.find("markedList"));
        QVERIFY(!h.find("markedTitle"));
        QVERIFY(!h.find("markedSearchToggle"));
        QTRY_COMPARE(h.listedEntries(), 2);
    }

    void emptyStates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << "Your saved verses belong here"
                            << "Tap a verse while reading and choose a colour to save it here.";
        QTest::newRow("am") << "am" << "እስካሁን የተቀመጡ ጥቅሶች የሉም" << "በሚያነቡበት ጊዜ ጥቅስ ይንኩና ቀለም ይምረጡ፤ ጥቅሱ እዚህ ይቀመጣል።";
    }
    void emptyStates()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        RecordsViewsWorld world;
        world.colors.setAppLanguage(language);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", true);
        QTRY_VERIFY(h.find("markedEmptyState"));
        QCOMPARE(h.text("emptyStateTitle"), title);
        QCOMPARE(h.text("emptyStateMessage"), message);
        QVERIFY(!h.find("markedList"));
        const auto walk = [&] { return language == "am" ? h.foreignTexts() : QString(); };
        QCOMPARE(walk(), QString());

        // A mark made in the reader shows at once; a filter that leaves nothing says so.
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        QTRY_VERIFY(h.find("markedList"));
        QVERIFY(!h.find("markedEmptyState"));
        QCOMPARE(walk(), QString());
        h.markedState()->setSelectedTag("nothing");
        QTRY_VERIFY(h.find("markedNoResults"));
        QCOMPARE(walk(), QString());

        // The other records in the same language: notes, memorization, the prayer journal, the tags.
        const QList<std::tuple<const char *, QVariant, QString>> pages{{"openNotes", {}, "notesPage"},
                                                                      {"openMemorization", {}, "memorizationPage"},
                                                                      {"openPrayer", false, "prayerJournalPage"},
                                                                      {"openTags", false, "tagManagementPage"}};
        for (const auto &[open, argument, page] : pages) {
            h.call(open, argument);
            QTRY_VERIFY(h.find(page));
            QTRY_COMPARE(walk(), QString());
        }
        world.colors.setAppLanguage("en");
    }

    void tagChipsAndGlassSortButton()
    {
        RecordsViewsWorld world;
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().markVerse("Exodus-1-1", recordsViewsBlue);
        world.provider->marks().setVerseTags("Genesis-1-1", {"faith"});
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", false);
        QTRY_COMPARE(h.listedEntries(), 2);

        QTRY_VERIFY(h.find("markedChip-faith"));
        QVERIFY(h.click("markedChip-faith"));
        QTRY_COMPARE(h.listedEntries(), 1);
        QCOMPARE(h.find("markedChip-faith")->property("selected").toBool(), true);
        QCOMPARE(h.find("markedChipAll")->property("selected").toBool(), false);
        QVERIFY(h.click("markedChip-faith")); // again: the filter is cleared
        QTRY_COMPARE(h.listedEntries(), 2);
        QVERIFY(h.click("markedChip-faith"));
        QTRY_COMPARE(h.listedEntries(), 1);
        QVERIFY(h.click("markedChipAll"));
        QTRY_COMPARE(h.listedEntries(), 2);

        // The sort button only in the glass look.
        QVERIFY(!h.find("markedSortButton"));
        world.colors.setGlassUiEnabled(true);
        QTRY_VERIFY(h.find("markedSortButton"));
        QCOMPARE(h.find("markedSortButton")->property("text").toString(), h.markedState()->sortLabel());
        const bool newest = h.markedState()->sortByNewest();
        QVERIFY(h.click("markedSortButton"));
        QTRY_COMPARE(h.markedState()->sortByNewest(), !newest);
        QTRY_VERIFY(h.find("entryRibbon"));
        world.colors.setGlassUiEnabled(false);
        QTRY_VERIFY(!h.find("markedSortButton"));
    }

    void changesShowEverywhere()
    {
        RecordsViewsWorld world;
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().markVerse("Exodus-1-1", recordsViewsBlue);
        world.provider->marks().setVerseTags("Genesis-1-1", {"faith"});
        world.provider->marks().setVerseTags("Exodus-1-1", {"faith"});
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openBoth");
        QTRY_VERIFY(h.find("tagCount-faith"));
        QCOMPARE(h.text("tagCount-faith"), QString("2 verses"));

        // Added in the manager: a chip in the list at once.
        h.typeKeys("tagAddField", "  hope ");
        QVERIFY(h.click("tagAddButton"));
        QTRY_VERIFY(h.find("markedChip-hope"));
        QTRY_COMPARE(h.text("tagCount-hope"), QString("0 verses"));
        QCOMPARE(h.text("tagAddField"), QString());

        // Renamed in the manager: the chip and the entries' tags follow.
        QVERIFY(h.click("tagRename-faith"));
        QTRY_VERIFY(h.find("tagRenameField"));
        h.find("tagRenameField")->setProperty("text", "trust");
        QVERIFY(h.click("tagRenameConfirm"));
        QTRY_VERIFY(h.find("markedChip-trust"));
        QVERIFY(!h.find("markedChip-faith"));
        QTRY_VERIFY(h.find("entryTag-trust"));

        // Removed from the list (confirmed): the manager's count follows; a cancel changes nothing.
        QVERIFY(h.click("entryRemove"));
        QTRY_VERIFY(h.find("markedRemoveCancel"));
        QVERIFY(h.click("markedRemoveCancel"));
        QTRY_VERIFY(!h.find("markedRemoveDialog"));
        QCOMPARE(h.listedEntries(), 2);
        QVERIFY(h.click("entryRemove"));
        QTRY_VERIFY(h.find("markedRemoveConfirm"));
        QVERIFY(h.click("markedRemoveConfirm"));
        QTRY_COMPARE(h.listedEntries(), 1);
        QTRY_COMPARE(h.text("tagCount-trust"), QString("1 verse"));

        // Deleted in the manager: the chip goes, the verse stays.
        QVERIFY(h.click("tagDelete-trust"));
        QTRY_VERIFY(h.find("tagDeleteConfirm"));
        QVERIFY(h.click("tagDeleteConfirm"));
        QTRY_VERIFY(!h.find("markedChip-trust"));
        QTRY_VERIFY(!h.find("tagRow-trust"));
        QCOMPARE(h.listedEntries(), 1);

        // Marked in the reader: one entry more.
        world.provider->marks().markVerse("Psalms-23-1", recordsViewsBlue);
        QTRY_COMPARE(h.listedEntries(), 2);
    }

    // Opened from the marked verses, the tag manager takes the keys: the first words typed go into
    // its "Add tag..." field.
    void theTagManagerTakesTheFirstWordsTyped()
    {
        RecordsViewsWorld world;
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", false);
        QTRY_VERIFY(h.find("markedManageTags"));
        QVERIFY(h.click("markedManageTags"));
        QTRY_VERIFY(h.find("tagAddField"));
        QTRY_VERIFY(h.navigatorAtRest());
        for (const char letter : QByteArrayLiteral("hope"))
            QTest::keyClick(&h.view, letter);
        QTRY_COMPARE(h.text("tagAddField"), QString("hope"));
    }

    void tagDialogFromAnEntry()
    {
        RecordsViewsWorld world;
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().setVerseTags("Genesis-1-1", {"faith"});
        world.provider->marks().addUserTag("hope");
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", false);
        QTRY_VERIFY(h.find("entryTags"));

        // Cancel keeps the tags.
        QVERIFY(h.click("entryTags"));
        QTRY_VERIFY(h.find("tag_hope"));
        QCOMPARE(h.find("tag_faith")->property("selected").toBool(), true);
        QVERIFY(h.click("tag_hope"));
        QVERIFY(h.click("tagSelectorCancel"));
        QTRY_VERIFY(!h.find("tag_hope"));
        QCOMPARE(world.provider->marks().getVerseTags("Genesis-1-1"), QStringList{"faith"});

        // Apply stores the chosen tags, the key's own first; the list shows them.
        QVERIFY(h.click("entryTags"));
        QTRY_VERIFY(h.find("tag_hope"));
        QCOMPARE(h.find("tag_hope")->property("selected").toBool(), false);
        QVERIFY(h.click("tag_hope"));
        QVERIFY(h.click("tagSelectorApply"));
        QTRY_COMPARE(world.provider->marks().getVerseTags("Genesis-1-1"), QStringList({"faith", "hope"}));
        QTRY_VERIFY(h.find("entryTag-hope"));

        // "Manage Tags": the dialog steps aside for the manager and comes back with its changes.
        QVERIFY(h.click("entryTags"));
        QTRY_VERIFY(h.find("tagSelectorManage"));
        QVERIFY(h.click("tagSelectorManage"));
        QTRY_VERIFY(h.find("tagManagerTitle"));
        QTRY_VERIFY(!h.find("tagSelectorApply"));
        world.provider->marks().renameTag("hope", "joy");
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QVERIFY(h.click("tagManagerBack"));
        QTRY_VERIFY(h.find("tag_joy"));
        QCOMPARE(h.find("tag_joy")->property("selected").toBool(), true);
        QVERIFY(h.click("tagSelectorApply"));
        QTRY_COMPARE(world.provider->marks().getVerseTags("Genesis-1-1"), QStringList({"faith", "joy"}));
    }

    void glassMoreSheetRemovesWithoutAsking()
    {
        RecordsViewsWorld world;
        world.colors.setGlassUiEnabled(true);
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().markVerse("Exodus-1-1", recordsViewsBlue);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", false);
        QTRY_COMPARE(h.listedEntries(), 2);
        QTRY_VERIFY(h.find("entryMore"));
        QVERIFY(!h.find("entryRemove"));
        const QString first = testsupport::value(h.markedState()->entries()->index(0), "verseKey").toString();

        QVERIFY(h.click("entryMore"));
        QTRY_VERIFY(h.inside("contextRemove"));
        QVERIFY(h.click("contextRemove"));
        QTRY_COMPARE(h.listedEntries(), 1);
        QVERIFY(!h.find("markedRemoveDialog"));
        QVERIFY(!world.provider->marks().markedVerses().contains(first));
        world.colors.setGlassUiEnabled(false);
    }

    void shareAndOpen()
    {
        RecordsViewsWorld world;
        RecordingShareService share;
        world.provider->marks().markVerse("Genesis-1-1", recordsViewsBlue);
        world.provider->marks().markVerse("Genesis-1-2", recordsViewsBlue);
        RecordsViewsHarness h;
        QVERIFY(h.exposed);
        h.call("openMarked", false);
        QTRY_VERIFY(h.find("entryShare"));

        QVERIFY(h.click("entryShare"));
        QTRY_VERIFY(h.inside("shareAsText"));
        QCOMPARE(h.text("shareReference"), QString("Genesis 1:1-2"));
        QVERIFY(h.click("shareAsText"));
        QTRY_COMPARE(share.sharedTexts.size(), 1);
        QCOMPARE(share.sharedTexts.first(),
                 QString("1 In the beginning God created the heaven and the earth. 2 And the earth was without form, and void.\nGenesis 1:1-2"));

        // A card style opens the card page over the list.
        QTRY_VERIFY(!h.find("shareAsText"));
        QVERIFY(h.click("entryShare"));
        QTRY_VERIFY(h.inside("cardStyle0"));
        QVERIFY(h.click("cardStyle0"));
        QTRY_VERIFY(h.find("verseOfTheDayPage"));
        QCOMPARE(h.find("verseOfTheDayPage")->property("reference").toString(), QString("Genesis 1:1-2"));
        // The studio opens in the style chosen on the tile.
        QCOMPARE(h.find("verseOfTheDayPage")->property("pageState").value<QObject *>()->property("presetIndex").toInt(), 0);
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QTRY_VERIFY(!h.find("cardStyle0")); // the sheet has gone from over the page
        QVERIFY(h.click("verseCardBack"));
        QTRY_VERIFY(!h.find("verseOfTheDayPage"));
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());

        // A tap on the card opens the reader on the entry.
        QVERIFY(h.click("entryText"));
        QTRY_VERIFY(h.find("homePage"));
        const QVariant verse = h.find("homePage")->property("initialVerse");
        QCOMPARE(verse.value<Verse>().verse(), 1);
        QCOMPARE(verse.value<Verse>().verseEndOrZero(), 2);
    }
};

VELTRANE_TEST_MAIN(TestRecordsViews)
#include "tst_recordsviews.moc"
