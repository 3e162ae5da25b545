// Loading versions: raw texts and their cache, the built-in Amharic asset, the whole-version parse into
// MainProvider, merging books parsed on a worker, chapters, book lists and the version manifest.

#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Gzip.h"
#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "services/ProtectedBibleAsset.h"
#include "services/ReadLastIndex.h"
#include "services/VersionService.h"
#include "services/VersionText.h"
#include "utils/TextScramble.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
QString appSupportFile(const QString &name)
{
    // The folder is asked for on each call and not kept, since init() sets up new TestFolders for
    // each slot and row.
    return QDir(Folders::appSupport()).filePath(name);
}

void installVersionFile(const QString &name, const QByteArray &bytes)
{
    // Puts a file where a downloaded version would lie. The name must be the lower-case id with
    // ".json" for the version to be found.
    writeFile(appSupportFile(name), bytes);
}

QByteArray kjvMini()
{
    return readFile(testDataPath("bibletext/kjv-mini.json"));
}

// Runs the call and returns the message of its exception. A call that does not throw gives "<no
// error>", so a missing exception fails the comparison with a readable text instead of passing
// unnoticed.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

// The order matters: books as they stand in the file and chapters by number, so "Exodus 10"
// follows "Exodus 2" and not "Exodus 1". Several slots compare a provider's keys with this list.
const QStringList kjvMiniKeys{"Genesis 1", "Genesis 2", "Exodus 1", "Exodus 2", "Exodus 10", "Psalms 3", "Revelation 22"};
} // namespace

