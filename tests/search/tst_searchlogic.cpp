// Passage references, the highlighted text of a result, and the word search over a verse list's index
// (the same matches and counts as the matcher's own decision, the book filter, the cancel flag).

#include "TestSupport.h"
#include "models/Verse.h"
#include "services/VersionText.h"
#include "utils/PassageSearch.h"
#include "utils/SearchIndex.h"
#include "utils/SearchTextFormat.h"

#include <QtTest/QtTest>

namespace {
// The parser can only return a book that is in the list it is given. John and 1 John are both here
// so that a numbered book can be told from its plain namesake, and Exodus is absent because the "a
// book not loaded" row relies on that.
const QStringList englishBooks{QStringLiteral("Genesis"), QStringLiteral("Psalms"), QStringLiteral("John"),
                               QStringLiteral("1 Corinthians"), QStringLiteral("1 John")};
// Only the full names are listed, so the rows that ask for ዮሐንስ, John or Ps in Amharic pass only
// if the parser maps a short or English name to the version's own one.
const QStringList amharicBooks{QStringLiteral("ኦሪት ዘፍጥረት"), QStringLiteral("መዝሙረ ዳዊት"), QStringLiteral("የዮሐንስ ወንጌል"),
                               QStringLiteral("1ኛ ወደ ቆሮንቶስ ሰዎች")};

// The parse result is unwrapped with value() and no check, so a fixture has to be a file the
// version parser accepts. The path goes through fromLatin1, which limits file names to Latin-1
// characters.
QList<Verse> fixtureVerses(const char *file)
{
    return VersionText::parseVersion(testsupport::readFile(testsupport::testDataPath(QString::fromLatin1(file)))).value();
}
} // namespace

class TestSearchLogic : public QObject
{
    Q_OBJECT

private slots:
    void passageParse_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("book"); // empty: no passage
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("start"); // 0: whole chapter
        QTest::addColumn<int>("end");

        const QString john = QStringLiteral("John");
        const QString cor = QStringLiteral("1 Corinthians");
        // A single verse is a range whose start and end are equal: 3:16 gives 16 and 16, not an
        // end of 0.
        QTest::newRow("plain") << "John 3:16" << "en" << john << 3 << 16 << 16;
        QTest::newRow("no blanks, lower case") << "john3:16" << "en" << john << 3 << 16 << 16;
        QTest::newRow("blanks around the colon") << "John 3 : 16" << "en" << john << 3 << 16 << 16;
        QTest::newRow("Ethiopic colon") << "John 3\u136516" << "en" << john << 3 << 16 << 16;
        QTest::newRow("Ethiopic word space") << "John 3\u136116" << "en" << john << 3 << 16 << 16;
        QTest::newRow("surrounding blanks") << "  John 3:16  " << "en" << john << 3 << 16 << 16;
        QTest::newRow("short code, en dash") << "1 Cor 13:4\u20137" << "en" << cor << 13 << 4 << 7;
        QTest::newRow("short code, hyphen") << "1 Cor 13:4-7" << "en" << cor << 13 << 4 << 7;
        QTest::newRow("short code, em dash") << "1 Cor 13:4\u20147" << "en" << cor << 13 << 4 << 7;
        QTest::newRow("short code with a full stop") << "1 Cor. 13:4" << "en" << cor << 13 << 4 << 4;
        // The leading 1 belongs to the book's name and the last number is the chapter. Reading the
        // 1 as a chapter, or dropping it, would give John instead.
        QTest::newRow("numbered book, chapter only") << "1 John 3" << "en" << "1 John" << 3 << 0 << 0;
        QTest::newRow("no blank before the chapter") << "Gen1" << "en" << "Genesis" << 1 << 0 << 0;
        QTest::newRow("chapter only") << "Genesis 1" << "en" << "Genesis" << 1 << 0 << 0;
        QTest::newRow("Ps") << "Ps 23" << "en" << "Psalms" << 23 << 0 << 0;
        QTest::newRow("Psalm") << "Psalm 23" << "en" << "Psalms" << 23 << 0 << 0;
        QTest::newRow("Amharic name in Amharic") << "ዮሐንስ 3:16" << "am" << "የዮሐንስ ወንጌል" << 3 << 16 << 16;
        QTest::newRow("English name in Amharic") << "John 3:16" << "am" << "የዮሐንስ ወንጌል" << 3 << 16 << 16;
        QTest::newRow("the version's own name") << "የዮሐንስ ወንጌል 3:16" << "am" << "የዮሐንስ ወንጌል" << 3 << 16 << 16;
        QTest::newRow("Psalms in Amharic") << "Ps 23:1" << "am" << "መዝሙረ ዳዊት" << 23 << 1 << 1;

