// The reading state's main roads: the initial load (stored or fallback version, user data, history,
// the last position restored through the book-name mapping, failures and the retry), initialize, the
// current chapter and its saved keys, the next and previous chapter, split view, scroll controllers,
// cross references, search flag.

#include "ReadingStateFixture.h"
#include "platform/PreferenceStore.h"
#include "providers/NavigationService.h"

#include <QSignalSpy>

using namespace testsupport;
using namespace readingstate;

namespace {
// Keeps the order of the list, so a comparison with the result checks the order of the versions as
// well as which ones are there.
QStringList ids(const QList<BibleVersion> &versions)
{
    QStringList out;
    for (const BibleVersion &version : versions)
        out << version.id;
    return out;
}
} // namespace

// Most tests here use loadedProvider, which hands back a provider whose initial load is over.
// Tests that need the state before or during the load make a MainProvider themselves, and
// InitialLoad::Skip gives one that does not load on its own.
class TestReadingState : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row too, so the preferences, files and assets a row puts in place
    // start from a new fixture.
    void init() { m_fixture = std::make_unique<Fixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Each row sets up the preferences and files, then names the version and chapter shown after
    // the load and what "selectedVersion" holds afterwards. An empty storedAfter means that the
    // load wrote no version.
    void initialLoad_data()
    {
        QTest::addColumn<QString>("storedVersion"); // empty: none stored
        QTest::addColumn<QString>("installed");     // a version file put in place with the English text
        QTest::addColumn<QString>("lastBook");
        QTest::addColumn<int>("lastChapter");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("nothing stored") << "" << "" << "" << 0 << "AMH" << "ኦሪት ዘፍጥረት 1" << "";
        QTest::newRow("stored version") << "KJV" << "kjv.json" << "" << 0 << "KJV" << "Genesis 1" << "KJV";
        // KJV is in the manifest but its file is missing: AMH is shown, while the stored choice
        // stays KJV. The next row differs on purpose: a version the manifest does not list is
        // replaced in the preferences, even though its file exists.
        QTest::newRow("stored version's file deleted") << "KJV" << "" << "" << 0 << "AMH" << "ኦሪት ዘፍጥረት 1" << "KJV";
        QTest::newRow("stored version not in the manifest") << "NIV" << "niv.json" << "" << 0 << "AMH" << "ኦሪት ዘፍጥረት 1" << "AMH";
        // The saved position carries the book name of the version it was read in, so it has to be
        // mapped to the name used by the loaded version before the chapter is looked up.
        QTest::newRow("English position in Amharic") << "" << "" << "Exodus" << 2 << "AMH" << "ኦሪት ዘጸአት 2" << "";
        QTest::newRow("Amharic position in English") << "KJV" << "kjv.json" << "መዝሙረ ዳዊት" << 23 << "KJV" << "Psalms 23" << "KJV";
        // The book is found after the mapping, but this text has no chapter 3 of it. The load
        // stays in the book and opens chapter 1 instead of going back to Genesis.
        QTest::newRow("chapter missing: the book's first") << "KJV" << "kjv.json" << "ኦሪት ዘጸአት" << 3 << "KJV" << "Exodus 1" << "KJV";
        QTest::newRow("unknown book: Genesis") << "" << "" << "Tobit" << 1 << "AMH" << "ኦሪት ዘፍጥረት 1" << "";
    }
    void initialLoad()
    {
        // The columns "selected" and "current" are not fetched here; QTEST below reads them by
        // name.
        QFETCH(QString, storedVersion);
        QFETCH(QString, installed);
        QFETCH(QString, lastBook);
        QFETCH(int, lastChapter);
        QFETCH(QString, storedAfter);
        if (!storedVersion.isEmpty())
            PreferenceStore::instance().setString("selectedVersion", storedVersion);
        // The same English text is written under whatever name the row gives. For niv.json this
        // makes the file present, so only the manifest can be the reason for refusing the version.
        if (!installed.isEmpty())
            writeFile(QDir(Folders::appSupport()).filePath(installed), readFile(testDataPath("readingstate/kjv-mini.json")));
        if (!lastBook.isEmpty()) {
            PreferenceStore::instance().setString("lastBook", lastBook);
            PreferenceStore::instance().setInt("lastChapter", lastChapter);
        }

        MainProvider provider;
        // The load does not run inside the constructor. It starts when qWaitFor lets the event
        // loop run, so these two checks see the provider in its first state.
        QCOMPARE(provider.selectedVersion(), QString("KJV")); // until the load has run
        QVERIFY(!provider.isInitialized());
        QVERIFY(QTest::qWaitFor([&] { return provider.isInitialized(); }));
        QTEST(provider.selectedVersion(), "selected");
        QTEST(currentKey(provider), "current");
        // Opening a chapter also makes its first verse the current one.
        QCOMPARE(provider.currentVerse(), provider.versesByChapter().value(currentKey(provider)).first());
        QCOMPARE(ids(provider.availableVersions()), QStringList({"AMH", "KJV", "ORO"}));
        QVERIFY(!provider.isLoading());
        // A missing key and an empty text count as the same here, which is how the rows express
        // "nothing stored".
        QCOMPARE(PreferenceStore::instance().getString("selectedVersion").value_or(QString()), storedAfter);
    }

    // The preferences are filled before the provider is made, since the load reads them once at
    // the start.
    void initialLoadReadsTheUserData()
    {
        PreferenceStore::instance().setBool("enableFuzzySearch", false);
        PreferenceStore::instance().setStringList("markedVerses", {"ኦሪት ዘፍጥረት-1-1"});
        // The colour is a plain decimal number: 4282557941 is 0xFF42A5F5. It is larger than a
        // signed 32-bit integer can hold, so code that reads it needs a wider or unsigned type.
        PreferenceStore::instance().setString("verseColors", R"({"ኦሪት ዘፍጥረት-1-1":4282557941})");
        PreferenceStore::instance().setString("verseNotes", R"({"ኦሪት ዘፍጥረት-1-1":"a note"})");
        PreferenceStore::instance().setStringList("recentHistory_AMH", {"ኦሪት ዘጸአት 1"});
        PreferenceStore::instance().setStringList("recentHistory_ORO", {"Seera Uumamaa 1"});
        const auto provider = loadedProvider();
        QVERIFY(!provider->enableFuzzySearch());
        QCOMPARE(provider->marks().markedVerses().values(), QStringList{"ኦሪት ዘፍጥረት-1-1"});
        QCOMPARE(provider->notes().notes().value("ኦሪት ዘፍጥረት-1-1"), QString("a note"));
        // Histories are kept per version under "recentHistory_" and the version's id. The list
        // holds just the stored entry: opening Genesis 1 at the start does not add to it.
        QCOMPARE(provider->history().recent("AMH"), QStringList{"ኦሪት ዘጸአት 1"});
        QCOMPARE(provider->history().recent("ORO"), QStringList{"Seera Uumamaa 1"}); // every listed version
    }

    void malformedStoredValuesDoNotStopTheLoad()
    {
        // Drops the current preferences object first, so that the next one made reads the file
        // written below instead of keeping values already in memory.
        PreferenceStore::resetInstanceForTests();
        writeFile(PreferenceStore::legacyFilePath(QDir(Folders::appSupport()).filePath(PreferenceStore::defaultFileName())),
                  readFile(testDataPath("readingstate/malformed-preferences.json")));
        const auto provider = loadedProvider();
        QVERIFY(provider->isInitialized());
        QCOMPARE(currentKey(*provider), QString("ኦሪት ዘፍጥረት 1"));
        // Damage is handled per entry: the readable entries of a map survive while the others are
        // left out.
        QCOMPARE(provider->marks().verseColors().keys(), QStringList({"Genesis-1-1", "Genesis-1-4"}));
        QCOMPARE(provider->notes().metadata().keys(), QStringList{"Genesis-1-1"});
        QCOMPARE(provider->history().recent("KJV"), QStringList({"Genesis 2", "Genesis 1"}));
    }

    // With no version to load, the provider still ends as initialised, with empty lists and the
    // error in the log, so code waiting for isInitialized does not hang.
    void initialLoadWithAnEmptyManifest()
    {
        m_fixture->assets().write(VersionService::manifestAssetName(), R"({"versions": []})");
        // Made before the provider, because the message appears during the load.
        LogCapture log;
        const auto provider = loadedProvider();
        QVERIFY(provider->isInitialized());
        QVERIFY(provider->chapterKeys().isEmpty());
        QVERIFY(provider->verses().isEmpty());
        QVERIFY(log.contains("Error during initialization: "));
    }

    // The KJV file exists but cannot be parsed, so the choice of version succeeds and the load
    // itself fails. The second attempt takes the first version of the manifest, AMH.
    void initialLoadRetriesWithTheFirstVersion()
    {
        PreferenceStore::instance().setString("selectedVersion", "KJV");
        Fixture::installKjv("not JSON");
        LogCapture log;
        const auto provider = loadedProvider();
        QVERIFY(log.contains("Error during initialization: "));
        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        QCOMPARE(currentKey(*provider), QString("ኦሪት ዘፍጥረት 1"));
        QCOMPARE(PreferenceStore::instance().getString("selectedVersion"), QString("KJV")); // the retry writes nothing
    }

    void initialLoadEndsWhenTheRetryFails()
    {
        // KJV is the single version in this manifest, so the retry with the first version meets
        // the same broken file and fails as well.
        m_fixture->assets().write(VersionService::manifestAssetName(),
                                  R"({"versions": [{"id": "KJV", "name": "K", "description": "", "language": "en", "file": "kjv.json", "cover_image": ""}]})");
        Fixture::installKjv("not JSON");
        LogCapture log;
        MainProvider provider;
        // Waits for the second message, because isInitialized stays false here and waiting for it
        // would run into the timeout. Two lines mean one attempt and one retry.
        QVERIFY(QTest::qWaitFor([&] { return log.lines().filter("Error during initialization: ").size() == 2; }));
        QVERIFY(!provider.isInitialized());
        QCOMPARE(provider.selectedVersion(), QString("KJV"));
    }

    // Unlike the initial load, initialize works within the call: the results are checked right
    // after it without running the event loop.
    void initialize()
    {
        Fixture::installKjv();
        MainProvider provider(MainProvider::InitialLoad::Skip); // selects "KJV" until a load says otherwise
        QList<bool> loading;
        // The loading flag is true only while initialize runs, so it has to be recorded at each
        // changed signal; after the return it is false again.
        connect(&provider, &MainProvider::changed, this, [&] { loading << provider.isLoading(); });
        provider.initialize();
        QVERIFY(loading.contains(true));
        QVERIFY(provider.isInitialized());
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.currentVerse()->text(), QString("In the beginning God created the heaven and the earth."));

        QSignalSpy changed(&provider, &MainProvider::changed);
        provider.initialize(); // initialised: returns at once
        QCOMPARE(changed.count(), 0);
    }

    // A direct call reports its failure by throwing after logging it, whereas the initial load
    // catches the error and retries. The loading flag must be cleared on this path too, or the
    // provider would appear busy for good.
    void initializeFailure()
    {
        LogCapture log;
        MainProvider provider(MainProvider::InitialLoad::Skip); // "KJV", not downloaded
        QVERIFY_THROWS_EXCEPTION(std::exception, provider.initialize());
        QVERIFY(log.contains("Error during initialization: Bible version not downloaded: KJV"));
        QVERIFY(!provider.isInitialized());
        QVERIFY(!provider.isLoading());
        QVERIFY(provider.chapterKeys().isEmpty());
    }

    // The list has nine chapters, so 0 to 8 are valid, and -1 and 9 are the nearest values
    // outside.
    void goingToAChapter_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QString>("lastBook");
        QTest::addColumn<int>("lastChapter");
        QTest::newRow("below the list") << -1 << false << "" << 0;
        QTest::newRow("past the list") << 9 << false << "" << 0;
        QTest::newRow("a chapter") << 4 << true << "ኦሪት ዘጸአት" << 2;
        // The key is "የማቴዎስ ወንጌል 5": the chapter is what follows the last blank. Cutting at the
        // first one would store half the name and no usable number.
        QTest::newRow("last chapter, book with a blank") << 8 << true << "የማቴዎስ ወንጌል" << 5;
    }
    void goingToAChapter()
    {
        QFETCH(int, index);
        QFETCH(bool, moves);
        QFETCH(QString, lastBook);
        QFETCH(int, lastChapter);
        const auto provider = loadedProvider();
        QCOMPARE(provider->chapterKeys().size(), 9);
        // Removed so that its absence at the end proves that a refused index saves nothing.
        PreferenceStore::instance().remove("lastBook");
        QSignalSpy changed(provider.get(), &MainProvider::changed);
        provider->setCurrentIndex(index);
        QCOMPARE(changed.count(), moves ? 1 : 0);
        // A refused index leaves the current one alone, here the 0 that the load has set.
        QCOMPARE(provider->currentIndex(), moves ? index : 0);
        if (moves) {
            QCOMPARE(provider->currentVerse(), provider->versesByChapter().value(provider->chapterKeys().at(index)).first());
            QCOMPARE(PreferenceStore::instance().getString("lastBook"), lastBook);
            QCOMPARE(PreferenceStore::instance().getInt("lastChapter"), lastChapter);
            // The position is saved twice, as book and chapter and as an index into the list. The
            // initial load test restores it from the book and chapter, which still fit when
            // another version has other chapters.
            QCOMPARE(PreferenceStore::instance().getInt("index"), index);
        } else {
            QVERIFY(!PreferenceStore::instance().contains("lastBook"));
        }
    }

    // Views of many rows follow narrower signals: each change announces only the parts it changed,
    // before changed(). The marks and tags announce theirs on their own store, and are no change of the
    // reading state.
    void narrowerSignals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("currentVerse");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<bool>("tags");
        QTest::newRow("tap a verse") << "toggle" << true << false << false << false;
        // Nothing is selected at this point, yet clearing still announces a change of the
        // selection.
        QTest::newRow("clear the selection") << "clear" << true << false << false << false;
        QTest::newRow("go to a chapter") << "chapter" << false << true << false << false;
        // Setting the verse that is already current sends changed() but not the narrower signal,
        // which spares the views that follow the latter.
        QTest::newRow("the same verse again") << "sameVerse" << false << false << false << false;
        QTest::newRow("mark a verse") << "mark" << false << false << true << false;
        // The tag is new to the store, so giving it to a verse changes both the marks and the list
        // of tags.
        QTest::newRow("tag a verse") << "tagVerse" << false << false << true << true;
        QTest::newRow("add a user tag") << "tag" << false << false << false << true;
        QTest::newRow("split view") << "split" << false << false << false << false;
    }
    void narrowerSignals()
    {
        QFETCH(QString, change);
        QFETCH(bool, selection);
        QFETCH(bool, currentVerse);
        QFETCH(bool, marks);
        QFETCH(bool, tags);
        const auto provider = loadedProvider();
        // A copy, so it stays valid when one of the changes below moves to another verse.
        const Verse first = *provider->currentVerse();
        // The spies are attached after the load, so its own signals are not counted.
        QSignalSpy selectionChanged(provider.get(), &MainProvider::selectionChanged);
        QSignalSpy currentVerseChanged(provider.get(), &MainProvider::currentVerseChanged);
        QSignalSpy marksChanged(&provider->marks(), &MarkStore::marksChanged);
        QSignalSpy tagsChanged(&provider->marks(), &MarkStore::tagsChanged);
        QSignalSpy changed(provider.get(), &MainProvider::changed);
        if (change == QLatin1String("toggle"))
            provider->toggleVerse(false, first);
        else if (change == QLatin1String("clear"))
            provider->clearSelectedVerses();
        else if (change == QLatin1String("chapter"))
            provider->setCurrentIndex(1);
        else if (change == QLatin1String("sameVerse"))
            provider->setCurrentVerse(first);
        else if (change == QLatin1String("mark"))
            provider->marks().markVerse(QStringLiteral("Genesis-1-1"), 0xFF42A5F5);
        else if (change == QLatin1String("tagVerse"))
            provider->marks().setVerseTags(QStringLiteral("Genesis-1-2"), {QStringLiteral("hope")});
        else if (change == QLatin1String("tag"))
            provider->marks().addUserTag(QStringLiteral("hope"));
        else
            provider->setSplitView(true, QStringLiteral("KJV"));
        // Marks and tags belong to MarkStore, so a change there must leave the provider's
        // changed() silent; any other row sends it exactly once.
        QCOMPARE(changed.count(), marks || tags ? 0 : 1);
        QCOMPARE(selectionChanged.count(), selection ? 1 : 0);
        QCOMPARE(currentVerseChanged.count(), currentVerse ? 1 : 0);
        QCOMPARE(marksChanged.count(), marks ? 1 : 0);
        QCOMPARE(tagsChanged.count(), tags ? 1 : 0);
    }

    // The previous or next chapter: the same book's neighbour, else the neighbouring key of the list.
    void goingToTheNextOrPreviousChapter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("logged");
        QTest::newRow("next in the book") << "ኦሪት ዘፍጥረት 1" << true << "ኦሪት ዘፍጥረት 2" << "";
        QTest::newRow("next book") << "ኦሪት ዘፍጥረት 3" << true << "ኦሪት ዘጸአት 1" << "";
        QTest::newRow("back into the previous book") << "ኦሪት ዘጸአት 1" << false << "ኦሪት ዘፍጥረት 3" << "";
        // Chapter 2 of this book is not in the text, so counting up finds nothing and the next key
        // of the list, chapter 23, is taken.
        QTest::newRow("chapter missing in the book: next key") << "መዝሙረ ዳዊት 1" << true << "መዝሙረ ዳዊት 23" << "";
        QTest::newRow("book with a blank, back") << "የማቴዎስ ወንጌል 5" << false << "መዝሙረ ዳዊት 23" << "";
        // At either end of the list the chapter stays the same and the log says why.
        QTest::newRow("nothing before the first") << "ኦሪት ዘፍጥረት 1" << false << "ኦሪት ዘፍጥረት 1" << "No previous chapter found";
        QTest::newRow("nothing after the last") << "የማቴዎስ ወንጌል 5" << true << "የማቴዎስ ወንጌል 5" << "No next chapter found";
    }
    void goingToTheNextOrPreviousChapter()
    {
        QFETCH(QString, from);
        QFETCH(bool, forward);
        QFETCH(QString, to);
        QFETCH(QString, logged);
        const auto provider = loadedProvider();
        // The key must be in the list: indexOf gives -1 for an unknown one, which setCurrentIndex
        // ignores, and the test would then start from the first chapter.
        provider->setCurrentIndex(int(provider->chapterKeys().indexOf(from)));
        PageController pages; // no page view attached: the move of the view is skipped
        LogCapture log;
        // The navigation finishes asynchronously, so its result is awaited before the state is
        // checked.
        testsupport::waitFor(NavigationService::handleNavigation(forward, *provider, &pages));
        // The index and the current verse are held separately; this check and the next make sure
        // that both moved to the same chapter.
        QCOMPARE(provider->chapterKeys().value(provider->currentIndex()), to);
        QCOMPARE(provider->currentVerse()->book() + ' ' + QString::number(provider->currentVerse()->chapter()), to);
        if (logged.isEmpty())
            QCOMPARE(provider->history().recent("AMH").value(0), to);
        else
            QVERIFY(log.contains(logged));
    }

    void splitView()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QVERIFY(!provider.isSplitView());
        QVERIFY(provider.isVerticalSplit());
        provider.setSplitView(true, QString("KJV"));
        QVERIFY(provider.isSplitView());
        QCOMPARE(provider.secondaryVersion(), QString("KJV"));
        // Called without a version, which switches the view off but must not erase the one chosen
        // before.
        provider.setSplitView(false);
        QCOMPARE(provider.secondaryVersion(), QString("KJV")); // kept for the next time
        provider.setVerticalSplit(false);
        QVERIFY(!provider.isVerticalSplit());
    }

    // The provider keeps a limited number of controllers and drops the one unused for longest.
    // With 0 to 49 made and 0 asked for again, 1 is the oldest, so the request for KJV removes 1
    // and keeps 0 and 2.
    void scrollControllers()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // A QPointer turns null when its object is destroyed, which is how the test sees which
        // controller was dropped.
        QList<QPointer<ScrollController>> made;
        for (int index = 0; index < MainProvider::maxScrollControllers; ++index)
            made << provider.scrollControllerFor("AMH", index);
        QCOMPARE(provider.scrollControllerFor("AMH", 0), made.at(0).data()); // asked again: moved to the end
        ScrollController *fifty = provider.scrollControllerFor("KJV", 0);    // a 51st: the oldest goes
        // The dropped controller is deleted through a deferred delete event. No event loop runs
        // here, so the event has to be delivered by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(made.at(1).isNull());
        QVERIFY(!made.at(0).isNull() && !made.at(2).isNull());
        QCOMPARE(provider.scrollControllerFor("KJV", 0), fifty);
        // Checked against null and not against the old pointer, since a new object may get the
        // address of the deleted one.
        QVERIFY(provider.scrollControllerFor("AMH", 1) != nullptr); // made again
    }

    // Setting references works as a switch: the index already shown hides them, another index
    // replaces them in one step without a clear in between.
    void crossReferences()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        const QList<QVariantMap> first{{{"to_verse", "Gen.1.1"}}};
        const QList<QVariantMap> second{{{"to_verse", "John.1.1"}}};
        provider.setCrossReferences(3, first);
        QCOMPARE(provider.crossReferenceIndex(), 3);
        QCOMPARE(provider.crossReferencesToShow(), first);
        provider.setCrossReferences(3, first); // the same verse again hides them
        QVERIFY(!provider.crossReferenceIndex());
        QVERIFY(provider.crossReferencesToShow().isEmpty());
        provider.setCrossReferences(3, first);
        provider.setCrossReferences(5, second); // another verse replaces them
        QCOMPARE(provider.crossReferenceIndex(), 5);
        QCOMPARE(provider.crossReferencesToShow(), second);
        provider.clearCrossReferences();
        QVERIFY(!provider.crossReferenceIndex());
    }

    void fuzzySearchFlag()
    {
        {
            // The inner scope destroys this provider, so the one made at the end can know the flag
            // only from the preferences.
            const auto provider = loadedProvider();
            QVERIFY(provider->enableFuzzySearch());
            provider->setFuzzySearchEnabled(false);
        }
        QCOMPARE(PreferenceStore::instance().getBool("enableFuzzySearch"), false);
        QVERIFY(!loadedProvider()->enableFuzzySearch());
    }

private:
    std::unique_ptr<Fixture> m_fixture;
};

VELTRANE_TEST_GUILESS_MAIN(TestReadingState)
#include "tst_readingstate.moc"
