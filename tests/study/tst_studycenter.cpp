// The study center's state: the tab clamp and the loads a tab starts when shown, the commentary tab
// (download declined then retried, a damaged file, the filter, the copy text), the Strong's tab's
// declined download, cross-reference titles and texts; and the desktop commentary panel's chips,
// search and count with the card's derived texts.

#include "TestSupport.h"
#include "db/StudyDatabase.h"
#include "platform/Sqlite.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/DownloadService.h"
#include "services/StrongsService.h"
#include "widgets/study/DesktopCommentaryPanelState.h"
#include "widgets/study/StudyCenterSheetState.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest/QtTest>

using testsupport::column;

namespace {
// Built from the service's own file name, so a test that plants a file puts it where the service
// looks.
QString studyCommentaryPath()
{
    return DownloadService::localPath(CommentaryService::fileName());
}

// Offers: each one counted; the answer decides whether the file is put in place.
struct OfferLog
{
    // In the order of the offers, repeats included, so a test can tell one offer from two.
    QStringList titles;
    QByteArray fileToInstall; // empty: declined
};

// The callback keeps a reference to the log, so the log must outlive the state that holds the
// callback; the tests declare the log first for that reason. Since fileToInstall is read at each
// call, a test can change the answer between two offers.
StudyCenterSheetState::DownloadOffer recordingOffer(OfferLog &log)
{
    return [&log](const QString &fileName, const QString &title) -> QFuture<std::optional<QString>> {
        log.titles << title;
        if (log.fileToInstall.isEmpty())
            return QtFuture::makeReadyFuture(std::optional<QString>());
        // The file is written before the ready future is returned, so whoever receives the path
        // finds the file already there. A declined offer is a ready future too, but with an empty
        // optional.
        testsupport::writeFile(DownloadService::localPath(fileName), log.fileToInstall);
        return QtFuture::makeReadyFuture(std::optional<QString>(DownloadService::localPath(fileName)));
    };
}

// Chapter 1 jumps from verse 3 to 31, which is enough for a range that crosses into chapter 2.
// Exodus 1:1 shares its numbers with Genesis 1:1, so it would show up if the book were ignored.
QList<Verse> genesisVerses()
{
    return {Verse("Genesis", 1, 1, "a"), Verse("Genesis", 1, 2, "b"), Verse("Genesis", 1, 3, "c"),
            Verse("Genesis", 1, 31, "z"), Verse("Genesis", 2, 1, "d"), Verse("Genesis", 2, 2, "e"),
            Verse("Genesis", 2, 3, "f"), Verse("Exodus", 1, 1, "x")};
}

// The services and the shared study database outlive a single test. Without this, a file opened or
// data loaded by one test would answer the next.
void resetStudyServices()
{
    CommentaryService::resetForTests();
    StrongsService::resetForTests();
    StudyDatabase::resetSharedForTests();
    DownloadService::resetForTests();
    CrossReferenceService::resetForTests();
    CrossReferenceServiceSqlite::resetForTests();
}

// A sound cross-reference database with one row for John 3:16.
QByteArray crossReferenceDatabase()
{
    QTemporaryDir dir;
    {
        // The inner block closes the connection before the file is read, so the bytes returned are
        // those of a finished database. The temporary folder goes when the function returns.
        SqliteConnection db(dir.filePath("x.sqlite"));
        db.run("CREATE TABLE cross_references (from_verse TEXT, to_verse TEXT, votes INTEGER)");
        db.run("INSERT INTO cross_references VALUES ('John.3.16', 'Rom.5.8', 12)");
    }
    return testsupport::readFile(dir.filePath("x.sqlite"));
}
} // namespace

// Most tests take the same path: give the state an offer callback and a verse, perhaps a tab, call
// start(), wait with QTRY_ until the loading flag drops, then read the error, the rows and the
// offers. The waiting matters because loads finish through the event loop.
class TestStudyCenter : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;