        // From here on the book is empty, which tells the test to expect no passage at all. The
        // zeros only fill the remaining columns and are not compared.
        QTest::newRow("end before start") << "John 3:16-14" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("chapter 0") << "John 0" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("verse 0") << "John 3:0" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("no chapter") << "John" << "en" << QString() << 0 << 0 << 0;
        // Gen is accepted above but Genes is not: a short form has to be a known one, as a mere
        // prefix of a book's name does not count.
        QTest::newRow("a prefix of a name") << "Genes 1" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("a word and a number") << "love 1" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("a book not loaded") << "Exodus 1" << "en" << QString() << 0 << 0 << 0;
        // Numbers too long for an int must make the parse fail and not wrap round to some valid
        // chapter. The edge case below, 2147483648, is one more than the largest 32-bit int.
        QTest::newRow("30-digit chapter") << "John 123456789012345678901234567890" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("30-digit verse") << "John 3:123456789012345678901234567890" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("chapter above int") << "John 2147483648" << "en" << QString() << 0 << 0 << 0;
        // The reference has to be the whole query. Words left over after it turn the passage down
        // instead of being ignored.
        QTest::newRow("trailing words") << "John 3:16 love" << "en" << QString() << 0 << 0 << 0;
        QTest::newRow("Ethiopic numerals") << "John ፫:፲፮" << "en" << QString() << 0 << 0 << 0;
    }

    // Each row is parsed against the book list of its own language, then either rejected as a
    // whole or compared part by part.
    void passageParse()
    {
        QFETCH(QString, query);
        QFETCH(QString, language);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, start);
        QFETCH(int, end);
        const std::optional<PassageSearch> passage
            = PassageSearch::parse(query, language == u"am" ? amharicBooks : englishBooks, language);
        if (book.isEmpty()) {
            // The message names the book that was wrongly recognised, and has its own check so
            // that it does not read the book of an absent passage.
            QVERIFY2(!passage, qPrintable(passage ? passage->book() : QString()));
            return;
        }
        // A failed QVERIFY returns from the test, so the passage is dereferenced below only when
        // there is one.
        QVERIFY(passage);
        QCOMPARE(passage->book(), book);
        QCOMPARE(passage->chapter(), chapter);
        // A whole-chapter passage carries no verses, which is mapped to 0 here. No real verse can
        // be confused with that, as the "verse 0" row shows that the parser refuses it.
        QCOMPARE(passage->startVerse().value_or(0), start);
        QCOMPARE(passage->endVerse().value_or(0), end);
    }

    void passageIncludes_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("verseEnd"); // 0: a single verse
        QTest::addColumn<bool>("included");

        QTest::newRow("first verse") << "John 3:16-18" << "John" << 3 << 16 << 0 << true;
        QTest::newRow("last verse") << "John 3:16-18" << "John" << 3 << 18 << 0 << true;
        // An entry may cover several verses. One shared verse is enough to include it: 15-16 and
        // 16-18 meet at 16, and in the next row 18-20 and 16-18 meet at 18.
        QTest::newRow("range overlapping the start") << "John 3:16-18" << "John" << 3 << 15 << 16 << true;
        QTest::newRow("range overlapping the end") << "John 3:16-18" << "John" << 3 << 18 << 20 << true;
        QTest::newRow("before") << "John 3:16-18" << "John" << 3 << 14 << 0 << false;
        QTest::newRow("after") << "John 3:16-18" << "John" << 3 << 19 << 0 << false;
        QTest::newRow("another chapter") << "John 3:16-18" << "John" << 4 << 16 << 0 << false;
        QTest::newRow("another book") << "John 3:16-18" << "1 John" << 3 << 16 << 0 << false;
        // Without verses in the reference there is no upper limit, so any verse number of the
        // chapter belongs to it.
        QTest::newRow("whole chapter") << "John 3" << "John" << 3 << 36 << 0 << true;
    }

    void passageIncludes()
    {
        QFETCH(QString, reference);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(int, verseEnd);
        QFETCH(bool, included);
        const std::optional<PassageSearch> passage = PassageSearch::parse(reference, englishBooks, QStringLiteral("en"));
        QVERIFY(passage);
        // A table cell cannot hold an absent value, so 0 stands for one and is turned into nullopt
        // here. Passing the 0 on would describe a range that ends before it starts.
        const Verse entry(book, chapter, verse, QStringLiteral("text"), verseEnd ? std::optional<int>(verseEnd) : std::nullopt);
        QCOMPARE(passage->includes(entry), included);
    }

    void highlightRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QStringList>("runs"); // bold runs written as *text*

        // The query is spelled with ሳ and the verse with ሣ. The bold run must show the verse's own
        // letters, so the folded form may serve to find the match but not to write it.
        QTest::newRow("folded Amharic: ሣ found by ሳ")
            << "ፍቅር ይታገሣል፥ ቸርነትንም" << "ይታገሳል" << int(SearchMatchMode::phrase) << true
            << QStringList{"ፍቅር ", "*ይታገሣል*", "፥ ቸርነትንም"};
        QTest::newRow("not folded: no match")
            << "ፍቅር ይታገሣል፥ ቸርነትንም" << "ይታገሳል" << int(SearchMatchMode::phrase) << false
            << QStringList{"ፍቅር ይታገሣል፥ ቸርነትንም"};
        QTest::newRow("case blind, every occurrence")
            << "God said, god." << "GOD" << int(SearchMatchMode::phrase) << false << QStringList{"*God*", " said, ", "*god*", "."};
        QTest::newRow("exact word leaves longer words alone")
            << "love loved love" << "love" << int(SearchMatchMode::exactWord) << false
            << QStringList{"*love*", " loved ", "*love*"};
        // The query has no colon, yet the match runs from "light" to "and" in the verse, so the
        // punctuation between them is part of the bold run.
        QTest::newRow("a phrase across punctuation covers it")
            << "light: and there" << "light and" << int(SearchMatchMode::phrase) << false
            << QStringList{"*light: and*", " there"};
        // The words are asked for in the other order; the runs still follow the order of the text.
        QTest::newRow("any word") << "Jesus wept." << "wept jesus" << int(SearchMatchMode::anyWord) << false
                                  << QStringList{"*Jesus*", " ", "*wept*", "."};
        QTest::newRow("empty query") << "text" << "" << int(SearchMatchMode::phrase) << false << QStringList{"text"};
    }

    void highlightRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(int, mode);
        QFETCH(bool, fold);
        QFETCH(QStringList, runs);
        QStringList written;
        // Bold runs are written between asterisks so that one list comparison checks the text, the
        // bold flag and the places where the runs are cut.
        for (const TextRun &run : formatSearchText(text, SearchMatchMode(mode), query, fold))
            written << (run.bold ? QLatin1Char('*') + run.text + QLatin1Char('*') : run.text);
        QCOMPARE(written, runs);
    }

    void verseTextIsNeverMarkup()
    {
        // The verse text itself looks like HTML, and the match lies inside its tags. Escaping has
        // to be applied to each run, while the span around the match must remain real markup.
        const QList<TextRun> runs = formatSearchText(QStringLiteral("<b>God</b> & <img src=x>"), SearchMatchMode::phrase,
                                                     QStringLiteral("god"), false);
        const QString html = richTextOf(runs, QColor(0x12, 0x34, 0x56));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(!html.contains(QStringLiteral("<img")));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;")));
        QVERIFY(html.contains(QStringLiteral("&amp;")));
        // QColor(0x12, 0x34, 0x56) is written as #123456, and the span holds the matched word with
        // its original capital.
        QVERIFY(html.contains(QStringLiteral("color:#123456\">God</span>")));
    }

    // The index finds the same verses with the same counts as the matcher's decision on each verse,
    // in every mode, with and without folding.
    void indexAgreesWithTheMatcher_data()
    {
        QTest::addColumn<QString>("query");
        for (const char *query : {"god", "the world", "god world", "world god xyz", "love", "lo", "doesn't",
                                  "a god", "the then world", "እግዚአብሔር", "ሐሴት", "ዓለም", "ፍቅር ይታገሳል", "ሕይወት ዓለሙን",
                                  "ሰ ዓለም"})
            QTest::newRow(query) << QString::fromUtf8(query);
    }

    void indexAgreesWithTheMatcher()
    {
        QFETCH(QString, query);
        // Both versions go into one list, English first, so a row number is a position in this
        // joined list for the index and for the scan below alike.
        const QList<Verse> verses = fixtureVerses("search/kjv-search.json") + fixtureVerses("search/amh-search.json");
        for (const bool fold : {false, true}) {
            // Folding is fixed when the index is built, so each setting needs its own index, and
            // the query must be normalized with the same value or the two forms would not meet.
            const SearchIndex index = SearchIndex::build(verses, fold);
            // The four modes are reached by casting 0 to 3. A mode added to the enum needs a
            // higher limit here, or it goes untested.
            for (int mode = 0; mode < 4; ++mode) {
                SearchQuery request;
                request.mode = SearchMatchMode(mode);
                request.searchForm = AmharicFuzzySearch::normalizeForSearch(query, fold);
                request.terms = AmharicFuzzySearch::searchTerms(request.searchForm, request.mode);
                const std::optional<SearchHits> hits = index.search(request);
                QVERIFY(hits);
                SearchHits expected;
                // The expected answer is a plain scan of every verse. Rows are appended in
                // ascending order, so the equality below also demands that the index returns its
                // hits in verse order.
                for (int row = 0; row < verses.size(); ++row) {
                    const AmharicSearchResult result = AmharicFuzzySearch::evaluatePreNormalized(
                        AmharicFuzzySearch::normalize(verses.at(row).text(), fold, false).text, request.searchForm,
                        request.terms, request.mode);
                    if (result.matched) {
                        expected.rows.append(row);
                        expected.totalMatches += result.matchCount;
                    }
                }
                // The bytes are kept in a variable because constData() points into them and both
                // checks use that pointer.
                const QByteArray context = QStringLiteral("mode %1, fold %2").arg(mode).arg(fold).toUtf8();
                QVERIFY2(hits->rows == expected.rows, context.constData());
                QVERIFY2(hits->totalMatches == expected.totalMatches, context.constData());
            }
        }
    }

    void indexSearchesOnlyTheBooksAsked()
    {
        const QList<Verse> verses = fixtureVerses("search/kjv-search.json");
        const SearchIndex index = SearchIndex::build(verses, false);
        SearchQuery request;
        // The form is set by hand without normalizing, which works because "god" is already in
        // lower case.
        request.searchForm = QStringLiteral("god");
        request.terms = {request.searchForm};
        request.books = QSet<QString>{QStringLiteral("John")};
        const std::optional<SearchHits> hits = index.search(request);
        QVERIFY(hits);
        QCOMPARE(hits->rows.size(), 2);
        for (const int row : hits->rows)
            QCOMPARE(verses.at(row).book(), QStringLiteral("John"));

        // The words "god" are still in the request, but a passage takes their place: the result is
        // the four verses 4 to 7, whatever they say.
        request.passage = PassageSearch::parse(QStringLiteral("1 Cor 13:4-7"), englishBooks, QStringLiteral("en"));
        request.books = std::nullopt;
        QCOMPARE(index.search(request)->rows.size(), 4);
        // The book filter applies to a passage too. 1 Corinthians is not among the books asked
        // for, so nothing remains.
        request.books = QSet<QString>{QStringLiteral("Genesis")};
        QCOMPARE(index.search(request)->rows.size(), 0);
    }

    void cancelledSearchGivesNothing()
    {
        const SearchIndex index = SearchIndex::build(fixtureVerses("search/kjv-search.json"), false);
        SearchQuery request;
        request.searchForm = QStringLiteral("god");
        request.terms = {request.searchForm};
        std::atomic<bool> cancel{true};
        // A stopped search returns no value, which differs from hits with no rows: the caller can
        // tell "not finished" from "nothing found".
        QVERIFY(!index.search(request, &cancel));
        // The same index and request must work once the flag is down, so a cancelled search may
        // leave nothing behind in them.
        cancel = false;
        QVERIFY(index.search(request, &cancel));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestSearchLogic)
#include "tst_searchlogic.moc"
