// The verse of the day: the reference table, the seed of the installation, the day number (with its
// daylight-saving quirk), the lookup in a version text (ranges, objects, the Amharic fall-back kept for
// the run) and the whole built-in text holding every reference.

#include "DailyVerseFixture.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
const QString amh = QStringLiteral("AMH");
const QString kjv = QStringLiteral("KJV");

DailyVerseRef ref(const QString &book, int chapter, int verse)
{
    return {book, chapter, verse};
}

// An English text with a few verses in the forms a version may hold them.
QByteArray englishFixture()
{
    // Each entry serves a row of the lookup test: a plain verse key, a range key "9-11", an object
    // whose text has spaces at both ends, a text of blanks only, and a chapter that holds a string
    // instead of an object.
    return R"({
      "Matthew": {"10": {"17": "But beware of men."}},
      "2 Corinthians": {"5": {"9-11": "Wherefore we labour, that we may be accepted of him.", "12": {"title": "Heading", "text": "  For we commend not ourselves again.  "}}},
      "John": {"1": {"9": "   "}},
      "Romans": {"3": "not a chapter object"}
    })";
}
} // namespace

// The tests go from the inside out: first the table and the arithmetic that turns a date and a
// seed into an index, then the source of the seed, then the lookup in small made-up texts, and
// last the built-in text. The services hold state for the whole process, so each lookup test
// installs its own texts and init() drops what the test before it left behind.
class TestDailyVerseSelection : public QObject
{
    Q_OBJECT

private slots:
    // Verses found are kept for the run, and several rows ask for the same verse of KJV against
    // different texts. Without this reset an earlier answer would hide what the lookup does now,
    // and the clock fixed by the seed test would stay fixed.
    void init()
    {
        DailyVerseService::resetForTests();
        Clock::resetForTests();
    }

    // The index comes from a remainder by the table's size, so one entry added, removed or moved
    // changes the verse of nearly every day. The size and four fixed positions pin this down; the
    // entries 76 and 511 are the ones the day rows below arrive at.
    void referenceTableHasEveryEntryInCanonicalOrder()
    {
        const QList<DailyVerseRef> &all = DailyVerseService::references();
        QCOMPARE(all.size(), 620);
        QCOMPARE(all.first(), ref("Genesis", 1, 1));
        QCOMPARE(all.at(76), ref("1 Samuel", 2, 9));
        QCOMPARE(all.at(511), ref("2 Corinthians", 5, 10));
        QCOMPARE(all.last(), ref("Revelation", 22, 6));
        QSet<QString> books;
        // Walks neighbouring pairs, so the loop starts at 1 and only the second entry of a pair
        // goes into the set of books.
        for (qsizetype i = 1; i < all.size(); ++i) {
            const DailyVerseRef &a = all.at(i - 1);
            const DailyVerseRef &b = all.at(i);
            const qsizetype bookA = BOOK_ORDER.indexOf(a.book);
            const qsizetype bookB = BOOK_ORDER.indexOf(b.book);
            QVERIFY2(bookA >= 0 && bookB >= 0, qPrintable(b.toString()));
            // The comparison is strict, so a verse listed twice fails just as one out of order
            // does. Within a book the pair compares the chapter first and the verse only on a tie.
            QVERIFY2(bookA < bookB || (bookA == bookB && std::pair(a.chapter, a.verse) < std::pair(b.chapter, b.verse)),
                     qPrintable(b.toString()));
            books.insert(b.book);
        }
        // The loop never inserts entry 0, so the first book is added here and the count does not
        // depend on Genesis having a second entry.
        books.insert(all.first().book);
        QCOMPARE(books.size(), 60);
        for (const char *missing : {"Judges", "Ruth", "1 Chronicles", "Song of Solomon", "Obadiah", "Nahum"})
            QVERIFY(!books.contains(QString::fromUtf8(missing)));
    }

