// The search normaliser and matcher: search forms, letter folding, offsets back into the text, the four
// match modes and the per-thread cache.

#include "TestSupport.h"
#include "models/Verse.h"
#include "utils/AmharicFuzzySearch.h"

#include <QtTest/QtTest>

namespace {
// Ends are exclusive: "the" at positions 3, 4 and 5 is written "3-6".
QString rangesText(const QList<TextRange> &ranges)
{
    QStringList parts;
    for (const TextRange &r : ranges)
        parts << QStringLiteral("%1-%2").arg(r.start).arg(r.end);
    return parts.join(QLatin1Char(','));
}
} // namespace

// Lets the table columns carry the enum through QVariant. It has to stand at global scope, before
// the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(SearchMatchMode)

class TestSearchNormalizer : public QObject
{
    Q_OBJECT
private slots:
    // Starts each slot and row with an empty cache; the count of 2000 entries further down relies
    // on it.
    void init() { AmharicFuzzySearch::resetCacheForTests(); }

    // The search form is lower case, with each run of blanks and punctuation turned into one blank
    // and none left at the ends. The fold column switches the merging of Ethiopic letters that
    // sound alike.
    void searchForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks and punctuation collapse") << "  Hello,   World!  " << true << "hello world";
        // A text of nothing but separators gives an empty form, which the matcher must treat as no
        // match.
        QTest::newRow("only Ethiopic marks") << "፡፡።" << true << "";
        QTest::newRow("Ethiopic word space") << "እግዚአብሔር፡ይመስገን።" << false << "እግዚአብሔር ይመስገን";
        QTest::newRow("fold ሐ") << "ሐዋርያት" << true << "ሀዋርያት";
        QTest::newRow("fold ሠ") << "ሠላም" << true << "ሰላም";
        QTest::newRow("fold ዓ") << "ዓለም" << true << "አለም";
        QTest::newRow("fourth order ሓ to ሃ, ኣ to አ") << "ሓኣ" << true << "ሃአ";
        // Folding covers chosen orders of a letter, not its whole row, so this form stays as it
        // is.
        QTest::newRow("eighth order not folded") << "ሗ" << true << "ሗ";
        QTest::newRow("no folding keeps variants") << "ሐዋርያት ሠላም ዓለም" << false << "ሐዋርያት ሠላም ዓለም";
        QTest::newRow("underscore") << "word_word" << true << "word word";
        QTest::newRow("hyphen") << "word-word" << true << "word word";
        // The apostrophe separates like any other mark. Text and query go through the same form,
        // so "don't" still finds "don't".
        QTest::newRow("apostrophe") << "don't" << true << "don t";
        QTest::newRow("typographic marks") << "“a”—b…c–d‘e’" << true << "a b c d e";
        QTest::newRow("brackets and slashes") << "(a)[b]{c}<d>/e\\f|g" << true << "a b c d e f g";
        QTest::newRow("BOM and ideographic space are white space") << QString::fromUtf16(u"a\uFEFFb\u3000c") << true << "a b c";
        // QChar::isSpace() accepts U+0085, so the separator test cannot rest on that function
        // alone.
        QTest::newRow("NEL is not a separator") << QString::fromUtf16(u"a\u0085b") << true << QString::fromUtf16(u"a\u0085b");
        // One character becomes two, so the form can be longer than the text and positions in it
        // cannot be used on the text directly.
        QTest::newRow("dotted capital I lowers to two units") << QString::fromUtf16(u"\u0130") << true << QString::fromUtf16(u"i\u0307");
        QTest::newRow("Greek capitals") << "ΣΟΦΙΑ" << true << "σοφια";
        // The surrogate pair is lowered as one character; lowering its halves one by one would
        // leave it unchanged.
        QTest::newRow("outside the BMP kept") << QString::fromUtf16(u"a \U00010400 b") << true << QString::fromUtf16(u"a \U00010428 b");
        QTest::newRow("lone surrogate kept") << QString(QChar(0xD800)) + "A" << true << QString(QChar(0xD800)) + "a";
    }
    void searchForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, fold);
        QFETCH(QString, expected);
        QCOMPARE(AmharicFuzzySearch::normalizeForSearch(text, fold), expected);
        // normalizeForSearch() goes through the cache and normalize() also builds offsets, yet
        // both must give the same form.
        QCOMPARE(AmharicFuzzySearch::normalize(text, fold, true).text, expected);
    }

    void offsetsPointIntoTheText()
    {
        const QString text = QString::fromUtf16(u"  \u0130x, \U00010400!");
        const NormalizedText normalized = AmharicFuzzySearch::normalize(text, true, true);
        QCOMPARE(normalized.text, QString::fromUtf16(u"i\u0307x \U00010428"));
        QCOMPARE(normalized.sourceStarts, QList<int>({2, 2, 3, 4, 6, 6}));
        QCOMPARE(normalized.sourceEnds, QList<int>({3, 3, 4, 5, 8, 8}));
        // With the last argument false no offsets are built, and the lists stay empty.
        QVERIFY(AmharicFuzzySearch::normalize(text, true, false).sourceStarts.isEmpty());
    }

    void evaluate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<SearchMatchMode>("mode");
        QTest::addColumn<bool>("fold");
        // The count is the number of occurrences, which can exceed the number of ranges once
        // overlapping ones have been merged.
        QTest::addColumn<int>("count");   // -1: no match
        QTest::addColumn<QString>("ranges");
        const QString genesis = QStringLiteral("In the beginning God");
        QTest::newRow("exact word") << genesis << "the" << SearchMatchMode::exactWord << true << 1 << "3-6";
        QTest::newRow("exact word needs boundaries") << "theme there" << "the" << SearchMatchMode::exactWord << true << -1 << "";
        QTest::newRow("phrase inside words") << "theme there" << "the" << SearchMatchMode::phrase << true << 2 << "0-3,6-9";
        // In this mode several words are looked for as one phrase, with word boundaries at its two
        // ends.
        QTest::newRow("exact word, several words") << genesis << "The Beginning" << SearchMatchMode::exactWord << true << 1 << "3-16";
        // Ranges come in the order of the text, not of the query: "beginning" at 7 before "god" at
        // 17.
        QTest::newRow("all words") << genesis << "god beginning" << SearchMatchMode::allWords << true << 2 << "7-16,17-20";
        QTest::newRow("all words, one missing") << genesis << "god xyz" << SearchMatchMode::allWords << true << -1 << "";
        QTest::newRow("any word") << genesis << "god xyz" << SearchMatchMode::anyWord << true << 1 << "17-20";
        QTest::newRow("repeated word is one term") << genesis << "god god" << SearchMatchMode::allWords << true << 1 << "17-20";
        QTest::newRow("phrase, case and comma") << "Abc, abc" << "abc" << SearchMatchMode::phrase << true << 2 << "0-3,5-8";
        // Both terms match at position 7, giving 7-16 and 7-12. That is two occurrences but one
        // merged range.
        QTest::newRow("overlapping terms merge") << genesis << "beginning begin" << SearchMatchMode::anyWord << true << 2 << "7-16";
        // The form of the text is "a b". Mapped back, the match runs from the a to the b and takes
        // in the comma and the blank.
        QTest::newRow("match across collapsed separators") << "a, b" << "a b" << SearchMatchMode::phrase << true << 1 << "0-4";
        QTest::newRow("only separators, phrase") << genesis << " ,.; " << SearchMatchMode::phrase << true << -1 << "";
        QTest::newRow("only separators, any word") << genesis << "፡።" << SearchMatchMode::anyWord << true << -1 << "";
        // A phrase may begin inside a word: the prefix letter at 0 is left out of the range.
        QTest::newRow("folded letter matches") << "የሐዋርያት ሥራ" << "ሀዋርያት" << SearchMatchMode::phrase << true << 1 << "1-6";
        QTest::newRow("unfolded letter does not") << "የሐዋርያት ሥራ" << "ሀዋርያት" << SearchMatchMode::phrase << false << -1 << "";
        QTest::newRow("Ethiopic exact word") << "ኢየሱስም፡መልሶ። እውነት" << "መልሶ" << SearchMatchMode::exactWord << true << 1 << "6-9";
    }
    void evaluate()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(SearchMatchMode, mode);
        QFETCH(bool, fold);
        QFETCH(int, count);
        QFETCH(QString, ranges);
        const AmharicSearchResult result = AmharicFuzzySearch::evaluate(text, query, mode, fold);
        QCOMPARE(result.matched, count >= 0);
        QCOMPARE(result.matchCount, std::max(count, 0));
        QCOMPARE(rangesText(result.ranges), ranges);

        // The pre-normalised path decides the same, without ranges.
        const QString queryForm = AmharicFuzzySearch::normalizeForSearch(query, fold);
        // The caller has to build text and query with the same fold and take the terms for the
        // same mode; otherwise the two paths could differ.
        const AmharicSearchResult fast = AmharicFuzzySearch::evaluatePreNormalized(
            AmharicFuzzySearch::normalizeForSearch(text, fold), queryForm,
            AmharicFuzzySearch::searchTerms(queryForm, mode), mode);
        QCOMPARE(fast.matched, result.matched);
        QCOMPARE(fast.matchCount, result.matchCount);
        QVERIFY(fast.ranges.isEmpty());
    }

    void touchingRangesMergeAndEmptyTermsNeverMatch()
    {
        NormalizedText identity;
        identity.text = QStringLiteral("abcdef");
        for (int i = 0; i < 6; ++i) {
            identity.sourceStarts << i;
            identity.sourceEnds << i + 1;
        }
        // The ranges arrive unsorted and merely touch at 3, and still become one. Without the
        // joining a highlight would be drawn in two pieces.
        QCOMPARE(rangesText(AmharicFuzzySearch::toOriginalRanges({{3, 5}, {0, 3}}, identity)), QStringLiteral("0-5"));
        QVERIFY(AmharicFuzzySearch::toOriginalRanges({}, identity).isEmpty());
        // An empty term list has to be refused expressly, since "all terms found" is true of an
        // empty list.
        QVERIFY(!AmharicFuzzySearch::evaluatePreNormalized("god", "god", {}, SearchMatchMode::allWords).matched);
        QVERIFY(!AmharicFuzzySearch::evaluatePreNormalized("god", "", {"god"}, SearchMatchMode::anyWord).matched);
        QVERIFY(AmharicFuzzySearch::findOccurrences("ab", "abc").isEmpty());
        QVERIFY(AmharicFuzzySearch::findOccurrences("ab", "").isEmpty());
        // The search goes on at the end of a match, so the overlapping one at 1-3 is not reported.
        QCOMPARE(rangesText(AmharicFuzzySearch::findOccurrences("aaaa", "aa")), QStringLiteral("0-2,2-4"));
    }

    void cacheDropsTheOldestEntryFirst()
    {
        const QString first = QStringLiteral("first text");
        AmharicFuzzySearch::normalizeForSearch(first);
        QVERIFY(AmharicFuzzySearch::isCachedForTests(first, true));
        QVERIFY(!AmharicFuzzySearch::isCachedForTests(first, false));
        // The first text and 1999 new ones fill the cache to 2000 entries. One more pushes out the
        // oldest, which is still the first text, as reading it again did not renew its place.
        for (int i = 0; i < 1999; ++i) {
            AmharicFuzzySearch::normalizeForSearch(QStringLiteral("text %1").arg(i));
            AmharicFuzzySearch::normalizeForSearch(first); // a hit does not protect it
        }
        QVERIFY(AmharicFuzzySearch::isCachedForTests(first, true)); // 2000 entries now
        AmharicFuzzySearch::normalizeForSearch(QStringLiteral("one more"));
        QVERIFY(!AmharicFuzzySearch::isCachedForTests(first, true));
        QVERIFY(AmharicFuzzySearch::isCachedForTests(QStringLiteral("text 0"), true));
        QCOMPARE(AmharicFuzzySearch::normalizeForSearch(first), QStringLiteral("first text"));
    }

    // Slots run in the order they are declared, and the first comparison holds just as long as
    // nothing has installed the normaliser yet. A slot placed earlier that calls
    // ensureVerseNormalizer() would break it.
    void verseHookUsesTheNormaliser()
    {
        const Verse before(QStringLiteral("የሐዋርያት ሥራ"), 1, 1, QStringLiteral("ሐዋርያት፡ሠላም"));
        QCOMPARE(before.fuzzyNormalizedSearchText(), QStringLiteral("ሐዋርያት፡ሠላም")); // lower case only
        AmharicFuzzySearch::ensureVerseNormalizer();
        AmharicFuzzySearch::ensureVerseNormalizer();
        // The verse keeps the form it computed on first use, so a normaliser installed later does
        // not change it. Installing it before such texts are first read is what makes folding
        // work.
        QCOMPARE(before.fuzzyNormalizedSearchText(), QStringLiteral("ሐዋርያት፡ሠላም")); // kept once computed
        const Verse after(QStringLiteral("የሐዋርያት ሥራ"), 1, 1, QStringLiteral("ሐዋርያት፡ሠላም"));
        QCOMPARE(after.fuzzyNormalizedSearchText(), QStringLiteral("ሀዋርያት ሰላም"));
        QCOMPARE(after.normalizedSearchText(), QStringLiteral("ሐዋርያት ሠላም"));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestSearchNormalizer)
#include "tst_searchnormalizer.moc"