// Follows a version from its file to the data shown. FetchVerses reads and caches the raw text,
// ProtectedBibleAsset restores the built-in one, and MainProvider parses a whole version or single
// books and signals changes. VersionService lists what can be loaded. The services keep static
// caches, so init() gives each slot and row new folders and clears them; a test then installs the
// files it needs before it calls the provider.
class TestVersionLoading : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // cleanup() has already released the previous folders, so two sets do not exist at once.
        // The resets matter as much as the folders: a raw text cached by an earlier slot would be
        // returned even though its file is gone.
        m_folders = std::make_unique<TestFolders>();
        FetchVerses::resetForTests();
        VersionService::resetForTests();
    }
    void cleanup() { m_folders.reset(); }

    // ---- raw texts ----

    void rawTextErrors_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file");     // written to app-support before the call ("" none)
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("not downloaded") << "KJV" << "" << QByteArray() << "Bible version not downloaded: KJV";
        QTest::newRow("empty file") << "KJV" << "kjv.json" << QByteArray() << "Bible version file is empty: assets/kjv.json";
        // The byte 0xFE cannot occur in UTF-8, so the text is refused before it reaches the JSON
        // parser.
        QTest::newRow("not UTF-8") << "KJV" << "kjv.json" << QByteArray("{\"\xfe\"}") << "Bible version file is not valid UTF-8: ";
        QTest::newRow("path in the id") << "../secrets" << "" << QByteArray() << "Invalid version id: ../secrets";
        // The file is really there, and the id is refused all the same: an id is checked before it
        // becomes part of a path.
        QTest::newRow("separator in the id") << "a/b" << "a/b.json" << QByteArray("{}") << "Invalid version id: a/b";
        QTest::newRow("blank in the id") << "K JV" << "" << QByteArray() << "Invalid version id: K JV";
    }
    void rawTextErrors()
    {
        QFETCH(QString, id);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        if (!file.isEmpty())
            installVersionFile(file, bytes);
        QVERIFY2(errorOf([&] { FetchVerses::loadRawJson(id); }).startsWith(error),
                 qPrintable(errorOf([&] { FetchVerses::loadRawJson(id); })));
        // Readiness asks for a valid id and an existing file and does not look inside, so an empty
        // or damaged file still counts as ready. A failed loadRawJson() leaves the file in place.
        QCOMPARE(FetchVerses::isVersionReady(id), !file.isEmpty() && FetchVerses::versionFileName(id).has_value());
    }

    void aFileOverTheSizeLimitIsNotRead()
    {
        QFile file(appSupportFile("kjv.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is enough, and the size has to be checked before the content is
        // read.
        QVERIFY(file.resize(FetchVerses::maxVersionFileBytes + 1)); // sparse: nothing is written
        file.close();
        QCOMPARE(errorOf([] { FetchVerses::loadRawJson("KJV"); }),
                 "Bible version file is larger than 64 MB: " + appSupportFile("kjv.json"));
    }

    void rawTextIsCachedUntilEvicted()
    {
        installVersionFile("kjv.json", kjvMini());
        QVERIFY(FetchVerses::isVersionReady("kjv")); // the file of "kjv" is kjv.json too
        QCOMPARE(FetchVerses::loadRawJson("KJV"), kjvMini());
        // With the file gone, the next read can be answered from the cache alone. isVersionReady()
        // looks at the disk instead, so for a while a version can be readable and not ready.
        QFile::remove(appSupportFile("kjv.json"));
        QCOMPARE(FetchVerses::loadRawJson("KJV"), kjvMini());
        QVERIFY(!FetchVerses::isVersionReady("KJV"));
        // Whoever replaces or deletes a version file has to evict its text, or the old one goes on
        // being returned.
        FetchVerses::evictCache("KJV");
        QCOMPARE(errorOf([] { FetchVerses::loadRawJson("KJV"); }), QStringLiteral("Bible version not downloaded: KJV"));
    }

    // Kept while it is read, forgotten a while after the last read: then the file is read again.
    void rawTextIsForgottenWhenNoLongerRead()
    {
        installVersionFile("kjv.json", kjvMini());
        QCOMPARE(FetchVerses::loadRawJson("KJV"), kjvMini());
        QVERIFY(FetchVerses::isRawTextKept("KJV"));
        QFile::remove(appSupportFile("kjv.json"));
        // The macro polls isRawTextKept() and runs the event loop in between, so asking must not
        // itself count as a read; if it did, the text would be kept for as long as the test waits.
        QTRY_VERIFY_WITH_TIMEOUT(!FetchVerses::isRawTextKept("KJV"), 10000);
        QCOMPARE(errorOf([] { FetchVerses::loadRawJson("KJV"); }), QStringLiteral("Bible version not downloaded: KJV"));
    }

    void builtInVersionIsReadyWithoutTheDisk()
    {
        // Readiness of the built-in version is decided by its id, in either case, and says nothing
        // about the asset: loading it here still fails.
        TemporaryAssets nowhere; // no asset at all
        QVERIFY(FetchVerses::isVersionReady("AMH"));
        QVERIFY(FetchVerses::isVersionReady("amh"));
        QVERIFY(errorOf([] { FetchVerses::loadRawJson("AMH"); }).startsWith("Built-in Bible text missing: "));
    }

    // ---- the built-in Amharic text ----

    void builtInAssetRestores()
    {
        TemporaryAssets assets;
        const QByteArray text = QStringLiteral(R"({"የዮሐንስ ወንጌል": {"3": {"14-15": "ሙሴም"}}})").toUtf8();
        // Scrambled first and compressed second; loading undoes the two in reverse order. Packing
        // an asset the other way round would make it unreadable.
        assets.write(ProtectedBibleAsset::assetName(), Gzip::gzip(TextScramble::scramble(text)));
        QCOMPARE(ProtectedBibleAsset::loadAmhJson(), text);
        QCOMPARE(ProtectedBibleAsset::loadBundledJson("amh"), text);
        // An id other than the built-in one is refused and not answered with the Amharic text.
        QVERIFY(errorOf([] { ProtectedBibleAsset::loadBundledJson("KJV"); }).startsWith("No built-in text"));
        // Restored on every read: a changed asset is read as it is now.
        assets.write(ProtectedBibleAsset::assetName(), Gzip::gzip(TextScramble::scramble("{}")));
        QCOMPARE(ProtectedBibleAsset::loadAmhJson(), QByteArray("{}"));
    }

    // Every byte value, at lengths around the sixteen bytes restored at a time.
    void scrambleAndGzipRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray everyByte;
        for (int repeat = 0; repeat < 3; ++repeat)
            for (int b = 0; b < 256; ++b)
                everyByte.append(char(b));
        // 15, 16 and 17 lie around one block of sixteen: a tail alone, a block without a tail, and
        // a block with one byte left over. 768 is the whole of everyByte, three times the 256
        // values.
        for (const int length : {0, 1, 15, 16, 17, 256, 768})
            QTest::addRow("%d bytes", length) << everyByte.left(length);
        QTest::newRow("three megabytes") << QByteArray(3 * 1024 * 1024, 'x');
    }
    void scrambleAndGzipRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray scrambled = TextScramble::scramble(bytes);
        // A short input may come out unchanged, and the empty one must, so the two are compared
        // just from 256 bytes on.
        if (bytes.size() >= 256)
            QVERIFY(scrambled != bytes);
        QCOMPARE(TextScramble::unscramble(scrambled), bytes);
        QCOMPARE(Gzip::gunzip(Gzip::gzip(scrambled)), scrambled);
    }

    void damagedAssetFails_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("not gzip") << QByteArray("plain text") << "gzip: ";
        QTest::newRow("cut short") << Gzip::gzip(TextScramble::scramble(QByteArray(5000, 'a'))).left(40) << "gzip: ";
        // The last four bytes of a gzip stream hold the size, lowest byte first. 5000 is 0x1388;
        // with the low byte set to 0x10 it reads 0x1310, which is 4880. The data still unpacks,
        // but the sizes disagree.
        QByteArray wrongSize = Gzip::gzip(TextScramble::scramble(QByteArray(5000, 'a')));
        wrongSize[wrongSize.size() - 4] = char(0x10); // the trailer says 4880 bytes
        QTest::newRow("trailer with the wrong size") << wrongSize << "gzip: ";
        // The gzip layer is sound here. Unscrambling plain text yields bytes that are not UTF-8,
        // and the check after that step reports it.
        QTest::newRow("gzip of text that was not scrambled") << Gzip::gzip("{\"ኦሪት\": {}}") << "Built-in Bible text is not valid UTF-8";
    }
    void damagedAssetFails()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, error);
        TemporaryAssets assets;
        assets.write(ProtectedBibleAsset::assetName(), stored);
        QVERIFY(errorOf([] { ProtectedBibleAsset::loadAmhJson(); }).startsWith(error));
    }

    void builtInAmharicLoadsWhole()
    {
        // The counts below hold for the whole text, not for a sample.
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.fetchVerses("AMH");
        const QList<Verse> verses = provider.versionVerses("AMH");
        // Counts entries, not verses: one such as John 3:14-15 is a single Verse with a verseEnd.
        QCOMPARE(verses.size(), 30539);
        const QStringList keys = provider.versionChapterKeys("AMH");
        QCOMPARE(keys.first(), QStringLiteral("ኦሪት ዘፍጥረት 1"));
        QCOMPARE(keys.last(), QStringLiteral("የዮሐንስ ራእይ 22"));
        QCOMPARE(keys.size(), 1189);
        // Chapters are ordered by number; compared as text, 10 would come before 2.
        QVERIFY(keys.indexOf("መዝሙረ ዳዊት 2") < keys.indexOf("መዝሙረ ዳዊት 10"));
        const auto range = std::find_if(verses.begin(), verses.end(), [](const Verse &v) {
            return v.book() == QStringLiteral("የዮሐንስ ወንጌል") && v.chapter() == 3 && v.verse() == 14;
        });
        QVERIFY(range != verses.end());
        QCOMPARE(range->verseEnd(), std::optional<int>(15));

        // The book list is loaded apart from the verses and becomes the provider's current list.
        // Each Book holds a name and a number of chapters.
        waitFor(provider.fetchBooks("AMH"));
        QCOMPARE(provider.books().size(), 66);
        QCOMPARE(provider.books().first(), (Book{"ኦሪት ዘፍጥረት", 50}));
        QCOMPARE(provider.books().at(18), (Book{"መዝሙረ ዳዊት", 150}));
    }

    void builtInTextLoadsAndKeepsItsOrder()
    {
        // Whatever the build used (the whole text or the sample), it loads and keeps the book order.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.fetchVerses("AMH");
        const QStringList keys = provider.versionChapterKeys("AMH");
        QVERIFY(!keys.isEmpty());
        QCOMPARE(keys.first(), QStringLiteral("ኦሪት ዘፍጥረት 1"));
        QVERIFY(keys.indexOf("መዝሙረ ዳዊት 2") < keys.indexOf("መዝሙረ ዳዊት 10"));
        QVERIFY(keys.contains("የዮሐንስ ወንጌል 3"));
        // Data is kept per version, while chapterKeys() shows the selected one, so loading another
        // version does not change what is on view.
        QVERIFY(provider.chapterKeys().isEmpty()); // AMH is not the selected version
    }

    // ---- the whole-version parse ----

    void kjvLoadsFromTheApplicationSupportFolder()
    {
        const QString served = QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES"))
                                   .filePath("veltrane/bible-data/releases/download/v1.0/kjv.json");
        if (!QFile::exists(served))
            QSKIP("kjv.json was not built (no SWORD module)");
        // QFile::copy() does not overwrite, which works here because init() has just set up new
        // folders.
        QVERIFY(QFile::copy(served, appSupportFile("kjv.json")));
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.fetchVerses("KJV");
        QCOMPARE(provider.versionVerses("KJV").size(), 31102);
        QCOMPARE(provider.chapterKeys().size(), 1189); // KJV is the selected version at start
        QCOMPARE(provider.chapterKeys().first(), QStringLiteral("Genesis 1"));
        const QList<Verse> psalm = provider.versesByChapter().value("Psalms 3");
        // The psalm's heading is kept as the title of its first verse, apart from the text.
        QCOMPARE(psalm.first().title(), std::optional<QString>("A Psalm of David, when he fled from Absalom his son."));
    }

    void fetchVersesFillsTheSelectedVersion()
    {
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // Created after the provider and before the call, so it counts the signals of the load and
        // nothing earlier.
        QSignalSpy changed(&provider, &MainProvider::changed);
        provider.fetchVerses("KJV");
        // A whole version gives one signal, not one per book or chapter, so listeners refresh
        // once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(provider.versionChapterKeys("KJV"), kjvMiniKeys);
        QCOMPARE(provider.chapterKeys(), kjvMiniKeys);
        QCOMPARE(provider.versesByChapter().value("Genesis 1").size(), 3);
        QVERIFY(provider.isBookLoaded("KJV", "Exodus")); // loaded whole: every book counts as loaded
        provider.fetchVerses("KJV");
        QCOMPARE(changed.size(), 1); // in memory already
    }

    void fetchVersesFailureLeavesEmptyDataAndRetries_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // This row is valid JSON with the wrong top level, while the row "broken JSON" fails in
        // the parser itself; the messages tell them apart.
        QTest::newRow("not an object") << QByteArray("[1]") << "Unsupported JSON format for version: KJV";
        // An empty verse text does not count as a verse, so the file as a whole holds none and is
        // refused.
        QTest::newRow("no verse") << QByteArray(R"({"Genesis": {"1": {"1": ""}}})") << "Failed to parse nested format for version: KJV";
        QTest::newRow("broken JSON") << QByteArray(R"({"Genesis": )") << "Invalid JSON: ";
        QTest::newRow("not UTF-8") << QByteArray("{\"Genesis\": {\"1\": {\"1\": \"\xff\"}}}")
                                   << "Bible version file is not valid UTF-8: ";
    }
    void fetchVersesFailureLeavesEmptyDataAndRetries()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        installVersionFile("kjv.json", bytes);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // Must be alive before the call, as it has to catch the line logged during it.
        LogCapture log;
        QSignalSpy changed(&provider, &MainProvider::changed);
        // The error is logged and also thrown, so the caller still learns of it.
        QVERIFY(errorOf([&] { provider.fetchVerses("KJV"); }).startsWith(error));
        QVERIFY(log.contains("Error fetching verses for KJV: " + error));
        QVERIFY(provider.versionVerses("KJV").isEmpty());
        QVERIFY(provider.versionChapterKeys("KJV").isEmpty());
        QVERIFY(!provider.isBookLoaded("KJV", "Genesis"));
        // Listeners get no signal for a failed load, as there is nothing new to show.
        QCOMPARE(changed.size(), 0);
        // The damaged file is set aside: the version counts as not downloaded, the user is told.
        QVERIFY(!FetchVerses::isVersionReady("KJV"));
        // The bytes are moved to a .bak name and not deleted. With the damaged file out of the
        // way, a new one can be installed under the normal name, as happens next.
        QCOMPARE(readFile(appSupportFile("kjv.json.bak")), bytes);
        QCOMPARE(postedNoticeKeys(), QStringList{"version_set_aside"});

        installVersionFile("kjv.json", kjvMini());
        provider.fetchVerses("KJV"); // an empty stored list does not count as loaded
        QCOMPARE(provider.chapterKeys(), kjvMiniKeys);
    }

    // ---- books parsed on a worker ----

    void remergingABookOfAWholeVersionKeepsTheChapterOrder()
    {
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        provider.fetchVerses("KJV");
        QSignalSpy changed(&provider, &MainProvider::changed);
        waitFor(provider.fetchBook("KJV", "Genesis"));
        QCOMPARE(changed.size(), 0); // loaded whole: nothing to do

        // A merge of the same book (the search merges a book before opening one of its verses) keeps
        // Genesis first: "previous" from Genesis 1 must not lead to Revelation 22.
        provider.addBookVerses("KJV", "Genesis", FetchVerses::parseVerseIsolate({kjvMini(), "Genesis"}));
        // The merge replaces the verses of Genesis where they stand. The keys neither double nor
        // move to the end, so the list equals the one from before.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(provider.chapterKeys(), kjvMiniKeys);
        QCOMPARE(provider.versionVerses("KJV").first().text(),
                 QStringLiteral("In the beginning God created the heaven and the earth."));
    }

    void booksMergedOneByOneKeepTheBookOrder_data()
    {
        QTest::addColumn<bool>("bookListKnown");
        QTest::addColumn<QStringList>("keys");
        // The books are merged in the order Exodus, Revelation, Genesis. With the list known, each
        // goes to its place in the list; in the row after this one there is nothing to sort by,
        // and each is appended. Psalms is not fetched and appears in neither.
        QTest::newRow("book list known: text order")
            << true << QStringList{"Genesis 1", "Genesis 2", "Exodus 1", "Exodus 2", "Exodus 10", "Revelation 22"};
        QTest::newRow("book list unknown: order of merging")
            << false << QStringList{"Exodus 1", "Exodus 2", "Exodus 10", "Revelation 22", "Genesis 1", "Genesis 2"};
    }
    void booksMergedOneByOneKeepTheBookOrder()
    {
        QFETCH(bool, bookListKnown);
        QFETCH(QStringList, keys);
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        // Has to come before the merges, since the place of a book is looked up when it is merged.
        if (bookListKnown)
            waitFor(provider.fetchBooks("KJV"));
        waitFor(provider.fetchBook("KJV", "Exodus"));
        waitFor(provider.fetchBook("KJV", "Revelation"));
        waitFor(provider.fetchBook("KJV", "Genesis"));
        QCOMPARE(provider.chapterKeys(), keys);
        QVERIFY(provider.isBookLoaded("KJV", "Genesis"));
        QVERIFY(!provider.isBookLoaded("KJV", "Psalms"));
        // The loaded state belongs to version and book together: Genesis of KJV says nothing about
        // Genesis of WEB.
        QVERIFY(!provider.isBookLoaded("WEB", "Genesis"));
    }

    void fetchBookOfAMissingBookOrVersion()
    {
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QSignalSpy changed(&provider, &MainProvider::changed);
        // A book the file does not have is no error: nothing is stored and no signal is sent.
        waitFor(provider.fetchBook("KJV", "Tobit"));
        QCOMPARE(changed.size(), 0);
        QVERIFY(provider.versionVerses("KJV").isEmpty());
        // A missing version is an error. It arises on the worker and is thrown again when the
        // result is waited for, so the wait has to be inside errorOf().
        QCOMPARE(errorOf([&] { waitFor(provider.fetchBook("WEB", "Genesis")); }),
                 QStringLiteral("Bible version not downloaded: WEB"));
    }

    void bookParseOnAWorkerSplitsHeadings()
    {
        // "::" parts the heading from the verse. The heading becomes the title, and the blank
        // after the mark is dropped from the text.
        const QByteArray json = QStringLiteral(R"({"መዝሙረ ዳዊት": {"23": {"1": "የዳዊት መዝሙር።:: እግዚአብሔር እረኛዬ ነው።"}}})").toUtf8();
        // The id AMH_TEST gives the name amh_test.json; an underscore is allowed in an id, unlike
        // the blank and the slash refused above.
        installVersionFile("amh_test.json", json);
        MainProvider provider(MainProvider::InitialLoad::Skip);
        waitFor(provider.fetchBook("AMH_TEST", "መዝሙረ ዳዊት"));
        const QList<Verse> verses = provider.versionVerses("AMH_TEST");
        QCOMPARE(verses.size(), 1);
        QCOMPARE(verses.first().title(), std::optional<QString>("የዳዊት መዝሙር።"));
        QCOMPARE(verses.first().text(), QStringLiteral("እግዚአብሔር እረኛዬ ነው።"));
    }

    // ---- chapters ----

    void chapters()
    {
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QCOMPARE(provider.loadChapterVerses("KJV", "Psalms 3").size(), 2);
        // A key is a book name, a blank and a chapter number. Without the number, or with a
        // chapter the book does not have, the result is an empty list and no error.
        QVERIFY(provider.loadChapterVerses("KJV", "Psalms").isEmpty());
        QVERIFY(provider.loadChapterVerses("KJV", "Psalms 99").isEmpty());
        {
            LogCapture log;
            // Unlike fetchVerses(), this call catches the failure: it logs it and returns an empty
            // list.
            QVERIFY(provider.loadChapterVerses("WEB", "Psalms 3").isEmpty());
            QVERIFY(log.contains("Error loading verses for Psalms 3: Bible version not downloaded: WEB"));
        }
        QSignalSpy changed(&provider, &MainProvider::changed);
        provider.initializeChapter("Exodus 10"); // KJV is selected
        provider.initializeChapter("Exodus 99"); // kept even when empty
        provider.initializeChapter("Exodus 10");
        // Two signals for three calls: Exodus 10 and Exodus 99 are stored, and the repeated Exodus
        // 10 is already there. Keeping the empty chapter spares a second lookup for a chapter that
        // does not exist.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(provider.versesByChapter().value("Exodus 10").size(), 1);
        QVERIFY(provider.versesByChapter().contains("Exodus 99"));
    }

    // ---- book lists ----

    void bookLists()
    {
        installVersionFile("kjv.json", kjvMini());
        MainProvider provider(MainProvider::InitialLoad::Skip);
        LogCapture log;
        waitFor(provider.fetchBooks("KJV"));
        // The number is that of the chapters present, not the highest one: Exodus has 1, 2 and 10
        // and so counts 3.
        QCOMPARE(provider.books(), QList<Book>({{"Genesis", 2}, {"Exodus", 3}, {"Psalms", 1}, {"Revelation", 1}}));
        QVERIFY(log.contains("Fetching books for KJV"));
        QVERIFY(log.contains("Set 4 books for KJV in MainProvider"));

        // A version without a file is an ordinary case: it is logged without an error, the current
        // list becomes empty, and no list is kept for it, so a later call can try again.
        waitFor(provider.fetchBooks("WEB"));
        QVERIFY(log.contains("Books: WEB not downloaded yet"));
        QVERIFY(provider.books().isEmpty());
        QVERIFY(!provider.booksForVersion("WEB"));

        installVersionFile("bad.json", "[]");
        // Failures of fetchBooks() end in the log and are not thrown, so waiting for it needs no
        // errorOf(), in contrast to fetchBook().
        waitFor(provider.fetchBooks("BAD"));
        QVERIFY(log.contains("Error fetching books for BAD: Unsupported JSON format for books in BAD"));

        waitFor(provider.fetchBooks("../x"));
        QVERIFY(log.contains("Error fetching books for ../x: Invalid version id: ../x"));

        // A kept list is used again without reading the file.
        QFile::remove(appSupportFile("kjv.json"));
        // Counts the lines so far; an equal number after the next call shows that the list came
        // from memory. The file was removed as well, so a read could not have given four books.
        const int fetchLines = int(log.lines().filter("Fetching books for KJV").size());
        waitFor(provider.fetchBooks("KJV"));
        QCOMPARE(log.lines().filter("Fetching books for KJV").size(), fetchLines);
        QCOMPARE(provider.books().size(), 4);
    }

    void setBooksForVersion()
    {
        MainProvider provider(MainProvider::InitialLoad::Skip);
        QSignalSpy changed(&provider, &MainProvider::changed);
        const QList<Book> books{{"Genesis", 50}};
        provider.setBooksForVersion("KJV", books);
        QCOMPARE(changed.size(), 1);
        // Setting the list already held sends no signal, which keeps a listener that writes back
        // what it has read from causing a loop.
        provider.setBooksForVersion("KJV", provider.books()); // the very list it holds
        QCOMPARE(changed.size(), 1);
        // An empty list removes the one kept for the version instead of storing it, so
        // booksForVersion() answers "unknown" and not "no books".
        provider.setBooksForVersion("KJV", {});
        QVERIFY(!provider.booksForVersion("KJV"));
        QVERIFY(provider.books().isEmpty()); // the empty list still becomes the current one
        QCOMPARE(changed.size(), 2);
    }

    // ---- the manifest ----

    void builtManifestListsAmharicFirst()
    {
        const QList<BibleVersion> versions = VersionService::getAvailableVersions();
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.first().id, QStringLiteral("AMH"));
        QCOMPARE(versions.first().language, QStringLiteral("am"));
        QVERIFY(versions.first().suggested);
        // Ties the manifest to the rule for file names: a file not named after its id in lower
        // case would not be found once downloaded.
        for (const BibleVersion &version : versions)
            QCOMPARE(version.file, version.id.toLower() + ".json");
        QVERIFY(VersionService::isVersionAvailable("AMH"));
        // Ids in the manifest are compared with their case, while isVersionReady() accepts "amh"
        // too.
        QVERIFY(!VersionService::isVersionAvailable("amh"));
    }

    void manifestEntries_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("expected"); // "id:suggested" per entry, or "" for an empty list
        // The keys an entry needs besides its id. "id" and "suggested" are left out so that the
        // rows can vary them.
        const QByteArray entry = R"("name": "n", "description": "d", "language": "en", "file": "f.json", "cover_image": "")";
        // KJV is suggested by its id although its flag says false, WEB by its flag, and ASV by
        // neither, which gives 1, 1 and 0.
        QTest::newRow("suggested by id or flag")
            << QByteArray("{\"versions\": [{\"id\": \"KJV\", \"suggested\": false, " + entry + "}, {\"id\": \"WEB\", \"suggested\": true, "
                          + entry + "}, {\"id\": \"ASV\", " + entry + "}]}")
            << "KJV:1 WEB:1 ASV:0";
        QTest::newRow("other keys ignored")
            << QByteArray("{\"revision\": 3, \"versions\": [{\"id\": \"ORO\", \"revision\": 2, " + entry + "}]}") << "ORO:1";
        QTest::newRow("no versions") << QByteArray(R"({"items": []})") << "";
        // The entry lacks "cover_image". An empty string would do, as in the shared entry, but the
        // key has to be there.
        QTest::newRow("a required text missing")
            << QByteArray(R"({"versions": [{"id": "KJV", "name": "n", "description": "d", "language": "en", "file": "f"}]})") << "";
        QTest::newRow("a required text of another kind")
            << QByteArray("{\"versions\": [{\"id\": 7, " + entry + "}]}") << "";
        QTest::newRow("not JSON") << QByteArray("{") << "";
    }
    void manifestEntries()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, expected);
        TemporaryAssets assets;
        assets.write(VersionService::manifestAssetName(), manifest);
        LogCapture log;
        QStringList described;
        for (const BibleVersion &version : VersionService::getAvailableVersions())
            described << version.id + ":" + QString::number(version.suggested);
        QCOMPARE(described.join(' '), expected);
        // Rows with an empty result are the failures. They are logged and give an empty list, so
        // the caller needs no exception handling.
        if (expected.isEmpty()) {
            QVERIFY(log.contains("[ERROR] VersionService"));
            // Not memoised: a mended manifest is read on the next call.
            assets.write(VersionService::manifestAssetName(),
                         "{\"versions\": [{\"id\": \"AMH\", " + QByteArray(R"("name": "n", "description": "d", "language": "am", "file": "amh.json", "cover_image": ""})") + "]}");
            // Works within the same process and without a reset, which shows that the failed read
            // left nothing in the cache.
            QCOMPARE(VersionService::getAvailableVersions().size(), 1);
        }
        // By now a good list has been read in each row, by the loop or by the mended manifest, so
        // this call is answered from the cache.
        VersionService::getAvailableVersions();
        QVERIFY(log.contains("Returning cached versions: "));
    }

    void lastIndex()
    {
        // With nothing stored the result is an empty optional, not 0, so "no place kept" differs
        // from a kept index of 0.
        QVERIFY(!ReadLastIndex::execute());
        PreferenceStore::instance().setInt("index", 42);
        QCOMPARE(ReadLastIndex::execute(), std::optional<qint64>(42));
    }

private:
    // Made in init() and released in cleanup(), which Qt Test also runs after a failed slot, so no
    // folder is carried into the next one.
    std::unique_ptr<TestFolders> m_folders;
};

VELTRANE_TEST_GUILESS_MAIN(TestVersionLoading)
#include "tst_versionloading.moc"
