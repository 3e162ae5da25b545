// The study database: its five collections on SQLite with their fields and indexes, the queries the
// study tools run, the one collection the program writes (in batches, one transaction each), the case
// rules of the lookups, files it may not change (left exactly as they were), and files that cannot
// serve (set aside whole for a new one).

#include "TestSupport.h"
#include "db/StudyDatabase.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "platform/Sqlite.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest/QtTest>

using namespace testsupport;
using namespace study;

namespace {
// The database's tasks are QCoro tasks, whose own waitFor argument lookup also finds.
template<typename T>
T awaited(QCoro::Task<T> task)
{
    // The qualified name settles the overload: an unqualified waitFor would also find QCoro's own
    // through the argument's namespace. The task is moved on because a QCoro task cannot be
    // copied; an exception it ends with comes out of this call, which failureOf and the throwing
    // checks rely on.
    return testsupport::waitFor(std::move(task));
}

// Quote and source are derived from the author, so "Jerome" gives "quote of Jerome" and "source of
// Jerome". Records of different authors then differ in three fields, and a comparison of whole
// records notices a mix-up.
Commentary quote(const QString &book, qint64 chapter, qint64 verse, const QString &author)
{
    return Commentary{autoId, book, chapter, verse, author, "quote of " + author, "source of " + author};
}

// Keeps the order and any duplicates of the records, so comparing the result with a list checks
// the order of a query as well as its matches.
QStringList authors(const QList<Commentary> &records)
{
    QStringList out;
    for (const Commentary &record : records)
        out << record.author;
    return out;
}

// Only builds the path. The file need not exist, and nothing is created here.
QString inAppSupport(const QString &name)
{
    return QDir(Folders::appSupport()).filePath(name);
}

// "name TYPE", with " required" for NOT NULL, of every column of the table but its id.
QStringList columnsOf(SqliteConnection &c, const QString &table)
{
    SqliteStatement select = c.prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?1) WHERE pk = 0 ORDER BY cid");
    select.bind(1, table);
    QStringList out;
    while (select.next())
        out << select.text(0) + ' ' + select.text(1) + (select.integer(2) ? " required" : "");
    return out;
}

