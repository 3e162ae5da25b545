// The Strong's services: the reader of "strongs.sqlite" (verse ids, plain text, word positions,
// entries, occurrences and their count), the fallback chain through the study database and the grouped
// file, the lexicon, the shared study database, the Amharic verse text, and a missing or damaged file
// offered for download again from the local server.

#include "LocalServer.h"
#include "StrongsFixture.h"
#include "platform/AppError.h"
#include "platform/Folders.h"
#include "providers/MainProvider.h"
#include "services/StrongsVerseLookup.h"
#include "utils/BoundedText.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest/QtTest>

using namespace strongstest;
using testsupport::LogCapture;

namespace {
// "04=G25" for each position of the map.
QStringList describe(const StrongsPositionMap &map)
{
    // The list keeps the map's own iteration order, and one test compares it whole: "01=G2456" has
    // to come before "03=G1401".
    QStringList out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out << it.key() + '=' + it.value();
    return out;
}

// The order is left as received, so comparing the list checks the sorting of the occurrences as
// well as their contents. An occurrence in John, chapter 3, verse 16 becomes "John 3:16".
QStringList references(const QList<StrongsOccurrence> &occurrences)
{
    QStringList out;
    for (const StrongsOccurrence &o : occurrences)
        out << QStringLiteral("%1 %2:%3").arg(o.book).arg(o.chapter).arg(o.verse);
    return out;
}

// The error a task ends with, or empty when it succeeds.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    // The task's result is dropped; just the way it ends matters here. Only exceptions derived
    // from std::exception become text, others pass through to the caller.
    try {
        testsupport::waitFor(std::move(task));
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

} // namespace

// Qt Test calls the private slots in the order they are declared, in one process. A slot with a
// partner ending in _data runs once per row of that partner's table, and init() and cleanup()
// surround each row. State held in static services therefore outlives a test unless it is reset.
class TestStrongsServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_fixture;

private slots:
    // The fixture installs no database by itself: tests that need strongs.sqlite call
    // installDatabase(), and others depend on its absence.
    void init() { m_fixture = std::make_unique<Fixture>(); }
    // The old fixture is destroyed here, before init() builds the next. By assignment alone the
    // new one would be constructed while the old one still existed.
    void cleanup() { m_fixture.reset(); }

    // A position is the one-based number of a word in the cleaned text, written with two digits.
    // In John 3:16 "loved" is the fourth word, hence "04=G25", and "life" the twenty-fifth, hence
    // "25=G2222".
    void verseLookups_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("positions"); // a selection of the map's entries
        QTest::addColumn<int>("positionCount");