private slots:
    // Qt Test runs this before each test function and before each data row, so every row starts
    // with new folders and no files left by the one before.
    void init()
    {
        resetStudyServices();
        m_folders = std::make_unique<testsupport::TestFolders>();
    }
    void cleanup()
    {
        // The services let go first, while the folders they may have files open in still exist;
        // only then is the folder object destroyed.
        resetStudyServices();
        m_folders.reset();
    }

    // With no files in place, a tab that needs one has to offer it, so the title in the log tells
    // which load ran. Out-of-range tabs go to the nearest end: -3 becomes 0 and 9 becomes 4.
    void tabsClampedAndLoadedWhenShown_data()
    {
        QTest::addColumn<int>("initialTab");
        QTest::addColumn<int>("currentTab");
        QTest::addColumn<QStringList>("offers");
        QTest::newRow("-3 opens the fathers") << -3 << 0 << QStringList{"Early Fathers Commentary"};
        QTest::newRow("1 opens Strong's") << 1 << 1 << QStringList{"Strong's Concordance"};
        QTest::newRow("2 opens the references") << 2 << 2 << QStringList{"Cross-References"};
        QTest::newRow("3 loads nothing") << 3 << 3 << QStringList();
        QTest::newRow("9 opens Compare, loading nothing") << 9 << 4 << QStringList();
    }

    void tabsClampedAndLoadedWhenShown()
    {
        QFETCH(int, initialTab);
        QFETCH(int, currentTab);
        QFETCH(QStringList, offers);
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, "For God so loved"));
        // The tab is set before start(), which loads what the current tab needs. Setting it later
        // would let tab 0 load first and add its own offer.
        state.setInitialTab(initialTab);
        state.start();
        QCOMPARE(state.currentTab(), currentTab);
        QTRY_COMPARE(log.titles, offers);
    }

    void commentaryDeclinedThenRetried()
    {
        OfferLog log;
        StudyCenterSheetState state;
        testsupport::ModelTester commentariesTester(state.commentaries());
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.start();
        QTRY_VERIFY(!state.isLoadingCommentaries());
        QCOMPARE(state.commentaryError(), QString("Download required for Church Fathers commentary"));
        // Away and back: the empty tab loads again, and offers the download again.
        state.setCurrentTab(4);
        // From here on the same callback accepts: the next offer installs this file.
        log.fileToInstall = testsupport::readFile(testsupport::testDataPath("study/commentaries.json"));
        state.setCurrentTab(0);
        QTRY_VERIFY(!state.isLoadingCommentaries());
        // One offer came from start() and one from the return to tab 0. The successful load must
        // also clear the error of the declined one.
        QCOMPARE(log.titles.size(), 2);
        QCOMPARE(state.commentaryError(), QString());
        QCOMPARE(state.commentaryCount(), 3);
        QCOMPARE(column(state.commentaries(), "author"),
                 (QStringList{"Augustine of Hippo", "John Chrysostom", "7"}));
        // Author or quote, in any case; the source is not searched.
        state.setCommentaryFilter("AUGUSTINE");
        QCOMPARE(column(state.commentaries(), "author"), QStringList{"Augustine of Hippo"});
        state.setCommentaryFilter("great is");
        QCOMPARE(column(state.commentaries(), "author"), QStringList{"John Chrysostom"});
        // The index counts filtered rows. John Chrysostom is second in the full list but row 0
        // while "great is" is the filter.
        QCOMPARE(state.commentaryCopyText(0), QString("John Chrysostom:\n\"Great is the love.\"\n— Homilies on John 27 "
                                                      "(https://www.newadvent.org/fathers/240127.htm)"));
        state.setCommentaryFilter("Tractates");
        QCOMPARE(state.commentaries()->rowCount(), 0);
        // Loaded data stays: no new load when the tab is shown again.
        state.setCurrentTab(2);
        state.setCurrentTab(0);
        QVERIFY(!state.isLoadingCommentaries());
    }

    void damagedCommentaryFile()
    {
        // This is well-formed JSON, but with an array at the top, so it tests the check of the
        // file's shape and not just the parser.
        testsupport::writeFile(studyCommentaryPath(), "[\"an array\"]");
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.start();
        QTRY_VERIFY(!state.isLoadingCommentaries());
        QCOMPARE(state.commentaryError(),
                 QString("Failed to load commentaries: The commentary file was damaged and has been removed."));
        // The first load reports and removes the damaged file without offering anything. The retry
        // then finds no file, and that is what leads to the single offer expected below.
        QVERIFY(log.titles.isEmpty());
        state.loadCommentaries(); // the retry button
        QTRY_VERIFY(!state.isLoadingCommentaries());
        QCOMPARE(log.titles, QStringList{"Early Fathers Commentary"});
    }

    // A study database that someone made to hang, or put a folder in place of: the Fathers tab sets it
    // aside and ends with the quotations, read into a new one or from the file.
    void fathersTabEndsOnAHostileStudyDatabase_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("a recursive view named like the table") << QByteArray("view");
        QTest::newRow("the same, schema not yet made") << QByteArray("view, version 0");
        QTest::newRow("a trigger that never ends") << QByteArray("trigger");
        QTest::newRow("a folder in its place") << QByteArray("folder");
    }
    void fathersTabEndsOnAHostileStudyDatabase()
    {
        QFETCH(QByteArray, damage);
        const QString path = StudyDatabase::defaultPath();
        if (damage == "folder") {
            // The inner folder keeps the planted one from being empty, so a plain remove of a file
            // or an empty folder can't clear it.
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else {
            // The service makes its real schema first; the second connection then changes it, so
            // that everything but the planted part is as the service expects.
            testsupport::waitFor(StudyDatabase::open(path)); // the schema
            SqliteConnection c(path);
            // The recursion has no stopping condition: it yields 1, 2, 3 and so on, and a query
            // that wants every row never ends.
            c.run("CREATE VIEW endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
            if (damage == "trigger") {
                // n starts at 1 and only grows, so n < 0 never matches. An insert into Commentary
                // would search for ever before its row is written.
                c.run("CREATE TRIGGER hang BEFORE INSERT ON Commentary BEGIN SELECT n FROM endless WHERE n < 0; END");
            } else {
                c.run("DROP TABLE Commentary");
                // The view takes the table's name and offers its columns, so a query on it
                // prepares without an error. Each row claims to be John 3:16, so filtering by
                // verse doesn't end it either.
                c.run("CREATE VIEW Commentary AS SELECT n AS id, 'John' AS bookEn, 3 AS chapter, 16 AS verse, "
                      "'a' AS author, 'q' AS quote, 's' AS source FROM endless");
                if (damage == "view, version 0")
                    c.run("PRAGMA user_version = 0");
            }
        }
        // With the JSON file in place the quotations can be had without a download, which is why
        // the offer log must stay empty below.
        testsupport::writeFile(studyCommentaryPath(), testsupport::readFile(testsupport::testDataPath("study/commentaries.json")));
        SqliteConnection::setStepLimitForTests(1'000'000); // the trigger's end comes sooner
        // The step limit is shared by all connections in the process. The guard resets it on every
        // way out, also when a failed check returns early.
        const auto restore = qScopeGuard([] { SqliteConnection::setStepLimitForTests(0); });
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.start();
        // Longer than the five seconds QTRY_VERIFY allows by default, since the endless query
        // first has to run into its limit.
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoadingCommentaries(), 20000);
        QCOMPARE(state.commentaryError(), QString());
        QCOMPARE(column(state.commentaries(), "author"), (QStringList{"Augustine of Hippo", "John Chrysostom", "7"}));
        QVERIFY(log.titles.isEmpty());
        // The bad database, file or folder, is kept under another name and not deleted.
        QVERIFY(QFileInfo::exists(path + ".bak"));
    }

    // A folder in place of the Strong's database is damage: removed, said so, and the retry offers
    // the download.
    void strongsTabReplacesAFolder()
    {
        QVERIFY(QDir().mkpath(DownloadService::localPath(StrongsServiceSqlite::fileName()) + "/inside"));
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.setInitialTab(1);
        state.start();
        QTRY_VERIFY(!state.isLoadingStrongs());
        QCOMPARE(state.strongsError(), QString("Failed to load Strong's entries: The Strong's database was damaged and has been removed."));
        // Damage alone makes no offer; the user first sees the message. Once the path is free,
        // loadStrongs() finds nothing there and offers the download.
        QVERIFY(log.titles.isEmpty());
        QVERIFY(!QFileInfo::exists(DownloadService::localPath(StrongsServiceSqlite::fileName())));
        state.loadStrongs(); // the retry button
        QTRY_VERIFY(!state.isLoadingStrongs());
        QCOMPARE(log.titles, QStringList{"Strong's Concordance"});
    }

    void strongsDeclined()
    {
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.setInitialTab(1);
        state.start();
        QTRY_VERIFY(!state.isLoadingStrongs());
        // The refusal is shown as it is, without the "Failed to load" opening that a damaged
        // database gets.
        QCOMPARE(state.strongsError(), QString("Download required for Strong's concordance"));
    }

    // The study sidebar's sheets offer a missing file only when the tab's button asks.
    void downloadsOfferedOnlyWhenAsked()
    {
        OfferLog log;
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        // Has to come before start(), because start() already loads the initial tab and would make
        // an offer of its own.
        state.setOfferDownloadsUnasked(false);
        state.setVerse(Verse("John", 3, 16, ""));
        state.setInitialTab(2);
        state.start();
        QTRY_VERIFY(!state.isLoadingCrossReferences());
        // The cross-reference tab puts its "Failed to load" opening before a refusal as well,
        // unlike the commentary and Strong's tabs.
        QCOMPARE(state.crossReferenceError(), QString("Failed to load cross references: Download required for cross references"));
        state.setCurrentTab(0);
        QTRY_VERIFY(!state.isLoadingCommentaries());
        QCOMPARE(state.commentaryError(), QString("Download required for Church Fathers commentary"));
        QVERIFY(log.titles.isEmpty());
        // A direct call counts as asking, so it makes the offer even with unasked offers turned
        // off. The two tabs shown before it made none.
        state.loadCrossReferences();
        QTRY_VERIFY(!state.isLoadingCrossReferences());
        QCOMPARE(log.titles, QStringList{"Cross-References"});
    }

    // A cross-reference database that is there but cannot be used: Retry removes it and offers the
    // download anew, instead of opening the same file again.
    void retryReplacesAnUnusableCrossReferenceDatabase_data()
    {
        QTest::addColumn<QByteArray>("damage"); // "folder": a folder in the file's place
        const QByteArray sound = crossReferenceDatabase();
        // Half the file keeps the SQLite header, so a look at the first bytes would take it for a
        // database.
        QTest::newRow("cut short") << sound.left(sound.size() / 2);
        // The length of 16 is given because the header ends in a NUL, which a constructor without
        // a length would take as the end of the string and drop.
        QTest::newRow("noise after the header") << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a');
        QTest::newRow("another schema") << [] {
            QTemporaryDir dir;
            // The connection is a temporary that ends with this statement, so the file is closed
            // before it is read. The result is a valid database that has no cross_references
            // table.
            SqliteConnection(dir.filePath("o.sqlite")).run("CREATE TABLE strongs (number INTEGER)");
            return testsupport::readFile(dir.filePath("o.sqlite"));
        }();
        QTest::newRow("a folder") << QByteArray("folder");
    }

    void retryReplacesAnUnusableCrossReferenceDatabase()
    {
        QFETCH(QByteArray, damage);
        const QString path = DownloadService::localPath(CrossReferenceServiceSqlite::fileName());
        if (damage == "folder")
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            testsupport::writeFile(path, damage);
        OfferLog log;
        // The offer would be accepted from the start, so an empty log after the first load shows
        // that no offer was made, not that one was declined.
        log.fileToInstall = crossReferenceDatabase();
        StudyCenterSheetState state;
        state.setDownloadOffer(recordingOffer(log));
        state.setVerse(Verse("John", 3, 16, ""));
        state.setInitialTab(2);
        state.start();
        QTRY_VERIFY(!state.isLoadingCrossReferences());
        QCOMPARE(state.crossReferenceError(), QString("Failed to load cross references: Cross-reference database could not be opened"));
        QVERIFY(log.titles.isEmpty());

        // The planted file has to be out of the way before the offer: while it is there, a load
        // opens it and fails as before. After the download the one row, John 3:16 to Romans 5:8,
        // gives the one card.
        state.retryCrossReferences();
        QTRY_VERIFY(!state.isLoadingCrossReferences());
        QCOMPARE(log.titles, QStringList{"Cross-References"});
        QCOMPARE(state.crossReferenceError(), QString());
        QCOMPARE(state.crossReferenceCards()->count(), 1);
    }

    void formatReference_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("verse") << "Gen.1.1" << "en" << "Genesis 1:1";
        // Within one chapter the end shows its verse alone; across chapters, as in the next row,
        // it shows chapter and verse: 1:31-2:3.
        QTest::newRow("range") << "Gen.1.1-Gen.1.3" << "en" << "Genesis 1:1-3";
        QTest::newRow("across chapters") << "Gen.1.31-Gen.2.3" << "en" << "Genesis 1:31-2:3";
        QTest::newRow("Amharic") << "Gen.1.1-Gen.1.3" << "am" << QString("ኦሪት ዘፍጥረት 1:1-3");
        // A key that doesn't split into book, chapter and verse comes back unchanged, so the card
        // still has a title.
        QTest::newRow("not three parts") << "Gen.1" << "en" << "Gen.1";
        QTest::newRow("empty") << "" << "en" << "";
    }

    void formatReference()
    {
        QFETCH(QString, key);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QCOMPARE(StudyCenter::formatReference(key, language), title);
    }

    void referenceTexts()
    {
        const QHash<QString, QString> texts = StudyCenter::prepareReferenceTexts(
            genesisVerses(), "en", {"Gen.1.1-Gen.1.3", "Gen.1.31-Gen.2.3", "Gen.2.2", "Gen.9.9", "Gen.1"});
        QCOMPARE(texts.value("Gen.1.1-Gen.1.3"), QString("1. a\n2. b\n3. c"));
        // The lines follow the order of the verses, and the numbers start again with the new
        // chapter: 31, then 1, 2, 3.
        QCOMPARE(texts.value("Gen.1.31-Gen.2.3"), QString("31. z\n1. d\n2. e\n3. f"));
        QCOMPARE(texts.value("Gen.2.2"), QString("2. e"));
        // A reference without verses in this text gets no key at all, not an empty string, and a
        // malformed key is treated the same way.
        QVERIFY(!texts.contains("Gen.9.9"));
        QVERIFY(!texts.contains("Gen.1"));
    }

    void chipCaptions_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QString>("caption");
        // The first rendering wins and is trimmed; "charity" is not used.
        QTest::newRow("first rendering") << QVariantMap{{"translation_list", QVariantList{" love ", "charity"}}} << "love";
        // A rendering of blanks counts as none, so the transliteration steps in, trimmed too. The
        // next row shows that the lemma is no further fallback.
        QTest::newRow("blank rendering: transliteration")
            << QVariantMap{{"translation_list", QVariantList{" "}}, {"transliteration", " agapao "}} << "agapao";
        QTest::newRow("nothing") << QVariantMap{{"lemma", "x"}} << "";
        QTest::newRow("no entry") << QVariantMap() << "";
    }

    void chipCaptions()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, caption);
        QCOMPARE(StudyCenter::englishTranslation(entry), caption);
    }

    void commentaryPanel()
    {
        DesktopCommentaryPanelState panel;
        // The testers are attached while the models are still empty, so they are in place for each
        // change that follows.
        testsupport::ModelTester shownTester(panel.shown());
        testsupport::ModelTester authorsTester(panel.authorChips());
        panel.setReferenceLabel("John 3:16");
        // " Bede " and "Bede" are one author once trimmed, and the nameless quotation gets no
        // chip. Four quotations therefore give two chips, sorted by name.
        panel.setCommentaries({{" Bede ", "Love is first.", "Homilies"},
                               {"Bede", "God gave.", ""},
                               {"", "Nameless words", "Sermo 4"},
                               {"Augustine of Hippo", "He loved us", "Tractates"}});
        QCOMPARE(column(panel.authorChips(), "name"), (QStringList{"Augustine of Hippo", "Bede"}));
        QCOMPARE(panel.resultCountText(), QString("4 results"));
        panel.selectAuthor("Bede");
        QCOMPARE(column(panel.shown(), "quote"), (QStringList{"Love is first.", "God gave."}));
        // A query of blanks filters nothing, so the count stays at Bede's two quotations.
        panel.setQuery("   ");
        QCOMPARE(panel.resultCountText(), QString("2 results"));
        // Author and query apply together. With Bede still selected, the nameless quotation sought
        // next would stay hidden.
        panel.selectAll();
        // Author, quote and source joined by blanks.
        panel.setQuery("WORDS SERMO");
        // The match runs across two fields: "words" ends the quote and "Sermo" begins the source,
        // with letter case ignored. The count also takes the singular here.
        QCOMPARE(panel.resultCountText(), QString("1 result"));
        QCOMPARE(column(panel.shown(), "displayAuthor"), QStringList{"Unknown author"});
        QCOMPARE(column(panel.shown(), "initials"), QStringList{"UA"});
        panel.setQuery("nothing like this");
        QCOMPARE(panel.resultCountText(), QString("0 results"));
        panel.setQuery("");
        // The quotations keep the order they were given in, unlike the chips. A single name gives
        // one letter, and "Augustine of Hippo" gives AH, passing over "of".
        QCOMPARE(column(panel.shown(), "initials"), (QStringList{"B", "B", "UA", "AH"}));
        // An empty source leaves no blank line: the reference follows the author directly. The
        // last quotation has a source, which takes a line between the two.
        QCOMPARE(column(panel.shown(), "shareText").at(1), QString("God gave.\n— Bede\nJohn 3:16"));
        QCOMPARE(column(panel.shown(), "shareText").at(3),
                 QString("He loved us\n— Augustine of Hippo\nTractates\nJohn 3:16"));
        // Row and column belong together: Bede is at 0, 3 and Augustine at 0, 2. An author without
        // a portrait has -1 in both.
        QCOMPARE(column(panel.shown(), "portraitRow"), (QStringList{"0", "0", "-1", "0"}));
        QCOMPARE(column(panel.shown(), "portraitColumn"), (QStringList{"3", "3", "-1", "2"}));
        QVERIFY(column(panel.shown(), "sourceLink").at(1).isEmpty());
        QVERIFY(column(panel.shown(), "sourceLink").at(3).startsWith("https://archive.org/search?query="));
    }
};

VELTRANE_TEST_MAIN(TestStudyCenter)
#include "tst_studycenter.moc"