// "name: column, column", with " nocase" after a column compared ignoring case and " unique" at the
// end, of every index made for the table, in name order.
QStringList indexesOf(SqliteConnection &c, const QString &table)
{
    // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite makes itself
    // for UNIQUE or PRIMARY KEY constraints. The quotes around unique are needed because it is a
    // keyword.
    SqliteStatement list = c.prepare("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c' ORDER BY name");
    list.bind(1, table);
    QStringList out;
    while (list.next()) {
        // The xinfo form is used because it reports the collation, which index_info does not. It
        // also lists the rowid that SQLite appends to the index; key = 1 drops that again. The
        // order by seqno matters, since an index on (chapter, verse) serves other lookups than one
        // on (verse, chapter).
        SqliteStatement parts = c.prepare("SELECT name, coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
        parts.bind(1, list.text(0));
        QStringList columns;
        while (parts.next())
            columns << parts.text(0) + (parts.text(1).compare("NOCASE", Qt::CaseInsensitive) == 0 ? " nocase" : "");
        // For the index of StrongEntry this makes "StrongEntry_key: key nocase unique".
        out << list.text(0) + ": " + columns.join(", ") + (list.integer(1) ? " unique" : "");
    }
    return out;
}

// Reads the version on a connection of its own, so that opening the study database, which may
// raise the version, plays no part. SQLite reports 0 for a file that was never given one; -1
// stands for no answer at all.
qint64 schemaVersionOf(const QString &path)
{
    SqliteConnection c(path);
    SqliteStatement select = c.prepare("PRAGMA user_version");
    return select.next() ? select.integer(0) : -1;
}

// Turns a failed opening into its message. A success becomes "<opened>", which no expected message
// begins with, so the caller's check fails and prints what happened. Exceptions other than
// AppError pass through and fail the test.
QString failureOf(QCoro::Task<std::unique_ptr<StudyDatabase>> task)
{
    try {
        awaited(std::move(task));
    } catch (const AppError &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<opened>");
}
} // namespace

// Qt Test runs init and cleanup around each test function, and around each row of a data-driven
// one, so every run begins with an empty database in folders of its own. Tests that work on the
// file itself close m_db first.
class TestStudyDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The folders come first, because the default path asked for on the next line lies in the
        // application support folder and has to lead into this test's own.
        m_folders = std::make_unique<TestFolders>();
        m_db = awaited(StudyDatabase::open(StudyDatabase::defaultPath()));
    }
    void cleanup()
    {
        // The database is closed before its folders go. Tests may leave m_db empty, also by
        // failing halfway; resetting it again does nothing.
        m_db.reset();
        m_folders.reset();
    }

    void commentaryIsFilledInBatchesAndReadByVerse()
    {
        QCOMPARE(awaited(m_db->commentaryCount()), qint64(0));
        const QList<Commentary> stored = awaited(m_db->putCommentaries(
            {quote("John", 1, 1, "Augustine"), quote("John", 1, 1, "Chrysostom"), quote("John", 1, 2, "Origen")}));
        QCOMPARE(stored.size(), 3);
        // The caller gets the stored records back in the order given, with real ids in place of
        // autoId, rising within the batch.
        QVERIFY(stored.at(0).id != autoId && stored.at(1).id > stored.at(0).id); // ids written back
        // A second batch on the same verse adds to the first and replaces nothing: the count goes
        // from 3 to 4.
        awaited(m_db->putCommentaries({quote("John", 1, 1, "Jerome")}));
        QCOMPARE(awaited(m_db->commentaryCount()), qint64(4));

        const QList<Commentary> onVerse = awaited(m_db->commentaries("John", 1, 1));
        // Origen is on verse 2 and stays out. Jerome, stored in a later batch, comes last, so the
        // records appear in the order they were stored.
        QCOMPARE(authors(onVerse), QStringList({"Augustine", "Chrysostom", "Jerome"}));
        // Compares the whole record, id included, so what putCommentaries returned is what a later
        // read gives.
        QCOMPARE(onVerse.first(), stored.first());
        QVERIFY(awaited(m_db->commentaries("John", 2, 1)).isEmpty());
        QVERIFY(awaited(m_db->commentaries("john", 1, 1)).isEmpty()); // letter case counts
    }

    void verseTexts()
    {
        // Genesis 1:1 is stored twice on purpose. The index of this table is not unique, so both
        // rows are accepted and the lookup has to choose one.
        awaited(m_db->putVerseTextRows({VerseTextRow{autoId, "Genesis", 1, 1, QString("In the beginning")},
                                        VerseTextRow{autoId, "Genesis", 1, 2, std::nullopt},
                                        VerseTextRow{autoId, "Genesis", 1, 1, QString("a second row")}}));
        QCOMPARE(awaited(m_db->verseTextRow("Genesis", 1, 1))->text, QString("In the beginning")); // the first
        const std::optional<VerseTextRow> withoutText = awaited(m_db->verseTextRow("Genesis", 1, 2));
        // Two levels of optional are told apart here: the outer one says whether the row exists,
        // the inner one whether it has a text. A verse that was never stored fails at the outer
        // level, as the next line shows with "genesis".
        QVERIFY(withoutText && !withoutText->text); // stored without text, read back without
        QVERIFY(!awaited(m_db->verseTextRow("genesis", 1, 1)));
    }

    void strongEntriesIgnoreLetterCaseOfTheirKey()
    {
        // The description is left as nullopt between filled fields, so the comparison of the whole
        // entry below also covers a field stored as NULL.
        const QList<StrongEntry> stored = awaited(m_db->putStrongEntries(
            {StrongEntry{autoId, "H430", QString("heb"), QString("אֱלֹהִים"), QString("elohim"), std::nullopt, QString("God,gods")}}));
        const std::optional<StrongEntry> found = awaited(m_db->strongEntry("h430"));
        QVERIFY(found);
        QCOMPARE(*found, stored.first());
        // "H43" is the beginning of "H430"; the lookup must take the whole key, not a prefix.
        QVERIFY(!awaited(m_db->strongEntry("H43")));

        // A key taken ignoring case cannot be stored again; the whole batch fails, the first entry stays.
        QVERIFY_THROWS_EXCEPTION(AppError, awaited(m_db->putStrongEntries(
                                               {StrongEntry{autoId, "G3056"}, StrongEntry{autoId, "h430"}})));
        // G3056 clashes with nothing and stands before the clashing h430 in the batch. Its absence
        // shows that an entry already inserted is taken back with the rest.
        QVERIFY(!awaited(m_db->strongEntry("G3056")));
        // The refused "h430" carried no lemma, so finding the lemma here proves that the first
        // entry was neither replaced nor emptied.
        QCOMPARE(awaited(m_db->strongEntry("H430"))->lemma, QString("אֱלֹהִים"));
    }

    void wordPositionsAndOccurrences()
    {
        // Of the four rows two belong to Gen 1:1. The row under "gen" would make a third if this
        // lookup ignored letter case as the one for Strong entries does.
        awaited(m_db->putVerseMapRows({VerseMapRow{autoId, "Gen", 1, 1, "1", "H7225"}, VerseMapRow{autoId, "Gen", 1, 1, "2", "H1254"},
                                       VerseMapRow{autoId, "Gen", 1, 2, "1", "H776"}, VerseMapRow{autoId, "gen", 1, 1, "9", "H0"}}));
        const QList<VerseMapRow> positions = awaited(m_db->verseMapRows("Gen", 1, 1));
        QCOMPARE(positions.size(), 2);
        QCOMPARE(positions.at(1).strongId, QString("H1254"));

        awaited(m_db->putStrongOccurrences({StrongOccurrence{autoId, "H430", "Genesis", 1, 1, "Gen"},
                                            StrongOccurrence{autoId, "h430", "Genesis", 1, 2, "Gen"},
                                            StrongOccurrence{autoId, "H430", "Exodus", 3, 6, "Exo"}}));
        const QList<StrongOccurrence> occurrences = awaited(m_db->strongOccurrences("H430"));
        QCOMPARE(occurrences.size(), 2); // exact: "h430" is another number here
        // Exodus comes second although it sorts before Genesis by name: the occurrences follow the
        // order in which they were stored.
        QCOMPARE(occurrences.at(1).book, QString("Exodus"));
    }

    void recordsStayInTheFile()
    {
        awaited(m_db->putCommentaries({quote("Romans", 8, 28, "Ambrose")}));
        // Closed explicitly before opening again. With the assignment alone the new database would
        // be opened while the old one still held the file, and the test would not show that the
        // record came from disk.
        m_db.reset();
        m_db = awaited(StudyDatabase::open(StudyDatabase::defaultPath()));
        QCOMPARE(authors(awaited(m_db->commentaries("Romans", 8, 28))), QStringList{"Ambrose"});
        QCOMPARE(QFileInfo(StudyDatabase::defaultPath()).dir().absolutePath(), QDir(Folders::appSupport()).absolutePath());
    }

    // The expected strings have the form columnsOf and indexesOf produce. A change of the schema
    // has to be made here too, column order included; the id is left out because columnsOf skips
    // primary keys.
    void tablesAndIndexes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("StrongEntry") << "StrongEntry"
                                     << QStringList{"key TEXT required", "lang TEXT", "lemma TEXT", "transliteration TEXT",
                                                    "description TEXT", "translationList TEXT"}
                                     << QStringList{"StrongEntry_key: key nocase unique"};
        // Indexes are listed by name, so the one on refIndex stands before the one on strongId,
        // whatever order they were created in.
        QTest::newRow("StrongOccurrence") << "StrongOccurrence"
                                          << QStringList{"strongId TEXT required", "book TEXT required", "chapter INTEGER required",
                                                         "verse INTEGER required", "refIndex TEXT required"}
                                          << QStringList{"StrongOccurrence_refIndex_chapter_verse: refIndex, chapter, verse",
                                                         "StrongOccurrence_strongId: strongId"};
        QTest::newRow("VerseMapRow") << "VerseMapRow"
                                     << QStringList{"bookAbbr TEXT required", "chapter INTEGER required", "verse INTEGER required",
                                                    "pos TEXT required", "strongId TEXT required"}
                                     << QStringList{"VerseMapRow_bookAbbr_chapter_verse: bookAbbr, chapter, verse"};
        QTest::newRow("VerseTextRow") << "VerseTextRow"
                                      << QStringList{"bookEn TEXT required", "chapter INTEGER required", "verse INTEGER required", "text TEXT"}
                                      << QStringList{"VerseTextRow_bookEn_chapter_verse: bookEn, chapter, verse"};
        QTest::newRow("Commentary") << "Commentary"
                                    << QStringList{"bookEn TEXT required", "chapter INTEGER required", "verse INTEGER required",
                                                   "author TEXT required", "quote TEXT required", "source TEXT required"}
                                    << QStringList{"Commentary_bookEn_chapter_verse: bookEn, chapter, verse"};
    }
    void tablesAndIndexes()
    {
        QFETCH(QString, table);
        // The tables are read from the file on a plain connection, once the database that made
        // them is closed.
        m_db.reset();
        SqliteConnection c(StudyDatabase::defaultPath());
        QTEST(columnsOf(c, table), "columns");
        QTEST(indexesOf(c, table), "indexes");
    }

    // A store filled elsewhere, without the schema version or the indexes: it is taken as it is, what it
    // holds stays, the indexes are added once and opening again changes nothing.
    void aStoreFilledElsewhere()
    {
        m_db.reset();
        // The braces that follow close the plain connection before the file is opened as a study
        // database.
        const QString path = inAppSupport("filled.sqlite");
        {
            SqliteConnection c(path);
            c.run("CREATE TABLE Commentary (id INTEGER PRIMARY KEY, bookEn TEXT NOT NULL, chapter INTEGER NOT NULL, "
                  "verse INTEGER NOT NULL, author TEXT NOT NULL, quote TEXT NOT NULL, source TEXT NOT NULL)");
            // The id 7 is one that a fresh table would not hand out first. Finding it again shows
            // that the rows were kept and not copied in under new ids.
            c.run("INSERT INTO Commentary VALUES (7, 'John', 3, 16, 'Cyril', 'q', 's')");
        }
        QCOMPARE(schemaVersionOf(path), qint64(0));
        // The first round finds version 0, adds the index and raises the version to 1. The second
        // finds version 1 and must leave the same state; an index added twice under another name
        // would show as a second entry in the list.
        for (int round = 0; round < 2; ++round) {
            m_db = awaited(StudyDatabase::open(path));
            QCOMPARE(awaited(m_db->commentaries("John", 3, 16)), (QList<Commentary>{{7, "John", 3, 16, "Cyril", "q", "s"}}));
            QCOMPARE(awaited(m_db->commentaryCount()), qint64(1));
            // Closed before the version and the indexes are read, so that the checks see what was
            // left in the file.
            m_db.reset();
            QCOMPARE(schemaVersionOf(path), qint64(1));
            SqliteConnection c(path);
            QCOMPARE(indexesOf(c, "Commentary"), QStringList{"Commentary_bookEn_chapter_verse: bookEn, chapter, verse"});
        }
    }

    void filesThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: a study database of a newer schema
        QTest::addColumn<QString>("reason");
        // The reason is matched as a part of the message, so the text may stop after "schema 2"
        // and leave the rest of the sentence open.
        QTest::newRow("newer schema") << "study.sqlite" << QByteArray() << "made by a newer version of the program (schema 2";
        QTest::newRow("a file where its folder should be") << "in-the-way/study.sqlite" << QByteArray() << "unable to open";
    }
    void filesThatCannotBeOpened()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        m_db.reset();
        const QString path = inAppSupport(name);
        QFile::remove(path);
        if (name.startsWith("in-the-way/")) {
            // A plain file takes the name of the parent folder, so the path below it can neither
            // exist nor be created.
            writeFile(inAppSupport("in-the-way"), "a file, not a folder");
        } else if (!content.isEmpty()) {
            writeFile(path, content);
        } else {
            // Opening makes a complete database of the current schema, version 1, and closes it at
            // once. Raising the number to 2 then makes it look newer while everything else in it
            // stays valid, so the version alone is the reason for the refusal.
            awaited(StudyDatabase::open(path)).reset();
            SqliteConnection(path).run("PRAGMA user_version = 2");
        }
        // Stays empty where no file can exist, as below "in-the-way"; the comparison at the end is
        // then skipped.
        const QByteArray before = QFileInfo::exists(path) ? readFile(path) : QByteArray();

        const QString message = failureOf(StudyDatabase::open(path));
        // The message must name the full path, so that a user can tell which file is meant.
        QVERIFY2(message.startsWith("The study database " + path + " cannot be opened ("), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        if (!before.isEmpty())
            QCOMPARE(readFile(path), before); // left exactly as it was
    }

    // A file that cannot serve is set aside whole, as it was, and a new file takes its place: found as
    // it is opened, at once.
    void filesThatCannotServeAreSetAside_data()
    {
        // The word picks the branch in the test that damages the file; the name of the row
        // describes the result.
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("not a database") << QByteArray("text");
        QTest::newRow("pages after the first overwritten") << QByteArray("pages");
        QTest::newRow("a view named like a table") << QByteArray("view");
        QTest::newRow("a view named like a table, schema not yet made") << QByteArray("view, version 0");
        QTest::newRow("a table without a column read") << QByteArray("column");
        QTest::newRow("a folder in its place") << QByteArray("folder");
    }
    void filesThatCannotServeAreSetAside()
    {
        QFETCH(QByteArray, damage);
        const QString path = StudyDatabase::defaultPath();
        awaited(m_db->putCommentaries({quote("Psalms", 119, 105, "Augustine")}));
        m_db.reset();
        if (damage == "text") {
            // 8192 bytes of 'x' have the length of a small database but not the header SQLite
            // looks for at the start.
            writeFile(path, QByteArray(8192, 'x'));
        } else if (damage == "pages") {
            // 200 quotes of 100 characters make at least 20,000 bytes, more than the 12,288 (3 *
            // 4096) required below, so there are pages after the first to overwrite.
            QList<Commentary> many;
            for (int verse = 1; verse <= 200; ++verse)
                many << Commentary{autoId, "Psalms", 119, verse, "Augustine", QString(100, 'q'), "Expositions"};
            // The opened database is a temporary that lives to the end of this statement: it is
            // closed again before the bytes are read.
            awaited(awaited(StudyDatabase::open(path))->putCommentaries(many));
            QByteArray bytes = readFile(path);
            QVERIFY(bytes.size() > 3 * 4096);
            // The first 4096 bytes stay, header included, so the file still begins like a proper
            // database and the damage shows only when later pages are read.
            bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, char(0xFF)));
            writeFile(path, bytes);
        } else if (damage == "folder") {
            QFile::remove(path);
            // The folder inside makes this one non-empty, so it cannot simply be removed as an
            // empty folder and has to be moved whole.
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else {
            SqliteConnection c(path);
            c.run("DROP TABLE Commentary");
            // The table is made without quote and source. The view has all the columns under the
            // right names, but its recursion counts upwards without end, so reading it to the end
            // would never finish.
            if (damage == "column")
                c.run("CREATE TABLE Commentary (id INTEGER PRIMARY KEY, bookEn TEXT, chapter INTEGER, verse INTEGER, author TEXT)");
            else
                c.run("CREATE VIEW Commentary AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                      "SELECT n AS id, 'John' AS bookEn, 3 AS chapter, 16 AS verse, 'a' AS author, 'q' AS quote, 's' AS source FROM r");
            // With version 0 the file looks like a store whose schema is still to be made, the
            // case of aStoreFilledElsewhere, so the view is met on that path as well.
            if (damage == "view, version 0")
                c.run("PRAGMA user_version = 0");
        }
        // Taken after the damage and with the connection closed: the copy set aside has to match
        // the damaged file byte for byte. A folder has no bytes to compare, so for it only the
        // kind is checked below.
        const QByteArray before = damage == "folder" ? QByteArray() : readFile(path);
        LogCapture log;

        m_db = awaited(StudyDatabase::open(path));
        QVERIFY(!m_db->isDamaged());
        // Zero shows that this is a new file: the Psalms record stored at the start is not carried
        // over. The write and read that follow show that the new file works.
        QCOMPARE(awaited(m_db->commentaryCount()), qint64(0));
        awaited(m_db->putCommentaries({quote("John", 3, 16, "Cyril")}));
        QCOMPARE(authors(awaited(m_db->commentaries("John", 3, 16))), QStringList{"Cyril"});
        QCOMPARE(QFileInfo(path + ".bak").isDir(), damage == "folder");
        if (damage != "folder")
            QCOMPARE(readFile(path + ".bak"), before);
        QVERIFY(log.contains("The study database cannot serve ("));
    }

    // Found by an operation (a trigger of the file's own that never ends): the operation fails, the
    // file is set aside, and the instance answers nothing more.
    void anOperationFindingDamageSetsTheFileAside()
    {
        m_db.reset();
        const QString path = StudyDatabase::defaultPath();
        {
            SqliteConnection c(path);
            c.run("CREATE VIEW endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
            // The condition n < 0 is never met by numbers counted up from 1, so the SELECT finds
            // no row and goes on searching. The trigger runs on inserts into StrongEntry, so the
            // file still opens normally.
            c.run("CREATE TRIGGER hang BEFORE INSERT ON StrongEntry BEGIN SELECT n FROM endless WHERE n < 0; END");
        }
        // The limit turns the endless insert into an error after a bounded number of steps. The
        // guard sets it back to 0 even when a failed check leaves the function early; otherwise
        // the low limit would carry over to later tests.
        SqliteConnection::setStepLimitForTests(1'000'000);
        const auto restore = qScopeGuard([] { SqliteConnection::setStepLimitForTests(0); });
        m_db = awaited(StudyDatabase::open(path));
        QVERIFY_THROWS_EXCEPTION(StudyDatabaseDamaged, awaited(m_db->putStrongEntries({StrongEntry{autoId, "G25"}})));
        QVERIFY(m_db->isDamaged());
        // A count of commentaries does not touch the trigger, yet it is refused too: once damage
        // is found, the instance is finished for all its tables.
        QVERIFY_THROWS_EXCEPTION(StudyDatabaseDamaged, awaited(m_db->commentaryCount()));
        // Unlike a file found bad on opening, this one is not replaced at once: the path stays
        // empty after the operation.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QFileInfo::exists(path + ".bak"));
    }

    // Downloaded databases are opened read-only: a missing file is not created, nothing can be written,
    // and a schema that came with the file cannot call functions or write through triggers.
    void readOnlyConnections()
    {
        const QString path = QDir(m_folders->root()).filePath("downloaded.sqlite");
        // SQLite's usual way of opening creates a missing file, so both the exception and the
        // absence of the file afterwards are checked.
        QVERIFY_THROWS_EXCEPTION(AppError, SqliteConnection(path, SqliteConnection::Mode::ReadOnly));
        QVERIFY(!QFile::exists(path));
        {
            SqliteConnection writer(path);
            writer.run("CREATE TABLE t(x TEXT)");
            writer.run("INSERT INTO t VALUES ('A')");
        }
        const QByteArray before = readFile(path);
        SqliteConnection reader(path, SqliteConnection::Mode::ReadOnly);
        auto select = reader.prepare("SELECT x FROM t");
        QVERIFY(select.next());
        QCOMPARE(select.text(0), "A");
        // The refused write must also leave no trace, which the comparison of the bytes below
        // confirms.
        QVERIFY_THROWS_EXCEPTION(AppError, reader.run("INSERT INTO t VALUES ('B')"));
        QCOMPARE(readFile(path), before);
    }

private:
    // Declared before m_db, so that on destruction too the database goes first and its folders
    // after it.
    std::unique_ptr<TestFolders> m_folders;
    std::unique_ptr<StudyDatabase> m_db;
};

VELTRANE_TEST_GUILESS_MAIN(TestStudyDatabase)
#include "tst_studydatabase.moc"