        QTest::newRow("John 3:16")
            << "John" << 3 << 16
            << QStringList{"G1063", "G2316", "G3779", "G25", "G2889", "G5620", "G1325", "G846", "G3439", "G5207",
                           "G2443", "G3956", "G4100", "G1519", "G622", "G3361", "G235", "G2192", "G166", "G2222"}
            << "For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him "
               "should not perish, but have everlasting life."
            << QStringList{"04=G25", "06=G2889", "09=G1325", "12=G3439", "25=G2222"} << 22;
        // "created" is word 5 and carries its own H1254. H853 has no word of its own and is added
        // to the same position, giving "05=H1254,H853": six ids on five positions. Where the bare
        // tag stood, two blanks remain in the text.
        QTest::newRow("a bare tag joins the word before; the tenth word is 10")
            << "Genesis" << 1 << 1 << QStringList{"H7225", "H430", "H1254", "H853", "H8064", "H776"}
            << "In the beginning God created  the heaven and the earth."
            << QStringList{"03=H7225", "04=H430", "05=H1254,H853", "07=H8064", "10=H776"} << 5;
        // Were the word split at the apostrophe, "name" would become word 7 instead of 6 and the
        // positions after it would shift by one.
        QTest::newRow("a word with a typographic apostrophe is one word")
            << "Genesis" << 3 << 20 << QStringList{"H120", "H7121", "H802", "H8034", "H2332", "H517", "H2416"}
            << "And Adam called his wife’s name Eve; because she was the mother of all living."
            << QStringList{"02=H120", "05=H802", "06=H8034", "07=H2332", "15=H2416"} << 7;
        // "Beth-el" counts as one word, both as word 13 and as word 19. Its H1008 stands at two
        // positions but once in the id list, which is why 13 ids go with 16 positions.
        QTest::newRow("hyphenated words and markup")
            << "Genesis" << 12 << 8
            << QStringList{"H6275", "H2022", "H6924", "H1008", "H5186", "H168", "H3220", "H5857", "H1129", "H4196", "H3068",
                           "H7121", "H8034"}
            << "And he removed from thence unto a mountain on the east of Beth-el, and pitched his tent, having Beth-el "
               "on the west, and Hai on the east: and there he builded an altar unto the LORD, and called upon the "
               "name of the LORD."
            << QStringList{"13=H1008", "17=H168", "19=H1008", "22=H3220", "24=H5857", "44=H3068"} << 16;
        // Words are counted without the numerals: "men" is 1, "came" 2, "with" 3. H7969 belongs to
        // the leading "3", has no word before it and so gets no position, though it stays in the
        // id list. The two ids of "12" join "with" as "03=H8147,H6240".
        QTest::newRow("numbers are no words: first dropped, later joined to the word before")
            << "Exodus" << 1 << 2 << QStringList{"H7969", "H582", "H935", "H8147", "H6240"}
            << "3 men came with 12  sons" << QStringList{"01=H582", "02=H935", "03=H8147,H6240"} << 3;
        QTest::newRow("a verse that is not there") << "John" << 3 << 99 << QStringList() << "" << QStringList() << 0;
        QTest::newRow("a book that is not there") << "Jude" << 1 << 1 << QStringList() << "" << QStringList() << 0;
    }
    // The three lookups are asked through StrongsService with nothing but the database installed,
    // so neither the study database nor the grouped file is filled by this test.
    void verseLookups()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QStringList, ids);
        QFETCH(QString, text);
        QFETCH(QStringList, positions);
        QFETCH(int, positionCount);
        QVERIFY(Fixture::installDatabase());

        QCOMPARE(testsupport::waitFor(StrongsService::getStrongsForVerse(book, chapter, verse)), ids);
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText(book, chapter, verse)), text);
        const StrongsPositionMap map = testsupport::waitFor(StrongsService::getPositionMapping(book, chapter, verse));
        // The rows list just some of the positions, so the size is what reveals a surplus or lost
        // entry.
        QCOMPARE(map.size(), positionCount);
        for (const QString &position : positions)
            QVERIFY2(describe(map).contains(position), qPrintable(describe(map).join(' ')));
        // The service turns a missing verse into an empty string. The reader underneath has to
        // answer with no value at all, which is a different thing from a verse whose text is
        // empty.
        if (text.isEmpty())
            QCOMPARE(testsupport::waitFor(StrongsServiceSqlite::getKjvVerseText(book, chapter, verse)), std::optional<QString>());
    }

    // "verses" is the expected total_count, the number of verses in which the id is tagged. For
    // G25 that is 3, the same three verses that occurrencesInBookOrder() lists.
    void entries_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("lemma");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<int>("verses");

        QTest::newRow("G25") << "G25" << true << "greek" << "ἀγαπάω" << "to love (in a social or moral sense)"
                             << QStringList{"loved", "love", "beloved"} << 3;
        QTest::newRow("H430: braces, markup and blanks") << "H430" << true << "hebrew" << "אלהים" << "the Supreme God"
                                                         << QStringList{"god", "gods", "judge"} << 1;
        QTest::newRow("h430 is Hebrew") << "h430" << true << "hebrew" << "אלהים" << "the Supreme God"
                                        << QStringList{"god", "gods", "judge"} << 1;
        // The entry is looked up by its number, so "0025" finds 25. The count looks for the id as
        // it was written, and no verse is tagged G0025, hence 0.
        QTest::newRow("leading zeros find the entry but not the tags") << "G0025" << true << "greek" << "ἀγαπάω"
                                                                       << "to love (in a social or moral sense)"
                                                                       << QStringList{"loved", "love", "beloved"} << 0;
        QTest::newRow("no such number") << "G77" << false << "" << "" << "" << QStringList() << 0;
        QTest::newRow("a letter alone") << "H" << false << "" << "" << "" << QStringList() << 0;
        QTest::newRow("empty") << "" << false << "" << "" << "" << QStringList() << 0;
        // The number is not cut off at the first letter: "H12a" has to be refused, not answered
        // with the entry of H12.
        QTest::newRow("letters after the number") << "H12a" << false << "" << "" << "" << QStringList() << 0;
        QTest::newRow("another first letter") << "X25" << false << "" << "" << "" << QStringList() << 0;
        QTest::newRow("a wildcard") << "G2%" << false << "" << "" << "" << QStringList() << 0;
    }
    void entries()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        QVERIFY(Fixture::installDatabase());
        const std::optional<QVariantMap> entry = testsupport::waitFor(StrongsService::getEntry(id));
        // A malformed id and a number without an entry end alike: no value and no exception.
        QCOMPARE(entry.has_value(), found);
        if (!found)
            return;
        QFETCH(QString, lang);
        QFETCH(QString, lemma);
        QFETCH(QString, description);
        QFETCH(QStringList, translations);
        QFETCH(int, verses);
        // The file's reader hands back the id as it was asked for, so "h430" and "G0025" are not
        // rewritten. The study database behaves differently, see
        // studyDatabaseAnswersWhatTheFileLacks().
        QCOMPARE(entry->value("id").toString(), id);
        QCOMPARE(entry->value("lang").toString(), lang);
        QCOMPARE(entry->value("lemma").toString(), lemma);
        QCOMPARE(entry->value("description").toString(), description);
        QCOMPARE(entry->value("translation_list").toStringList(), translations);
        QCOMPARE(entry->value("usage").toMap().value("total_count").toInt(), verses);
    }

    void entryLeavesOutAbsentFields()
    {
        QVERIFY(Fixture::installDatabase());
        // If the entry is not found, value_or() supplies an empty map, and the comparison below
        // fails with a readable difference.
        const QVariantMap entry = testsupport::waitFor(StrongsService::getEntry("G9999")).value_or(QVariantMap());
        // The complete key list is compared, so a field without content has to be left out, not
        // stored empty; here translation_list is missing. QVariantMap sorts its keys, hence the
        // alphabetical order.
        QCOMPARE(QStringList(entry.keys()), QStringList({"description", "id", "lang", "lemma", "usage"}));
        QCOMPARE(entry.value("usage").toMap().value("total_count").toInt(), 45);
    }

    // The order is that of the Bible's books. Sorted by name, "1 John" would come first and
    // Matthew last.
    void occurrencesInBookOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("verses");
        QTest::newRow("G25") << "G25" << QStringList{"Matthew 5:44", "John 3:16", "1 John 4:10"};
        QTest::newRow("lower case") << "g25" << QStringList{"Matthew 5:44", "John 3:16", "1 John 4:10"};
        // "G2" is the beginning of tags such as G25 and G2316, so a plain substring search would
        // wrongly report their verses.
        QTest::newRow("a number inside another is not it") << "G2" << QStringList();
        QTest::newRow("a wildcard reaches no query") << "G2%" << QStringList();
        QTest::newRow("a single-character wildcard") << "G_5" << QStringList();
    }
    void occurrencesInBookOrder()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, verses);
        QVERIFY(Fixture::installDatabase());
        const QList<StrongsOccurrence> occurrences = testsupport::waitFor(StrongsService::getOccurrences(id));
        QCOMPARE(references(occurrences), verses);
        // Only the two G25 rows get here, and the comparison above has already established three
        // occurrences, so index 2 exists. The texts are expected without their tags.
        if (!occurrences.isEmpty()) {
            QCOMPARE(occurrences.at(0).text, std::optional<QString>("But I say unto you, Love your enemies"));
            QCOMPARE(occurrences.at(2).text, std::optional<QString>("Herein is love, not that we loved God, but that he loved us"));
        }
    }

    void countReadsTheUsageTableWhenThere()
    {
        // G25 is tagged in three verses of the fixture. The value 77 can therefore come only from
        // the table, not from counting.
        QVERIFY(Fixture::installDatabase("CREATE TABLE strongs_usage (id TEXT PRIMARY KEY, verses INTEGER);"
                                         "INSERT INTO strongs_usage VALUES ('G25', 77);"));
        for (const QString id : {"G25", "g25"}) {
            const QVariantMap entry = testsupport::waitFor(StrongsService::getEntry(id)).value_or(QVariantMap());
            QCOMPARE(entry.value("usage").toMap().value("total_count").toInt(), 77);
        }
        // G2316 is tagged in John 3:16, yet its count is 0: once the table exists, an id without a
        // row is not counted from the verses.
        const QVariantMap withoutRow = testsupport::waitFor(StrongsService::getEntry("G2316")).value_or(QVariantMap());
        QCOMPARE(withoutRow.value("usage").toMap().value("total_count").toInt(), 0);
    }

    // Neither database nor grouped file is installed. Each call has to return its empty value
    // without throwing, since waitFor() is used here with no handler around it.
    void nothingAnywhereGivesEmptyResults()
    {
        QCOMPARE(testsupport::waitFor(StrongsService::getPositionMapping("John", 3, 16)), StrongsPositionMap());
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 3, 16)), QString());
        QCOMPARE(testsupport::waitFor(StrongsService::getStrongsForVerse("John", 3, 16)), QStringList());
        QCOMPARE(testsupport::waitFor(StrongsService::getEntry("G25")), std::optional<QVariantMap>());
        QCOMPARE(testsupport::waitFor(StrongsService::getOccurrences("G25")), QList<StrongsOccurrence>());
        // SQLite by default creates a missing file when it opens a database for writing. An empty
        // file left behind would no longer count as missing.
        QVERIFY(!QFileInfo::exists(Fixture::databasePath())); // never created
    }

    void studyDatabaseAnswersWhatTheFileLacks()
    {
        QVERIFY(Fixture::installDatabase());
        Fixture::installGrouped();
        const std::shared_ptr<StudyDatabase> database = testsupport::waitFor(StudyDatabase::shared());
        QVERIFY(database);
        using namespace study;
        // The verse map uses the short book code "Jud", while the texts and occurrences below use
        // the full name "Jude". Position "01" is given twice on purpose: the later row, G2456, is
        // the one expected in the map.
        testsupport::waitFor(database->putVerseMapRows({{autoId, "Jud", 1, 1, "01", "G2455"}, {autoId, "Jud", 1, 1, "03", "G1401"},
                                           {autoId, "Jud", 1, 1, "01", "G2456"}}));
        testsupport::waitFor(database->putVerseTextRows({{autoId, "Jude", 1, 1, QString("Jude, from the study database")}}));
        // The last field is a comma-separated list with a stray blank and an empty item. "Judas,
        // Jude ,, Juda" has to come out as three trimmed words.
        testsupport::waitFor(database->putStrongEntries({{autoId, "G2455", QString("greek"), QString("Ἰούδας"), QString("Ioúdas"),
                                             QString("Judas"), QString("Judas, Jude ,, Juda")}}));
        testsupport::waitFor(database->putStrongOccurrences({{autoId, "G2455", "Jude", 1, 1, "Jude"}, {autoId, "G2455", "Luke", 6, 16, "Luke"}}));

        QCOMPARE(describe(testsupport::waitFor(StrongsService::getPositionMapping("Jude", 1, 1))), QStringList({"01=G2456", "03=G1401"}));
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("Jude", 1, 1)), QString("Jude, from the study database"));
        // The study database is not asked for ids: the grouped file answers.
        QCOMPARE(testsupport::waitFor(StrongsService::getStrongsForVerse("Jude", 1, 1)), QStringList({"G2455", "G1401", "G2424"}));
        const QVariantMap entry = testsupport::waitFor(StrongsService::getEntry("g2455")).value_or(QVariantMap());
        // Here the id comes back in the stored spelling "G2455", not in the "g2455" that was asked
        // for.
        QCOMPARE(entry.value("id").toString(), QString("G2455"));
        QCOMPARE(entry.value("translation_list").toStringList(), QStringList({"Judas", "Jude", "Juda"}));
        QCOMPARE(entry.value("usage").toMap().value("total_count").toInt(), 0); // "g2455" is compared exactly
        const QList<StrongsOccurrence> occurrences = testsupport::waitFor(StrongsService::getOccurrences("G2455"));
        // Jude precedes Luke, so this source's occurrences are not put into Bible order as those
        // of the file are.
        QCOMPARE(references(occurrences), QStringList({"Jude 1:1", "Luke 6:16"}));
        // These occurrences come without a verse text, which is reported as no value instead of an
        // empty string.
        QCOMPARE(occurrences.at(0).text, std::optional<QString>());
    }

    void groupedFileAnswersLast()
    {
        QVERIFY(Fixture::installDatabase());
        Fixture::installGrouped();
        // John 1:1 is in the file but empty once cleaned: the grouped file answers.
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 1, 1)), QString("In the beginning was the Word"));
        QCOMPARE(testsupport::waitFor(StrongsService::getStrongsForVerse("John", 1, 1)), QStringList({"G1722", "G746"}));
        // The same verse has ids in the grouped file but no word positions, so this lookup stays
        // empty.
        QCOMPARE(testsupport::waitFor(StrongsService::getPositionMapping("John", 1, 1)), StrongsPositionMap());
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("Ruth", 1, 1)), QString()); // a level that is no object
        // Read once per run: a file that changes later is not seen.
        testsupport::writeFile(DownloadService::localPath(StrongsService::groupedFileName()), "{}");
        // The file now holds "{}", so a second read would give an empty string. The old text shows
        // that the contents in memory are used.
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 1, 1)), QString("In the beginning was the Word"));
    }

    void unreadableGroupedFileCountsAsEmpty()
    {
        // The JSON breaks off inside an object. The test also needs the grouped contents of the
        // preceding test to be forgotten, because they are otherwise kept for the whole run.
        testsupport::writeFile(DownloadService::localPath(StrongsService::groupedFileName()), "{\"John\": {\"1\"");
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 1, 1)), QString());
        QCOMPARE(testsupport::waitFor(StrongsService::getStrongsForVerse("John", 1, 1)), QStringList());
    }

    void fileDownloadedLaterIsSeenAtOnce()
    {
        // This lookup comes before the file exists. The result "no file" must not be remembered,
        // or the database installed next would go unnoticed until a restart.
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 3, 16)), QString());
        QVERIFY(Fixture::installDatabase());
        QVERIFY(testsupport::waitFor(StrongsService::getKjvVerseText("John", 3, 16)).startsWith("For God so loved"));
        // A file put in its place is opened anew.
        QVERIFY(Fixture::installDatabase("UPDATE texts SET text = 'Changed[[G1]]' WHERE chapter_id = 43 AND rank = 16;"));
        QCOMPARE(testsupport::waitFor(StrongsService::getKjvVerseText("John", 3, 16)), QString("Changed"));
    }

    // A description of megabytes held the window while it was laid out: it is cut as it is read.
    void overlongDescriptionIsCut()
    {
        // Ten mebibytes of characters without a single blank form one unbroken run, the case that
        // BoundedText::maxUnbrokenRun limits.
        const QString definition = QString(10 * 1024 * 1024, u'x');
        // The fields are separated by "$", and a name is separated from its value by "::". The
        // usage field follows the long definition deliberately: cutting one field must not lose
        // the next.
        const QVariantMap entry = StrongsServiceSqlite::parseStrongsDescription(
            "G25", "wrd::agapao$definition::" + definition + "$usage::love, beloved");
        // The limit counts the kept characters alone; the ellipsis U+2026 is added after them, so
        // the result is one character longer.
        QCOMPARE(entry.value("description").toString(), QString(BoundedText::maxUnbrokenRun, u'x') + QChar(0x2026));
        QCOMPARE(entry.value("lemma").toString(), QStringLiteral("agapao"));
        QCOMPARE(entry.value("translation_list").toStringList(), (QStringList{"love", "beloved"}));
    }

    void damagedFileIsRemoved_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("not a database") << QByteArray("notadb");
        QTest::newRow("tables missing") << QByteArray("tables");
        QTest::newRow("column missing") << QByteArray("column");
        QTest::newRow("corrupt pages") << QByteArray("corrupt");
        // The view returns the same rows as the table it replaces, so queries would succeed. It
        // can be refused only by checking what kind of object "texts" is.
        QTest::newRow("a view in place of a table") << QByteArray("view");
        // The recursion has no end condition, so a query that reads the view to its end would not
        // return. The refusal has to come before such a read.
        QTest::newRow("a recursive view in place of a table") << QByteArray("endless");
        // The folder contains a subfolder, so removing it takes a recursive delete; a plain rmdir
        // fails on a folder that is not empty.
        QTest::newRow("a folder in its place") << QByteArray("folder");
    }
    // Whatever the damage, the first lookup has to report the same message, remove what lies at
    // the path and write to the log. Later lookups then behave as if there had never been a file.
    void damagedFileIsRemoved()
    {
        QFETCH(QByteArray, damage);
        const QString path = Fixture::databasePath();
        if (damage == "notadb")
            testsupport::writeFile(path, QByteArray(8192, 'x'));
        else if (damage == "tables")
            QVERIFY(buildDatabase(path, "CREATE TABLE chapters (_id INTEGER PRIMARY KEY, title TEXT);"));
        else if (damage == "column")
            QVERIFY(buildDatabase(path, fixtureSql().replace("description TEXT", "descr TEXT").replace(
                                            "INSERT INTO strongs VALUES", "INSERT INTO strongs (number, is_hebrew, descr) VALUES")));
        else if (damage == "view")
            QVERIFY(buildDatabase(path, fixtureSql() + "\nALTER TABLE texts RENAME TO texts_rows;"
                                                       "CREATE VIEW texts AS SELECT * FROM texts_rows;"));
        else if (damage == "endless")
            QVERIFY(buildDatabase(path, fixtureSql() + "\nDROP TABLE texts; CREATE VIEW texts AS WITH RECURSIVE r(n) AS "
                                                       "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS chapter_id, n AS "
                                                       "chapter_num, n AS rank, 'x' AS text FROM r;"));
        else if (damage == "folder")
            QVERIFY(QDir().mkpath(path + "/inside"));
        else {
            QVERIFY(Fixture::installDatabase());
            QVERIFY(testsupport::waitFor(StrongsService::getKjvVerseText("John", 3, 16)).startsWith("For God")); // opened while sound
            corruptPages(path);
            StrongsServiceSqlite::resetForTests(); // as at a later start: the pages are read anew
        }
        // The capture has to exist before the lookup, because the message is logged during that
        // call.
        LogCapture log;
        QCOMPARE(failureOf(StrongsService::getOccurrences("G25")), StrongsService::damagedMessage());
        // QFileInfo::exists() is also true for a folder, so this covers the row with a folder in
        // the file's place.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(log.contains("The Strong's database is damaged"));
        // Afterwards the file is missing: empty results, no error.
        QCOMPARE(failureOf(StrongsService::getKjvVerseText("John", 3, 16)), QString());
        QCOMPARE(testsupport::waitFor(StrongsService::getOccurrences("G25")), QList<StrongsOccurrence>());
    }

    void missingAndDamagedFileOfferedForDownload()
    {
        // The folder is declared before the server that serves files from it, so it is destroyed
        // after the server.
        QTemporaryDir files;
        testsupport::LocalServer server(files.path());
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        // The variable directs the download to the local server. It has to be set before the first
        // accepted offer starts one.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        server.putFile(releaseFolder + "strongs.sqlite", fixtureDatabaseBytes(files.path()));

        int offers = 0;
        bool decline = false;
        // The lambda captures "offers" and "decline" by reference, so the test can change the
        // answer between calls and count how often it was asked. A future without a value means
        // that the offer was declined.
        const StrongsVerseLookup::DownloadOffer offer = [&]() -> QFuture<std::optional<QString>> {
            ++offers;
            if (decline)
                return QtFuture::makeReadyFuture(std::optional<QString>());
            return DownloadService::startDownload(StrongsServiceSqlite::fileName()).then([](const QString &path) {
                return std::optional<QString>(path);
            });
        };

        decline = true;
        StrongsVerseLookup::Result result = testsupport::waitFor(StrongsVerseLookup::load("John", 3, 16, offer));
        // Declining is an outcome of its own, not a failure, and it is not remembered: the next
        // load offers again.
        QCOMPARE(result.outcome, StrongsVerseLookup::Outcome::Declined);
        QCOMPARE(offers, 1);

        decline = false;
        result = testsupport::waitFor(StrongsVerseLookup::load("John", 3, 16, offer));
        QCOMPARE(result.outcome, StrongsVerseLookup::Outcome::Ready);
        QCOMPARE(offers, 2);
        QCOMPARE(result.strongsIds.size(), 20);
        QVERIFY(result.kjvText.startsWith("For God so loved the world"));
        QCOMPARE(result.positionMap.value("04"), QString("G25"));

        // Damaged pages, or a folder in the file's place: said so and removed, then offered again.
        for (const QString damage : {"corrupt pages", "a folder"}) {
            if (damage == "a folder") {
                QVERIFY(QFile::remove(Fixture::databasePath()));
                QVERIFY(QDir().mkpath(Fixture::databasePath() + "/inside"));
            } else {
                corruptPages(Fixture::databasePath());
            }
            // The connection that served the last load is dropped, so the next one meets the
            // damage on disk.
            StrongsServiceSqlite::resetForTests();
            const int offered = offers;
            result = testsupport::waitFor(StrongsVerseLookup::load("John", 3, 16, offer));
            QCOMPARE(result.outcome, StrongsVerseLookup::Outcome::Failed);
            QCOMPARE(result.error, QString("The Strong's database was damaged and has been removed."));
            // The load that discovers the damage only reports it and makes no offer. The file is
            // missing from then on, so the following load takes the ordinary download path and
            // raises the count by one.
            QCOMPARE(offers, offered);
            QVERIFY(!QFileInfo::exists(Fixture::databasePath()));

            result = testsupport::waitFor(StrongsVerseLookup::load("John", 3, 16, offer));
            QCOMPARE(offers, offered + 1);
            QCOMPARE(result.outcome, StrongsVerseLookup::Outcome::Ready);
            QCOMPARE(result.positionMap.value("25"), QString("G2222"));
        }
        DownloadService::resetForTests();
        // The environment belongs to the process, so the tests that follow would otherwise still
        // see the local server's address.
        qunsetenv("VELTRANE_RELEASE_ASSET_BASE");
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("leading zeros") << "H0430" << "H430";
        QTest::newRow("lower case and a blank") << "g25 " << "G25";
        // Zeros are stripped only as long as a digit remains: "H000" becomes "H0", not a bare "H".
        QTest::newRow("zero") << "H000" << "H0";
        QTest::newRow("another letter") << "X12" << "X12";
        QTest::newRow("letters after") << "H12a" << "H12a";
        // Blanks are dropped only from an id that is recognised. Anything else comes back exactly
        // as given, blanks and case included.
        QTest::newRow("other forms stay untrimmed") << " x1 " << " x1 ";
    }
    void normalize()
    {
        QFETCH(QString, id);
        QFETCH(QString, normalized);
        QCOMPARE(StrongsLexicon::normalize(id), normalized);
    }

    void lexiconEntries()
    {
        // The lexicon finds G25 under "g0025", so case and leading zeros do not matter to it.
        const QVariantMap g25 = testsupport::waitFor(StrongsLexicon::entry("g0025"));
        QCOMPARE(g25.value("lemma").toString(), QString("ἀγαπάω"));
        QCOMPARE(g25.value("kjv_def").toString(), QString("(be-)love(-ed)."));
        // A field that the program does not use itself still has to reach the caller.
        QCOMPARE(testsupport::waitFor(StrongsLexicon::entry("G9999")).value("usage_note").toString(), QString("carried along unread"));
        // An unknown id gives an empty map, not an error.
        QCOMPARE(testsupport::waitFor(StrongsLexicon::entry("H1")), QVariantMap());
        QCOMPARE(StrongsLexicon::noticeText(), QString("Dictionary sources (test)\n"));
    }

    void failedLexiconLoadStaysFailed()
    {
        // The content is valid JSON but an array at the top level, so the check for an object
        // fails, not the parser.
        m_fixture->assets().write(StrongsLexicon::assetName(), "[\"not an object\"]");
        const QString first = failureOf(StrongsLexicon::entry("G25"));
        QVERIFY2(first.startsWith("The Strong's lexicon is not a JSON object"), qPrintable(first));
        // A proper lexicon is now in place, so a second attempt at loading would succeed. The same
        // error text shows that the failed load is kept.
        m_fixture->assets().write(StrongsLexicon::assetName(), dataFile("strongs_lexicon.json"));
        QCOMPARE(failureOf(StrongsLexicon::entry("G25")), first);
    }

    void sharedStudyDatabase()
    {
        // An open that fails (a file of a newer version of the program) gives nothing to every caller at once.
        QVERIFY(buildDatabase(StudyDatabase::defaultPath(), "PRAGMA user_version = 2;"));
        // Both calls are made before either is awaited, so the second arrives while the first open
        // may still be under way.
        auto first = StudyDatabase::shared();
        auto second = StudyDatabase::shared();
        QVERIFY(!testsupport::waitFor(std::move(first)));
        QVERIFY(!testsupport::waitFor(std::move(second)));
        // The next call opens again.
        QVERIFY(QFile::remove(StudyDatabase::defaultPath()));
        auto third = StudyDatabase::shared();
        auto fourth = StudyDatabase::shared();
        const std::shared_ptr<StudyDatabase> opened = testsupport::waitFor(std::move(third));
        QVERIFY(opened);
        // The pointers are compared, not the contents: overlapping callers, and the later one
        // below, have to share a single object.
        QCOMPARE(testsupport::waitFor(std::move(fourth)), opened);
        QCOMPARE(testsupport::waitFor(StudyDatabase::shared()), opened);
    }

    void amharicVerseText_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("text"); // "-" for none
        // Exodus 40:3 to 40:5 share one text, so the first, the inner and the last verse of the
        // range must all lead to it, while 40:6 and 40:7 must not.
        const QString range = QStringLiteral("በሦስት ቍጥሮች የተቀመጠ ጥቅስ");
        QTest::newRow("John 3:16") << "John" << 3 << 16 << "በእርሱ የሚያምን ሁሉ የዘላለም ሕይወት እንዲኖረው እንጂ እንዳይጠፋ እግዚአብሔር "
                                                            "አንድያ ልጁን እስኪሰጥ ድረስ ዓለሙን እንዲሁ ወዶአልና።";
        QTest::newRow("range, first") << "Exodus" << 40 << 3 << range;
        QTest::newRow("range, inside") << "Exodus" << 40 << 4 << range;
        QTest::newRow("range, last") << "Exodus" << 40 << 5 << range;
        QTest::newRow("a value that is no text") << "Exodus" << 40 << 6 << "-";
        QTest::newRow("no such verse") << "Exodus" << 40 << 7 << "-";
        QTest::newRow("no such book") << "Jude" << 1 << 1 << "-";
    }
    void amharicVerseText()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QString, text);
        // The empty last argument means that no verses are loaded, so the answer comes from the
        // built-in text.
        const std::optional<QString> found = testsupport::waitFor(StrongsService::getAmharicVerseText(book, chapter, verse, {}));
        QCOMPARE(found.value_or("-"), text);
    }

    void amharicTextPrefersTheLoadedVerses()
    {
        MainProvider provider;
        // The provider finishes its start asynchronously; qWaitFor() runs the event loop until it
        // has done so, and the version checked next is read only then.
        QVERIFY(QTest::qWaitFor([&] { return provider.isInitialized(); }));
        QCOMPARE(provider.selectedVersion(), QString("AMH"));
        // The verse is stored as 15 with 16 as its end, under its Amharic book name. Asking for
        // John 3:16 in English therefore tests both the translation of the name and the match
        // inside a range.
        provider.addBookVerses("AMH", "የዮሐንስ ወንጌል", {Verse("የዮሐንስ ወንጌል", 3, 15, "የተጫነ ጥቅስ", 16)});
        QCOMPARE(testsupport::waitFor(StrongsService::getAmharicVerseText("John", 3, 16, provider.loadedVersesIn("am"))), std::optional<QString>("የተጫነ ጥቅስ"));
        // Not among the loaded verses: the built-in text answers, read again once the start's read is
        // no longer kept.
        QTRY_VERIFY_WITH_TIMEOUT(!FetchVerses::isRawTextKept("AMH"), 10000);
        QCOMPARE(testsupport::waitFor(StrongsService::getAmharicVerseText("Exodus", 40, 4, provider.loadedVersesIn("am"))),
                 std::optional<QString>("በሦስት ቍጥሮች የተቀመጠ ጥቅስ"));
    }

    // The codes are not simply the first three letters: Judges would then become "Jud", which the
    // verse map uses for Jude. A name without a code is returned unchanged, not shortened.
    void bookCodes()
    {
        QCOMPARE(StrongsService::bookCodeForVerseMap("John"), QString("Jhn"));
        QCOMPARE(StrongsService::bookCodeForVerseMap("Song of Solomon"), QString("Son"));
        QCOMPARE(StrongsService::bookCodeForVerseMap("Judges"), QString("Jdg"));
        QCOMPARE(StrongsService::bookCodeForVerseMap("Tobit"), QString("Tobit"));
    }
};

// The class is declared in a .cpp file, so the .moc file has to be included here. It supplies the
// meta-object through which Qt Test finds the slots.
VELTRANE_TEST_GUILESS_MAIN(TestStrongsServices)
#include "tst_strongsservices.moc"
