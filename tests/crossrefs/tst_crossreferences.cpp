// Cross references: the database services (order, cache, key file, a replaced, removed or damaged
// file, the download from the local server), the inline cards and the assistant's related passages,
// on small fixture databases.

#include "LocalServer.h"
#include "TestSupport.h"
#include "pages/reader/ReaderVerseActions.h"
#include "platform/Sqlite.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/DownloadService.h"
#include "widgets/reader/CrossReferenceCards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <filesystem>

using namespace std::chrono_literals;

namespace {
// The download tests register the database under this path on the local server. Its first two
// parts must match the path in VELTRANE_RELEASE_ASSET_BASE (/veltrane/bible-data), or the requests
// would miss the file.
const QString releaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

// One row to store. A target or vote count without a value becomes NULL in the table, while the
// source is a plain string and may be empty but never NULL.
struct Row
{
    QString from;
    std::optional<QString> to;
    std::optional<qint64> votes;
};

// The bytes of a database of the rows.
QByteArray databaseBytes(const QList<Row> &rows)
{
    // The folder goes away with its file when the function returns, so the bytes have to be read
    // before that.
    QTemporaryDir dir;
    const QString path = dir.filePath("x.sqlite");
    {
        // The inner block ends the connection before the file is read back, so the bytes are those
        // of a finished, closed database.
        SqliteConnection db(path);
        db.run("CREATE TABLE cross_references (from_verse TEXT, to_verse TEXT, votes INTEGER)");
        db.run("CREATE INDEX cross_references_from_verse ON cross_references (from_verse)");
        // One transaction covers all the rows, which saves a commit for each insert; the 130 rows
        // of the cache test would otherwise cost 130 commits. The prepared statement lives inside
        // the callback and is gone before the connection closes.
        db.transaction([&] {
            SqliteStatement insert = db.prepare("INSERT INTO cross_references VALUES (?1, ?2, ?3)");
            for (const Row &row : rows) {
                insert.bind(1, row.from).bind(2, row.to);
                row.votes ? insert.bind(3, *row.votes) : insert.bindNull(3);
                insert.run();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the second row would fail without this.
                insert.reset();
            }
        });
    }
    return testsupport::readFile(path);
}

// Asked for at each use and not kept in a constant, because init() sets up new folders for each
// test.
QString databasePath()
{
    return DownloadService::localPath(CrossReferenceServiceSqlite::fileName());
}

QString keyFilePath()
{
    return DownloadService::localPath(CrossReferenceServiceSqlite::keyFileName());
}

// Puts a database in place the way a download does: written aside, then renamed over the old one.
void installDatabase(const QByteArray &bytes)
{
    // The aside file lies in the same folder as the database, so the rename stays within one file
    // system and replaces the old file in one step. Code that still holds the old file open on a
    // POSIX system keeps reading the old content until it reopens the path.
    const QString aside = databasePath() + ".new";
    testsupport::writeFile(aside, bytes);
    std::filesystem::rename(aside.toStdString(), databasePath().toStdString());
}

const QList<Row> &fixtureRows()
{
    // Each group serves a case: two targets tied at 25 votes and stored in the reverse of the
    // expected order, a row with NULL target and votes, a row with an empty source, and one row
    // stored twice.
    static const QList<Row> rows{
        {"Gen.1.1", "Ps.33.6", 25},       {"Gen.1.1", "John.1.1", 10}, {"Gen.1.1", "Heb.11.3", 25},
        {"John.3.16", "Rom.5.8", 3},      {"John.3.16", std::nullopt, std::nullopt},
        {"", "Gen.1.1", 5},               {"Ps.23.1", "John.10.11", 1}, {"Ps.23.1", "John.10.11", 1},
    };
    return rows;
}

// Writes each row as "target/votes", so that one comparison checks content, order and duplicates.
// A row with NULL in both columns shows as "/0".
QStringList targets(const QList<CrossReference> &rows)
{
    QStringList list;
    for (const CrossReference &row : rows)
        list << row.toVerse + QLatin1Char('/') + QString::number(row.votes);
    return list;
}

Verse verse(const char *book, int chapter, int number, const char *text, std::optional<int> end = std::nullopt)
{
    return Verse(QString::fromUtf8(book), chapter, number, QString::fromUtf8(text), end);
}

BibleVersion version(const char *id, const char *language)
{
    return BibleVersion{id, id, "", language, QString(id).toLower() + ".json", "", false};
}

// Versions and their loaded verses: AMH (am), KJV and WEB (en), ORO (om, nothing loaded), TIG (ti).
LoadedText loadedText()
{
    LoadedText text;
    // The order counts: a version that is not listed (NIV in the card tests) is expected to show
    // the text of AMH, the first entry. KJV also stands before WEB, the other English version.
    text.versions = {version("AMH", "am"), version("KJV", "en"), version("ORO", "om"), version("WEB", "en"),
                     version("TIG", "ti")};
    QList<Verse> kjv;
    // Chapter 1 gets 31 verses and chapter 2 gets 25, so a range such as 1:30-2:2 has text on both
    // sides of the boundary.
    for (int n = 1; n <= 31; ++n)
        kjv << verse("Genesis", 1, n, qPrintable(QStringLiteral("Genesis one %1.").arg(n)));
    for (int n = 1; n <= 25; ++n)
        kjv << verse("Genesis", 2, n, qPrintable(QStringLiteral("Genesis two %1.").arg(n)));
    // KJV stops at Psalms 23:2. WEB has its own wording of 23:2 and is the only one with 23:3, so
    // a card for 23:1-3 shows both that KJV's own verse wins and that a gap is filled from WEB.
    kjv << verse("Psalms", 23, 1, "The LORD is my shepherd;") << verse("Psalms", 23, 2, "He maketh me to lie down.");
    text.verses.insert("KJV", kjv);
    text.verses.insert("WEB", {verse("Psalms", 23, 2, "He makes me lie down."), verse("Psalms", 23, 3, "He restores my soul.")});
    text.verses.insert("AMH", {verse("ኦሪት ዘፍጥረት", 1, 1, "በመጀመሪያ"), verse("ኦሪት ዘፍጥረት", 1, 2, "ምድርም")});
    text.verses.insert("TIG", {verse("ኦሪት ዘፍጥረት", 1, 1, "ብመጀመርታ")});
    return text;
}
} // namespace

