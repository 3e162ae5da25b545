#pragma once
// The one text normaliser for matching user text against Bible text and labels, and the matcher built
// on it.
//
// Search form of a text: every run of separators (white space, Ethiopic word and sentence marks, ASCII
// and typographic punctuation) becomes one blank, with none at the start or the end; optionally 36
// Ethiopic letter variants fold to one base letter each; every character is lower-cased. Offsets are
// UTF-16 code units, so they index a QString directly.

#include <QList>
#include <QString>
#include <QStringList>

enum class SearchMatchMode { phrase, exactWord, allWords, anyWord };

// A stretch [start, end) of a text, in UTF-16 code units.
struct TextRange
{
    int start = 0;
    int end = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

struct AmharicSearchResult
{
    bool matched = false;
    int matchCount = 0;
    QList<TextRange> ranges; // in the unnormalised text, sorted, without overlaps
};

struct NormalizedText
{
    QString text;
    // One entry per UTF-16 unit of text: the source range of the character that produced it. Empty
    // when offsets were not tracked.
    QList<int> sourceStarts;
    QList<int> sourceEnds;
};

class AmharicFuzzySearch
{
public:
    // The search form through a cache of at most 2000 entries (oldest dropped first). Each thread has
    // its own cache, so background workers share nothing with the main thread.
    static QString normalizeForSearch(const QString &text, bool normalizeCharacters = true);
    static NormalizedText normalize(const QString &text, bool normalizeCharacters, bool trackOffsets);

    static bool isSeparator(char32_t character);
    // The folded letter of an Ethiopic letter variant, or the character itself.
    static char32_t foldLetter(char32_t character);

    // Non-overlapping occurrences of term in a search form, left to right.
    static QList<TextRange> findOccurrences(const QString &searchForm, const QString &term);
    // Those occurrences that begin and end at word boundaries (text ends or blanks).
    static QList<TextRange> findWholeWordOccurrences(const QString &searchForm, const QString &term);
    // The search terms of a query's search form: the whole form for phrase and exactWord; its words,
    // each once, in first-seen order for allWords and anyWord.
    static QStringList searchTerms(const QString &querySearchForm, SearchMatchMode mode);

    static AmharicSearchResult evaluate(const QString &text, const QString &query, SearchMatchMode mode,
                                        bool normalizeCharacters);
    // For callers that hold both search forms and the terms already; the result carries no ranges.
    static AmharicSearchResult evaluatePreNormalized(const QString &textSearchForm,
                                                     const QString &querySearchForm,
                                                     const QStringList &terms, SearchMatchMode mode);
    // Maps ranges of a search form back to the unnormalised text, merging those that touch or overlap.
    static QList<TextRange> toOriginalRanges(const QList<TextRange> &ranges, const NormalizedText &normalized);

    // Installs the verse search-form hook once per process.
    static void ensureVerseNormalizer();

    // Tests: whether the calling thread's cache holds a text, and emptying it.
    static bool isCachedForTests(const QString &text, bool normalizeCharacters);
    static void resetCacheForTests();
};