    // The index is (day * 1103515245 + seed * 2654435761) % 620, with day 0 on 1 January 2025.
    // Modulo 620 the two factors are 185 and 1 and the seed is 511, so day 0 gives 511 and each
    // further day adds 185.
    void dayAndSeedChooseTheReference_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("index");
        // Seed "abc" -> 440920331.
        QTest::newRow("anchor day") << QByteArray("Africa/Addis_Ababa") << QDate(2025, 1, 1) << 511;
        // 511 + 185 = 696, and 696 - 620 = 76.
        QTest::newRow("next day") << QByteArray("Africa/Addis_Ababa") << QDate(2025, 1, 2) << 76;
        // Day -1 gives 511 - 185 = 326: days before the anchor count backwards, and the index
        // still lies within the table.
        QTest::newRow("day before") << QByteArray("Africa/Addis_Ababa") << QDate(2024, 12, 31) << 326;
        // Berlin: the summer day's midnight is an hour short of whole days after the anchor, so
        // 31 March counts as day 88 like 30 March, and the verse repeats.
        QTest::newRow("last winter day") << QByteArray("Europe/Berlin") << QDate(2025, 3, 30)
                                         << int((88 * 1103515245LL + 440920331LL * 2654435761LL) % 620);
        // Day 88 gives 88 * 185 + 511 = 16791, which leaves 51 modulo 620, for both 30 and 31
        // March. The LL suffixes are needed because these products do not fit into 32 bits.
        QTest::newRow("first summer day") << QByteArray("Europe/Berlin") << QDate(2025, 3, 31)
                                          << int((88 * 1103515245LL + 440920331LL * 2654435761LL) % 620);
        // By the calendar 1 April is day 90, but the missing hour makes it day 89, index 51 + 185
        // = 236. The count stays one behind for as long as summer time lasts.
        QTest::newRow("second summer day") << QByteArray("Europe/Berlin") << QDate(2025, 4, 1)
                                           << int((89 * 1103515245LL + 440920331LL * 2654435761LL) % 620);
    }
    void dayAndSeedChooseTheReference()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(int, index);
        // refForDate() is given a date without a zone and counts from the local midnight, so the
        // zone of the process has to be set before the call.
        TimeZone timeZone(zone);
        const qint64 seed = DailyVerseService::seedOfText(QStringLiteral("abc"));
        QCOMPARE(seed, 440920331);
        QCOMPARE(DailyVerseService::refForDate(date, seed), DailyVerseService::references().at(index));
    }

    // An installation id that is not empty wins over the stored seed and leaves that seed
    // untouched. Otherwise a stored seed that is not empty is used, and failing that a new one is
    // made from the clock and stored.
    void seedComesFromTheInstallation_data()
    {
        QTest::addColumn<QVariant>("deviceId");  // invalid: absent
        QTest::addColumn<QVariant>("storedSeed"); // invalid: absent
        QTest::addColumn<QString>("seedText");    // "<new>": made from the clock
        QTest::addColumn<QString>("storedAfter"); // "<new>", or "<none>" when absent
        QTest::newRow("installation id first") << QVariant("abc") << QVariant("xyz") << "abc" << "xyz";
        QTest::newRow("stored seed kept") << QVariant() << QVariant("xyz") << "xyz" << "xyz";
        QTest::newRow("created") << QVariant() << QVariant() << "<new>" << "<new>";
        QTest::newRow("empty stored seed replaced") << QVariant() << QVariant("") << "<new>" << "<new>";
        // Taken as found, an empty id would make a new seed at every call.
        QTest::newRow("empty installation id: stored seed") << QVariant("") << QVariant("xyz") << "xyz" << "xyz";
        QTest::newRow("empty installation id: created") << QVariant("") << QVariant() << "<new>" << "<new>";
    }
    void seedComesFromTheInstallation()
    {
        QFETCH(QVariant, deviceId);
        QFETCH(QVariant, storedSeed);
        QFETCH(QString, seedText);
        QFETCH(QString, storedAfter);
        TestFolders folders;
        PreferenceStore &store = PreferenceStore::instance();
        // An invalid variant leaves the key unwritten, which is a different case from writing an
        // empty string; the rows cover both.
        if (deviceId.isValid())
            store.setString("device_id", deviceId.toString());
        if (storedSeed.isValid())
            store.setString("daily_verse_seed", storedSeed.toString());
        // The new seed text is the time in microseconds since the epoch, written in base 36. The
        // clock takes whole milliseconds and the remaining 456 microseconds separately, so the
        // expected number is put together in the same way.
        const qint64 micros = QDateTime(QDate(2025, 3, 9), QTime(15, 4, 5, 123)).toMSecsSinceEpoch() * 1000 + 456;
        Clock::setNowForTests(QDateTime::fromMSecsSinceEpoch(micros / 1000), 456);
        const QString madeText = QString::number(micros, 36);

        const QString expectedText = seedText == "<new>" ? madeText : seedText;
        QCOMPARE(DailyVerseService::userSeed(), DailyVerseService::seedOfText(expectedText));
        const QString expectedStored = storedAfter == "<new>" ? madeText : storedAfter;
        QCOMPARE(store.getString("daily_verse_seed").value_or("<none>"), expectedStored);
        // Later calls keep it, also when the clock moved on.
        Clock::advanceForTests(60'000);
        // A seed made anew would now be built from a later time and differ, so an equal result
        // shows that the stored text was read back.
        QCOMPARE(DailyVerseService::userSeed(), DailyVerseService::seedOfText(expectedText));
    }

    // 2 January 2025 with the seed of "abc" is index 76, 1 Samuel 2:9. The three times are the
    // first moment, the middle and the last second of that day, so the time of day must not change
    // the choice.
    void verseForDateFollowsTheLocalDay()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        readingstate::Fixture::installKjv(dailyverse::textWithReferences("en"));
        PreferenceStore::instance().setString("device_id", "abc");
        for (const QTime time : {QTime(0, 0), QTime(13, 30), QTime(23, 59, 59)}) {
            const Verse verse = testsupport::waitFor(DailyVerseService::verseForDate(QDateTime(QDate(2025, 1, 2), time), kjv,
                                                                        dailyverse::manifestVersions()));
            QCOMPARE(verse.book(), QStringLiteral("1 Samuel"));
            QCOMPARE(verse.chapter(), 2);
            QCOMPARE(verse.verse(), 9);
            QCOMPARE(verse.text(), QStringLiteral("en 1 Samuel 2:9"));
        }
    }

    // The lookup tries the wanted version first and turns to the Amharic text when the verse is
    // absent, blank or in an unusable form. If that text lacks the verse too, the error names AMH,
    // even when KJV was asked for.
    void verseIsLookedUpInTheVersionOrTheAmharicText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("versionListed");
        QTest::addColumn<QString>("reference"); // book|chapter|verse
        QTest::addColumn<QString>("book");      // as the version that answered spells it; <am>: in Amharic
        QTest::addColumn<QString>("text");      // or the error
        QTest::newRow("verse key") << kjv << true << "Matthew|10|17" << "Matthew" << "But beware of men.";
        // Verse 10 has no key of its own and is found because it lies between 9 and 11.
        QTest::newRow("inside a range key") << kjv << true << "2 Corinthians|5|10" << "2 Corinthians"
                                            << "Wherefore we labour, that we may be accepted of him.";
        QTest::newRow("object value, trimmed") << kjv << true << "2 Corinthians|5|12" << "2 Corinthians"
                                               << "For we commend not ourselves again.";
        QTest::newRow("book missing: Amharic") << kjv << true << "Genesis|1|1" << "<am>" << "am Genesis 1:1";
        QTest::newRow("verse missing: Amharic") << kjv << true << "Matthew|10|2" << "<am>" << "am Matthew 10:2";
        QTest::newRow("chapter not an object: Amharic") << kjv << true << "Romans|3|7" << "<am>" << "am Romans 3:7";
        QTest::newRow("blank text, missing in Amharic too")
            << kjv << true << "John|1|9" << "" << "Daily verse not found in AMH: John 1:9";
        QTest::newRow("not downloaded: Amharic") << "ORO" << true << "Genesis|1|1" << "<am>" << "am Genesis 1:1";
        QTest::newRow("Amharic itself") << amh << true << "Exodus|3|21" << "<am>" << "am Exodus 3:21";
        QTest::newRow("Amharic without the verse") << amh << true << "John|1|9" << ""
                                                   << "Daily verse not found in AMH: John 1:9";
        QTest::newRow("unlisted version read as English") << kjv << false << "Matthew|10|17" << "Matthew"
                                                          << "But beware of men.";
        QTest::newRow("unlisted Amharic read as Amharic") << amh << false << "Genesis|1|1" << "<am>"
                                                          << "am Genesis 1:1";
    }
    void verseIsLookedUpInTheVersionOrTheAmharicText()
    {
        QFETCH(QString, version);
        QFETCH(bool, versionListed);
        QFETCH(QString, reference);
        QFETCH(QString, book);
        QFETCH(QString, text);
        readingstate::Fixture fixture;
        // The Amharic text lacks John.
        dailyverse::installAmharic(fixture, dailyverse::textWithReferences("am", [](const QString &b) { return b != "John"; }));
        readingstate::Fixture::installKjv(englishFixture());
        const QStringList parts = reference.split('|');
        const DailyVerseRef wanted = ref(parts[0], parts[1].toInt(), parts[2].toInt());
        QList<BibleVersion> versions = dailyverse::manifestVersions();
        if (!versionListed)
            versions.clear();
        // For the rows that expect an error, the text column holds its message and the book column
        // is empty. A verse returned there fails the book comparison, and an error in any other
        // row fails the message comparison.
        try {
            const Verse verse = testsupport::waitFor(DailyVerseService::verseForReference(wanted, version, versions));
            // The book name shows which text answered. The made-up verse texts always carry the
            // English book name, so "am Genesis 1:1" is expected even where book() is in Amharic.
            QCOMPARE(verse.book(), book == "<am>" ? getBookNameInLanguage(wanted.book, "am") : book);
            QCOMPARE(verse.text(), text);
            QCOMPARE(verse.chapter(), wanted.chapter);
            QCOMPARE(verse.verse(), wanted.verse);
            // The answer stands for the one verse asked for: a hit inside "9-11" does not become a
            // range, and the "Heading" of the object value is not passed on as a title.
            QVERIFY(!verse.verseEnd());
            QVERIFY(!verse.title());
        } catch (const AppError &e) {
            QCOMPARE(e.message(), text);
        }
    }

    // The text is valid JSON but an array at the top, where an object keyed by book is needed.
    // This is reported as an error of its own and not as a verse that was not found.
    void unsupportedTextIsReported()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture, "[1, 2]");
        try {
            testsupport::waitFor(DailyVerseService::verseForReference(ref("Genesis", 1, 1), amh, {}));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unsupported Bible JSON for AMH"));
        }
    }

    // A verse found is kept for the run: the Amharic answer for a version too, even once the version
    // has the verse; a failure keeps nothing.
    void answersAreKeptForTheRun()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture, dailyverse::textWithReferences("am", [](const QString &b) { return b != "John"; }));
        readingstate::Fixture::installKjv(englishFixture());
        const DailyVerseRef genesis = ref("Genesis", 1, 1);
        QCOMPARE(testsupport::waitFor(DailyVerseService::verseForReference(genesis, kjv, {})).text(), QStringLiteral("am Genesis 1:1"));
        // KJV holds only blanks for this verse and the Amharic text has no John, so the lookup
        // fails after trying both.
        QVERIFY_THROWS_EXCEPTION(AppError, testsupport::waitFor(DailyVerseService::verseForReference(ref("John", 1, 9), kjv, {})));

        // Drops only the texts that were read. Resetting DailyVerseService here as well would
        // throw away the kept answers this test is about.
        FetchVerses::resetForTests();
        readingstate::Fixture::installKjv(dailyverse::textWithReferences("en"));
        QCOMPARE(testsupport::waitFor(DailyVerseService::verseForReference(genesis, kjv, {})).text(), QStringLiteral("am Genesis 1:1"));
        QCOMPARE(testsupport::waitFor(DailyVerseService::verseForReference(ref("John", 1, 9), kjv, {})).text(),
                 QStringLiteral("en John 1:9"));
    }

    // The built-in text is not kept once read: a later verse restores it again.
    void builtInTextIsReadAgainOnceForgotten()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        QCOMPARE(testsupport::waitFor(DailyVerseService::verseForReference(ref("Exodus", 3, 21), amh, {})).text(),
                 QStringLiteral("am Exodus 3:21"));
        QTRY_VERIFY_WITH_TIMEOUT(!FetchVerses::isRawTextKept(amh), 10000);
        // Asks for a different verse on purpose, since Exodus 3:21 would be answered from the kept
        // verses without touching the text.
        QCOMPARE(testsupport::waitFor(DailyVerseService::verseForReference(ref("Psalms", 24, 1), amh, {})).text(),
                 QStringLiteral("am Psalms 24:1"));
        QVERIFY(FetchVerses::isRawTextKept(amh));
    }

    // Runs against the real built-in text, so no fixture text is installed and the test is skipped
    // where only a sample of it is present. A reference missing there would leave its day without
    // a verse whenever the chosen version lacks it too.
    void everyReferenceIsInTheBuiltInText()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        TestFolders folders;
        FetchVerses::resetForTests();
        const QList<BibleVersion> versions{dailyverse::manifestVersions().first()};
        for (const DailyVerseRef &reference : DailyVerseService::references()) {
            const Verse verse = testsupport::waitFor(DailyVerseService::verseForReference(reference, amh, versions));
            QVERIFY2(!verse.text().isEmpty(), qPrintable(reference.toString()));
            // Turning the Amharic name back into English must give the table's spelling, which
            // also checks the book names in both directions.
            QCOMPARE(convertBookName(verse.book(), "am", "en"), reference.book);
        }
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestDailyVerseSelection)
#include "tst_dailyverseselection.moc"