// Lets a list of rows be a column type in addColumn and QFETCH. The macro has to stand at global
// scope, hence after the unnamed namespace that holds Row.
Q_DECLARE_METATYPE(QList<Row>)

class TestCrossReferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::TestFolders> m_folders;

    // The services keep their state in statics, which would carry over from one test to the next.
    // Called in the middle of a test, this also plays the part of a restart: the files stay, what
    // was held in memory is gone.
    void reset()
    {
        CrossReferenceServiceSqlite::resetForTests();
        CrossReferenceService::resetForTests();
        DownloadService::resetForTests();
    }

private slots:
    // QtTest runs this before each test function and again before each data row, so every row
    // starts with fresh folders and without a database.
    void init()
    {
        m_folders = std::make_unique<testsupport::TestFolders>();
        reset();
        // Failed attempts to open the database wait in multiples of this unit; 10 ms keeps the
        // tests that run through several attempts short.
        CrossReferenceServiceSqlite::setRetryUnitForTests(10ms);
    }

    void cleanup()
    {
        // The services are reset first, while the folders they work in still exist.
        reset();
        m_folders.reset();
    }

    // ---- the database services ----

    void rowsOfAVerse_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("rows");
        // Ps.33.6 was inserted before Heb.11.3 with the same 25 votes, so the expected order can't
        // come from the insertion order; the tie is settled by the target's text.
        QTest::newRow("most votes first, then by target") << "Gen.1.1" << QStringList{"Heb.11.3/25", "Ps.33.6/25", "John.1.1/10"};
        // NULL votes sort below 3 and read as 0, and a NULL target reads as an empty string; the
        // row itself is kept.
        QTest::newRow("missing target and votes") << "John.3.16" << QStringList{"Rom.5.8/3", "/0"};
        QTest::newRow("no rows") << "Exod.1.1" << QStringList{};
        // The fixture does hold a row with an empty source, so an empty list here shows that the
        // empty key is refused and not just missing from the table.
        QTest::newRow("an empty source is never matched") << "" << QStringList{};
        QTest::newRow("rows as they are stored") << "Ps.23.1" << QStringList{"John.10.11/1", "John.10.11/1"};
    }
    void rowsOfAVerse()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, rows);
        installDatabase(databaseBytes(fixtureRows()));
        const CrossReferenceLookup lookup = testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey(key));
        // An empty answer must still be told apart from a damaged file, so this is checked for the
        // keys without rows too.
        QVERIFY(!lookup.unusable);
        QCOMPARE(targets(lookup.rows), rows);
        QVERIFY(CrossReferenceServiceSqlite::isOpen());
    }

    void allRowsByVerse()
    {
        installDatabase(databaseBytes(fixtureRows()));
        const auto all = testsupport::waitFor(CrossReferenceService::loadCrossReferences());
        // The row with the empty source makes no entry, and the two equal rows of Ps.23.1 share
        // one.
        QCOMPARE(all.keys(), QStringList({"Gen.1.1", "John.3.16", "Ps.23.1"}));
        // Two, because the row of John.3.16 that has no target is counted as well.
        QCOMPARE(targets(CrossReferenceService::getCrossReferencesForVerse(all, "John.3.16")).size(), 2);
        QVERIFY(CrossReferenceService::getCrossReferencesForVerse(all, "Exod.1.1").isEmpty());
    }

    // A cached answer is the very list given before; the 129th verse pushes out the first one asked.
    void cacheKeepsTheLast128Verses()
    {
        QList<Row> rows;
        // Each of the 130 verses has exactly one row, so a wrong answer for a verse can't be
        // mistaken for another verse's list by its size.
        for (int n = 1; n <= 130; ++n)
            rows.append({QStringLiteral("Ps.%1.1").arg(n), "Gen.1.1", 1});
        installDatabase(databaseBytes(rows));
        auto ask = [](int n) { return testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey(QStringLiteral("Ps.%1.1").arg(n))).rows; };

        const QList<CrossReference> first = ask(1);
        // QList shares its data between copies, so equal data pointers mean the cache handed out
        // the same list, while a fresh read of equal rows would have its own memory.
        QCOMPARE(ask(1).constData(), first.constData());
        // The lists are held on purpose: as long as they live their memory can't be reused, so a
        // list read anew can't land on an old address by chance.
        QList<QList<CrossReference>> kept{first};
        for (int n = 2; n <= 129; ++n)
            kept << ask(n);
        QCOMPARE(ask(129).constData(), kept.last().constData());
        // The hits are checked before verse 1 is asked again, because that miss enters the full
        // cache and pushes out another verse. At this point it holds verses 2 to 129, which is 128
        // entries.
        QCOMPARE(ask(2).constData(), kept.at(1).constData());
        QVERIFY(ask(1).constData() != first.constData()); // asked from the database again
        QCOMPARE(targets(ask(1)), QStringList{"Gen.1.1/1"});
    }

    // The first key load scans the table and writes the key file; the next start reads the file.
    void keysFromTheTableThenFromTheKeyFile()
    {
        installDatabase(databaseBytes(fixtureRows()));
        const QSet<QString> expected{"Gen.1.1", "John.3.16", "Ps.23.1"};
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()), expected);
        const QByteArray file = testsupport::readFile(keyFilePath());
        const QStringList lines = QString::fromUtf8(file).split('\n');
        // Compared as sets, so the order of the keys in the file is left open; the count of lines
        // below then rules out repeated keys and blank lines.
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()), expected);
        QCOMPARE(lines.size(), 3); // one key a line, no line break after the last

        reset(); // the next start
        // Exod.3.14 is not in the database, so finding it among the keys proves that they came
        // from the file. The blank line between the two keys must not become an empty key.
        testsupport::writeFile(keyFilePath(), "Gen.1.1\n\nExod.3.14");
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()), QSet<QString>({"Gen.1.1", "Exod.3.14"}));
        QVERIFY(!CrossReferenceServiceSqlite::isOpen()); // read from the file, the database untouched
        QVERIFY(CrossReferenceService::hasCrossReferenceForVerse(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()), "Exod.3.14"));

        reset();
        // A key file with nothing but line breaks counts as no key file at all: the keys come from
        // the table again.
        testsupport::writeFile(keyFilePath(), "\n\n");
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()), expected);
    }

    void keyFileOlderThanTheDatabaseIsRebuilt()
    {
        installDatabase(databaseBytes(fixtureRows()));
        testsupport::writeFile(keyFilePath(), "Exod.3.14");
        QFile database(databasePath());
        QVERIFY(database.open(QIODevice::ReadWrite));
        // Puts the database a minute ahead of the key file written just before. Without this, both
        // times could fall within the same tick of the file system's clock. setFileTime works only
        // on an open file, hence the open above.
        QVERIFY(database.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        database.close();
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).size(), 3);
        // The content is checked too, since the stale key must be replaced on disk and not only in
        // the answer; otherwise it would return at the next start.
        QVERIFY(!testsupport::readFile(keyFilePath()).contains("Exod"));
    }

    // A new copy of the file closes the connection and drops the keys, the key file and the cache.
    void replacedDatabaseIsReadAnew()
    {
        installDatabase(databaseBytes(fixtureRows()));
        // This and the next line fill everything that could go stale: the open connection, the key
        // set, the key file and the cached rows of Gen.1.1.
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).size(), 3);
        QCOMPARE(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).rows.size(), 3);

        // Gen.1.1 is in both databases but with other rows, so a leftover cache entry would show
        // as three rows in place of one.
        installDatabase(databaseBytes({{"Gen.1.1", "Isa.45.18", 7}, {"Exod.3.14", "John.8.58", 9}}));
        QCOMPARE(targets(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).rows),
                 QStringList{"Isa.45.18/7"});
        // The lookup alone has removed the old key file. This must be checked before the keys are
        // loaded below, as that load writes a new one.
        QVERIFY(!QFile::exists(keyFilePath()));
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()), QSet<QString>({"Gen.1.1", "Exod.3.14"}));
        QVERIFY(testsupport::readFile(keyFilePath()).contains("Exod.3.14"));
    }

    void removedDatabaseLeavesNoMarks()
    {
        installDatabase(databaseBytes(fixtureRows()));
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).size(), 3);
        QVERIFY(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).rows.size() == 3);
        DownloadService::clearFile(CrossReferenceServiceSqlite::fileName());

        // With the database gone, the keys held in memory and those in the key file no longer
        // count; otherwise verses would keep marks that lead to no rows.
        QVERIFY(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).isEmpty());
        QVERIFY(!QFile::exists(keyFilePath()));
        QVERIFY(!CrossReferenceServiceSqlite::isOpen());
        QVERIFY(testsupport::waitFor(CrossReferenceService::loadCrossReferences()).isEmpty());
        // A missing file is a normal state, not a damaged one, so the service must not report it
        // as unusable.
        QVERIFY(!CrossReferenceServiceSqlite::isUnusable());
    }

    // A file that is there but is not a usable database is reported as such, never as "no rows".
    void damagedFileIsUnusable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = databaseBytes(fixtureRows());
        // The length of 16 is given because the header ends in a zero byte, which a plain C string
        // would drop. The file passes a check of its first bytes and fails only when it is read
        // further.
        QTest::newRow("noise after the header") << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a');
        // The extra 100 bytes keep the cut off a page boundary: 12288 bytes, for example, would
        // leave 6244. The start of the file stays intact, so the damage lies in what follows.
        QTest::newRow("cut short") << good.left(good.size() / 2 + 100);
        // The first 4096 bytes stay, with the header and the start of the schema, so the table can
        // still look present while the pages with its rows are unreadable.
        QTest::newRow("pages overwritten") << good.left(4096) + QByteArray(good.size() - 4096, '\xff');
        QTest::newRow("another table") << [] {
            QTemporaryDir dir;
            // A sound database that lacks the table. The connection is a temporary that ends with
            // this statement, so the file is closed before it is read.
            SqliteConnection(dir.filePath("o.sqlite")).run("CREATE TABLE strongs (number INTEGER)");
            return testsupport::readFile(dir.filePath("o.sqlite"));
        }();
        // Reading a view runs whatever it holds (a recursive one, for ever): only a real table is read.
        QTest::newRow("a view in place of the table") << [] {
            QTemporaryDir dir;
            // The view has the right name, the right columns and even a row for Gen.1.1, so only
            // the kind of the schema entry tells it from the table.
            SqliteConnection(dir.filePath("v.sqlite"))
                .run("CREATE VIEW cross_references AS SELECT 'Gen.1.1' AS from_verse, 'John.1.1' AS to_verse, 1 AS votes");
            return testsupport::readFile(dir.filePath("v.sqlite"));
        }();
    }
    void damagedFileIsUnusable()
    {
        QFETCH(QByteArray, bytes);
        installDatabase(bytes);
        // Capturing starts before the first lookup, since that is the call that tries to open the
        // file and logs the error.
        testsupport::LogCapture log;
        const CrossReferenceLookup lookup = testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1"));
        QVERIFY(lookup.unusable);
        QVERIFY(lookup.rows.isEmpty());
        QVERIFY(CrossReferenceServiceSqlite::isUnusable());
        QVERIFY(log.contains("Error initializing cross reference database: "));
        QVERIFY(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).isEmpty());
        // No key file may come from a failed load, or an empty or partial one could stand in for
        // the table later.
        QVERIFY(!QFile::exists(keyFilePath()));

        // Discarded, the file can be downloaded anew.
        testsupport::waitFor(CrossReferenceServiceSqlite::discardDatabase());
        // Discarding has to clear both the file and the unusable mark, so that the copy installed
        // below is tried afresh in the same run.
        QVERIFY(!CrossReferenceServiceSqlite::isDownloaded());
        QVERIFY(!CrossReferenceServiceSqlite::isUnusable());
        installDatabase(databaseBytes(fixtureRows()));
        QCOMPARE(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).rows.size(), 3);
        QVERIFY(!CrossReferenceServiceSqlite::isUnusable());
    }

    void ensureReadyGivesUpOnAnUnusableFile()
    {
        // The first of the 4096 zero bytes completes the 16-byte header, and the rest leaves the
        // header's fields at zero.
        installDatabase("SQLite format 3" + QByteArray(4096, '\0'));
        testsupport::LogCapture log;
        QVERIFY(!testsupport::waitFor(CrossReferenceServiceSqlite::ensureReady(3)));
        // One error line for each attempt: the argument is the number of tries, not of extra tries
        // after the first.
        QCOMPARE(log.lines().filter("Error initializing cross reference database: ").size(), 3);
        // With no tries allowed the answer is false at once.
        QVERIFY(!testsupport::waitFor(CrossReferenceServiceSqlite::ensureReady(0)));
    }

    // ---- the download from the release-asset host ----

    void downloadedWhenAskedFor()
    {
        testsupport::LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        // Requests are counted by their path with the leading slash, while putFile takes the same
        // path without it.
        const QString remotePath = "/" + releaseFolder + CrossReferenceServiceSqlite::fileName();
        server.putFile(releaseFolder + CrossReferenceServiceSqlite::fileName(), databaseBytes(fixtureRows()));

        // Key loads and the whole table never download.
        QVERIFY(!CrossReferenceServiceSqlite::isDownloaded());
        QVERIFY(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).isEmpty());
        QVERIFY(testsupport::waitFor(CrossReferenceService::loadCrossReferences()).isEmpty());
        QCOMPARE(server.requestCount("GET", remotePath), 0);

        // Two lookups at once share one download and one open.
        auto first = CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1");
        auto second = CrossReferenceServiceSqlite::getCrossReferencesFor("John.3.16");
        QCOMPARE(testsupport::waitFor(std::move(first)).rows.size(), 3);
        QCOMPARE(testsupport::waitFor(std::move(second)).rows.size(), 2);
        QCOMPARE(server.requestCount("GET", remotePath), 1);
        QVERIFY(CrossReferenceServiceSqlite::isDownloaded());
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).size(), 3);

        // ensureReady downloads a missing file.
        DownloadService::clearFile(CrossReferenceServiceSqlite::fileName());
        // The count of two below shows that the cleared file was fetched again, once, and not
        // taken from anything still in memory.
        QVERIFY(testsupport::waitFor(CrossReferenceServiceSqlite::ensureReady(3)));
        QCOMPARE(server.requestCount("GET", remotePath), 2);
    }

    void damagedFileDownloadedAgain()
    {
        testsupport::LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        server.putFile(releaseFolder + CrossReferenceServiceSqlite::fileName(), databaseBytes(fixtureRows()));
        installDatabase(QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a'));

        // The good copy is already on the server, yet the lookup reports the damaged file and
        // doesn't replace it on its own; the caller discards it and starts the download.
        QVERIFY(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).unusable);
        testsupport::waitFor(CrossReferenceServiceSqlite::discardDatabase());
        const QString path = testsupport::waitFor(DownloadService::startDownload(CrossReferenceServiceSqlite::fileName()));
        // The download ends with the path of the finished file, which is the very place the
        // lookups read from.
        QCOMPARE(path, databasePath());
        QCOMPARE(testsupport::waitFor(CrossReferenceService::getCrossReferencesForVerseKey("Gen.1.1")).rows.size(), 3);
        QCOMPARE(testsupport::waitFor(CrossReferenceService::loadCrossReferenceKeys()).size(), 3);
    }

    // ---- the cards under a verse ----

    void targetsRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("positions"); // chapter, verse, end chapter, end verse; empty: no card
        using P = QList<int>;
        // A single verse is its own end, so code that walks a range needs no special case for it.
        QTest::newRow("verse") << "Gen.1.1" << P{1, 1, 1, 1};
        QTest::newRow("range") << "Ps.23.1-Ps.23.3" << P{23, 1, 23, 3};
        QTest::newRow("over a chapter boundary") << "Gen.1.30-Gen.2.3" << P{1, 30, 2, 3};
        QTest::newRow("two parts") << "Gen.1" << P{};
        QTest::newRow("not a number") << "Gen.x.1" << P{};
        // QString's number conversion accepts a leading plus sign, so the parser has to refuse it
        // itself.
        QTest::newRow("signed number") << "Gen.+1.1" << P{};
        QTest::newRow("number too long") << "Gen.1.99999999999" << P{};
        // 4294967297 is 2 to the power of 32, plus 1. Cut to 32 bits it would become 1 and make
        // the key look like the valid range 1:1-1:1.
        QTest::newRow("end too long") << "Gen.1.1-Gen.1.4294967297" << P{};
        QTest::newRow("end before start") << "Gen.1.5-Gen.1.3" << P{};
        QTest::newRow("end in another book") << "Gen.1.1-Exod.1.2" << P{};
        QTest::newRow("three ends") << "Gen.1.1-Gen.1.2-Gen.1.3" << P{};
        QTest::newRow("end of four parts") << "Gen.1.1-Gen.1.2.3" << P{};
    }
    void targetsRead()
    {
        QFETCH(QString, key);
        QFETCH(QList<int>, positions);
        const std::optional<CrossReferenceTarget> target = CrossReferenceTarget::parse(key);
        // The empty list stands for "no target"; this check also ends the test on a mismatch,
        // before the positions are compared.
        QCOMPARE(target.has_value(), !positions.isEmpty());
        if (target)
            QCOMPARE((QList<int>{target->chapter, target->verse, target->endChapter, target->endVerse}), positions);
    }

    void cards_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("geez");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("preview");
        QTest::newRow("range, a verse from another version of the language")
            << "KJV" << "Ps.23.1-Ps.23.3" << false << "Psalms 23:1-3"
            << "1. The LORD is my shepherd; 2. He maketh me to lie down. 3. He restores my soul.";
        // Chapter 1 is read from verse 30 to its last loaded verse, 31, then chapter 2 from verse
        // 1 up to 2.
        QTest::newRow("over a chapter boundary reads the end chapter")
            << "KJV" << "Gen.1.30-Gen.2.2" << false << "Genesis 1:30-2:2"
            << "30. Genesis one 30. 31. Genesis one 31. 1. Genesis two 1. 2. Genesis two 2.";
        QTest::newRow("Amharic with Ge'ez numerals") << "AMH" << "Gen.1.1-Gen.1.2" << true << "ኦሪት ዘፍጥረት ፩:፩-፪"
                                                     << "፩. በመጀመሪያ ፪. ምድርም";
        QTest::newRow("Amharic with decimal numerals") << "AMH" << "Gen.1.2" << false << "ኦሪት ዘፍጥረት 1:2" << "2. ምድርም";
        // Nothing is loaded for this language, and no text is borrowed from another one: the
        // reference stands alone with an empty preview, and the Ge'ez setting has no effect.
        QTest::newRow("Afaan Oromo keeps decimal numerals") << "ORO" << "Gen.1.1" << true << "Seera Uumamaa 1:1" << "";
        // TIG has its own verse loaded, but the card is expected in English throughout, with KJV's
        // text, the English book name and decimal numerals even with the Ge'ez setting on.
        QTest::newRow("Tigrinya in English") << "TIG" << "Gen.1.1" << true << "Genesis 1:1" << "1. Genesis one 1.";
        QTest::newRow("Amharic book in the key") << "KJV" << "ኦሪት ዘፍጥረት.1.3" << false << "Genesis 1:3" << "3. Genesis one 3.";
        // A readable key gives a card even when its verse isn't loaded; only the preview is empty.
        QTest::newRow("nothing loaded") << "KJV" << "Rev.22.21" << false << "Revelation 22:21" << "";
        QTest::newRow("version not listed") << "NIV" << "Gen.1.1" << false << "ኦሪት ዘፍጥረት 1:1" << "1. በመጀመሪያ";
    }
    void cards()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, key);
        QFETCH(bool, geez);
        QFETCH(QString, reference);
        QFETCH(QString, preview);
        const std::optional<CrossReferenceCard> card = CrossReferenceCards::card(loadedText(), versionId, key, geez);
        QVERIFY(card);
        QCOMPARE(card->reference, reference);
        QCOMPARE(card->preview, preview);
        // The card keeps the key exactly as it was given, also when the book is written in
        // Amharic, and the identity is built from that same text.
        QCOMPARE(card->toVerse, key);
        QCOMPARE(card->identity, "cross_ref_" + key);
    }

    void headers_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("header");
        QTest::newRow("English, one") << 1 << "en" << "1 cross reference";
        QTest::newRow("English, several") << 8 << "en" << "8 cross references";
        QTest::newRow("Amharic, one") << 1 << "am" << "1 ተዛማጅ ጥቅስ";
        QTest::newRow("Amharic, several") << 8 << "am" << "8 ተዛማጅ ጥቅስዎች";
        // In Afaan Oromo the number follows the noun, so the header can't be built by putting the
        // count first for every language.
        QTest::newRow("Afaan Oromo") << 1 << "om" << "wabii 1";
    }
    void headers()
    {
        QFETCH(int, cards);
        QFETCH(QString, language);
        QFETCH(QString, header);
        QCOMPARE(CrossReferenceCards::headerText(cards, language), header);
    }

    // Unreadable rows give no card, and the header counts the cards shown, even when the first
    // row is one of them.
    void blockCountsTheCardsShown()
    {
        // The first key fails on its last part, "3x", and the last key lacks a verse, which leaves
        // two cards out of four rows.
        const QList<QVariantMap> rows{CrossReference{"Gen.1.30-Gen.2.3x", 9}.toMap(), CrossReference{"Gen.1.1", 5}.toMap(),
                                      CrossReference{"Ps.23.1", 4}.toMap(), CrossReference{"Gen.1", 1}.toMap()};
        const CrossReferenceBlock block = CrossReferenceCards::block(loadedText(), "KJV", rows, false);
        QCOMPARE(block.cards.size(), 2);
        QCOMPARE(block.cards.at(0).toVerse, QStringLiteral("Gen.1.1"));
        QCOMPARE(block.header, QStringLiteral("2 cross references"));
        QCOMPARE(CrossReferenceCards::block(loadedText(), "TIG", rows.mid(1, 1), false).header, QStringLiteral("1 cross reference"));
        // With no card left the header is empty, not a count of zero.
        QVERIFY(CrossReferenceCards::block(loadedText(), "KJV", {rows.at(0)}, false).header.isEmpty());
    }

    // ---- the assistant's related passages ----

    void groundedPassages_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QStringList>("passages"); // "reference|text"
        const QString gen = "Gen.1.1";
        // The passages follow the votes, 9 before 8, and a range becomes one passage with its
        // verses numbered one after the other.
        QTest::newRow("verse and short range")
            << QList<Row>{{gen, "Gen.1.2", 9}, {gen, "Gen.1.3-Gen.1.5", 8}}
            << QStringList{"Genesis 1:2|2. Two.", "Genesis 1:3-5|3. Three. 4. Four. 5. Five."};
        // 1:1-1:4 spans four verses, one over the limit. In the last row the end can't be read, so
        // the passage falls back to the start verse, 1:6; the cards, in contrast, refuse a key
        // with an unreadable part.
        QTest::newRow("more than three verses, other chapter or book skipped")
            << QList<Row>{{gen, "Gen.1.1-Gen.1.4", 9}, {gen, "Gen.1.1-Exod.1.2", 8}, {gen, "Gen.1.1-Gen.2.1", 7},
                          {gen, "Gen.1.6-Gen.1.x", 6}}
            << QStringList{"Genesis 1:6|6. Six."};
        // The selection holds 1:1 and 1:2, so rows of both sources are used. " Gen.1.2 " is
        // trimmed first and the later repeats are dropped, even across sources. A target that is
        // itself selected is still given.
        QTest::newRow("trimmed, repeated and empty targets")
            << QList<Row>{{gen, " Gen.1.2 ", 9}, {gen, "Gen.1.2", 8}, {gen, "", 7}, {"Gen.1.2", "Gen.1.2", 5},
                          {"Gen.1.2", "Gen.1.7", 4}}
            << QStringList{"Genesis 1:2|2. Two.", "Genesis 1:7|7. Seven."};
        QTest::newRow("malformed targets")
            << QList<Row>{{gen, "Gen.1", 9}, {gen, "Gen.1.99999999999", 8}, {gen, "Gen.x.2", 7}, {gen, "Gen.1.9", 6}}
            << QStringList{"Genesis 1:9|9. Nine."};
        // A target without any loaded verse gives no passage. For 1:8-10 only 8 and 9 are loaded:
        // the text holds those two, while the reference keeps the whole range.
        QTest::newRow("verses not loaded") << QList<Row>{{gen, "Rev.1.1", 9}, {gen, "Gen.1.8-Gen.1.10", 8}}
                                           << QStringList{"Genesis 1:8-10|8. Eight. 9. Nine."};
        QList<Row> many;
        // The votes fall from 8 for verse 2 to 1 for verse 9, so the order by votes equals the
        // order of the verses, and the five kept out of eight are verses 2 to 6.
        for (int n = 2; n <= 9; ++n)
            many.append({gen, QStringLiteral("Gen.1.%1").arg(n), 10 - n});
        QTest::newRow("at most five") << many
                                      << QStringList{"Genesis 1:2|2. Two.", "Genesis 1:3|3. Three.", "Genesis 1:4|4. Four.",
                                                     "Genesis 1:5|5. Five.", "Genesis 1:6|6. Six."};
    }
    void groundedPassages()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QStringList, passages);
        installDatabase(databaseBytes(rows));
        const char *const words[] = {"One.", "Two.", "Three.", "Four.", "Five.", "Six.", "Seven.", "Eight.", "Nine."};
        QList<Verse> verses;
        for (int n = 1; n <= 9; ++n)
            verses << verse("Genesis", 1, n, words[n - 1]);
        // Two selected verses, so that the rows of more than one source are gathered into one
        // list.
        const QList<Verse> selection{verse("Genesis", 1, 1, "One."), verse("Genesis", 1, 2, "Two.")};
        QStringList found;
        for (const GroundedPassage &passage : testsupport::waitFor(ReaderVerseActions::buildAiGroundedPassages(selection, "en", verses)))
            found << passage.reference + '|' + passage.text;
        QCOMPARE(found, passages);
    }

    void groundedPassagesInAmharic()
    {
        // The database uses the short English book code, while the selected verse carries its
        // Amharic book name; the passage is found only if that name is turned into the code.
        installDatabase(databaseBytes({{"Gen.1.1", "Gen.1.2-Gen.1.3", 1}}));
        const QList<Verse> verses{verse("ኦሪት ዘፍጥረት", 1, 1, "በመጀመሪያ"), verse("ኦሪት ዘፍጥረት", 1, 2, "ምድርም"),
                                  verse("ኦሪት ዘፍጥረት", 1, 3, "ብርሃን")};
        const auto passages = testsupport::waitFor(ReaderVerseActions::buildAiGroundedPassages({verses.first()}, "am", verses));
        QCOMPARE(passages, (QList<GroundedPassage>{{"ኦሪት ዘፍጥረት 1:2-3", "2. ምድርም 3. ብርሃን"}}));
    }

    void noPassagesWithoutDatabaseOrText()
    {
        const QList<Verse> verses{verse("Genesis", 1, 1, "One."), verse("Genesis", 1, 2, "Two.")};
        // Unlike a lookup by verse key, building passages must not start a download when the
        // database is missing.
        QVERIFY(testsupport::waitFor(ReaderVerseActions::buildAiGroundedPassages(verses, "en", verses)).isEmpty());
        QVERIFY(!CrossReferenceServiceSqlite::isDownloaded()); // nothing was fetched
        installDatabase(databaseBytes({{"Gen.1.1", "Gen.1.2", 1}}));
        QVERIFY(testsupport::waitFor(ReaderVerseActions::buildAiGroundedPassages(verses, "en", {})).isEmpty());
        // The control for the two empty answers above: with the database and the verses both
        // present, the same selection gives a passage. It also shows that the earlier lack of a
        // database isn't remembered.
        QCOMPARE(testsupport::waitFor(ReaderVerseActions::buildAiGroundedPassages(verses, "en", verses)).size(), 1);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included here, after
// the full class.
VELTRANE_TEST_GUILESS_MAIN(TestCrossReferences)
#include "tst_crossreferences.moc"
