/*
 * Joins the normalised forms of a verse list into one text and sweeps that text to answer queries.
 * build fills the text, the offsets and the per-row lists together, so one row number addresses
 * them all, and the offsets lead from a place in the text back to its row. A search settles the
 * included books first, then tests rows against a passage or counts terms block by block. A cancel
 * flag seen at a check drops the hits found so far.
 */
#include "utils/SearchIndex.h"

#include "models/Verse.h"

#include <QHash>
#include <QStringMatcher>
#include <algorithm>
#include <array>

namespace {
// With an interval of 256 the flag is read at rows 0, 256, 512 and so on; a null flag means no
// cancelling. Relaxed order is enough because the flag guards no other data here.
bool cancelled(const std::atomic<bool> *cancel, int row)
{
    return cancel && row % SearchIndex::cancelCheckInterval == 0 && cancel->load(std::memory_order_relaxed);
}

// Occurrences of a term in a search form, as the matcher counts them: left to right, never
// overlapping; with wholeWords only those bounded by the form's ends or blanks.
int countOccurrences(QStringView form, const QStringMatcher &term, bool wholeWords)
{
    const qsizetype length = term.pattern().size();
    if (length == 0 || length > form.size())
        return 0;
    int count = 0;
    qsizetype position = 0;
    while (position <= form.size() - length) {
        const qsizetype found = term.indexIn(form, position);
        if (found < 0)
            break;
        // Moving on by the whole length keeps occurrences apart: "aa" is found once in "aaa", as
        // position 2 is then past the last possible start, 1. An occurrence refused by the word
        // test is stepped over too.
        position = found + length;
        if (!wholeWords
            || ((found == 0 || form.at(found - 1) == u' ') && (position == form.size() || form.at(position) == u' ')))
            ++count;
    }
    return count;
}
} // namespace

SearchIndex SearchIndex::build(const QList<Verse> &verses, bool foldLetters)
{
    SearchIndex index;
    index.m_foldLetters = foldLetters;
    const qsizetype count = verses.size();
    index.m_offsets.reserve(count + 1);
    index.m_bookIds.reserve(count);
    index.m_chapters.reserve(count);
    index.m_verses.reserve(count);
    index.m_lastVerses.reserve(count);
    QHash<QString, int> bookIds;
    for (const Verse &verse : verses) {
        index.m_offsets.append(index.m_forms.size());
        index.m_forms += AmharicFuzzySearch::normalize(verse.text(), foldLetters, false).text;
        index.m_forms += QLatin1Char('\n');
        auto id = bookIds.constFind(verse.book());
        if (id == bookIds.constEnd()) {
            // The size of m_bookNames before the append is the index the new name then takes.
            id = bookIds.insert(verse.book(), int(index.m_bookNames.size()));
            index.m_bookNames.append(verse.book());
        }
        index.m_bookIds.append(*id);
        index.m_chapters.append(verse.chapter());
        index.m_verses.append(verse.verse());
        // A verse without a range ends at itself, so passage tests can treat each row as a span: 3
        // gives 3 to 3, 3-5 gives 3 to 5.
        index.m_lastVerses.append(verse.verseEnd().value_or(verse.verse()));
    }
    // The extra entry lets row + 1 be looked up for the last row as well.
    index.m_offsets.append(index.m_forms.size());
    index.m_forms.squeeze();
    return index;
}

QStringView SearchIndex::searchForm(int row) const
{
    const qsizetype start = m_offsets.at(row);
    // The 1 taken off is the closing '\n'. With the forms "ab" and "cd" the offsets are 0, 3, 6,
    // so row 1 starts at 3 and has length 6 - 3 - 1 = 2.
    return QStringView(m_forms).mid(start, m_offsets.at(row + 1) - start - 1);
}

std::optional<SearchHits> SearchIndex::search(const SearchQuery &query, const std::atomic<bool> *cancel) const
{
    // The filter is resolved once per distinct book, so a row needs only a lookup by its book
    // number. An unset filter includes all books, an empty set none.
    QList<bool> bookIncluded(m_bookNames.size(), true);
    if (query.books) {
        for (qsizetype i = 0; i < m_bookNames.size(); ++i)
            bookIncluded[i] = query.books->contains(m_bookNames.at(i));
    }
    if (query.passage)
        return findPassage(*query.passage, bookIncluded, cancel);
    return findWords(query, bookIncluded, cancel);
}

std::optional<SearchHits> SearchIndex::findPassage(const PassageSearch &passage, const QList<bool> &bookIncluded,
                                                   const std::atomic<bool> *cancel) const
{
    SearchHits hits;
    for (int row = 0; row < size(); ++row) {
        if (cancelled(cancel, row))
            return std::nullopt;
        if (bookIncluded.at(m_bookIds.at(row))
            && passage.includes(bookOf(row), m_chapters.at(row), m_verses.at(row), m_lastVerses.at(row)))
            hits.rows.append(row);
    }
    hits.totalMatches = int(hits.rows.size());
    return hits;
}

void SearchIndex::countInBlock(const QStringMatcher &term, int first, int last, bool wholeWords,
                               QList<int> &counts) const
{
    const qsizetype length = term.pattern().size();
    const qsizetype begin = m_offsets.at(first);
    // found is relative to this block, while at, m_offsets and m_forms use positions in the whole
    // text. last may equal size(), where m_offsets holds the end.
    const QStringView block = QStringView(m_forms).mid(begin, m_offsets.at(last) - begin);
    int row = first;
    qsizetype position = 0;
    for (;;) {
        const qsizetype found = term.indexIn(block, position);
        if (found < 0)
            return;
        position = found + length;
        // No term holds a '\n', so every occurrence lies inside one verse's form.
        const qsizetype at = begin + found;
        // Occurrences come in ascending order, so row only moves forward; it stops at the verse
        // whose next form starts after at.
        while (m_offsets.at(row + 1) <= at)
            ++row;
        if (wholeWords) {
            const bool startsWord = at == m_offsets.at(row) || m_forms.at(at - 1) == u' ';
            const QChar after = m_forms.at(at + length); // at most the form's closing '\n'
            if (!startsWord || (after != u' ' && after != u'\n'))
                continue;
        }
        ++counts[row - first];
    }
}

void SearchIndex::countTermsInBlock(const QStringList &terms, int first, int last, bool wholeWords,
                                    QList<int> &counts) const
{
    // A position is compared with the terms only when its first two letters (one, when a term has only
    // one) may start one of them: a bit per hashed pair.
    const bool pairs = std::all_of(terms.cbegin(), terms.cend(), [](const QString &term) { return term.size() >= 2; });
    // The key is 131 times the first unit plus the second, cut to 16 bits: "ab" gives 97 * 131 +
    // 98 = 12805, which is bit 5 of word 200 in starts. Different pairs can share a key, so a set
    // bit only means that the terms must be compared.
    const auto startKey = [pairs](const QChar *at) {
        return pairs ? char16_t(at[0].unicode() * 131u + at[1].unicode()) : at[0].unicode();
    };
    std::array<quint64, 1024> starts{};
    for (const QString &term : terms) {
        if (term.isEmpty())
            continue;
        const char16_t key = startKey(term.constData());
        starts[key >> 6] |= quint64(1) << (key & 63);
    }
    QList<qsizetype> nextAllowed(terms.size(), 0); // each term's occurrences never overlap
    const QChar *forms = m_forms.constData();
    const qsizetype end = m_offsets.at(last);
    int row = first;
    for (qsizetype at = m_offsets.at(first); at < end; ++at) {
        // The block's last form ends in '\n', followed by the next form or the text's terminating null.
        const char16_t key = startKey(forms + at);
        if (!((starts[key >> 6] >> (key & 63)) & 1))
            continue;
        for (qsizetype t = 0; t < terms.size(); ++t) {
            const QString &term = terms.at(t);
            const qsizetype length = term.size();
            // The room left is checked before the comparison, so no term is matched past the
            // block's end. Each term has its own next position: different terms may overlap, one
            // term may not overlap itself.
            if (term.isEmpty() || term.at(0) != forms[at] || at < nextAllowed.at(t) || end - at < length
                || QStringView(forms + at, length) != QStringView(term))
                continue;
            // Set before the word test, so a refused occurrence uses up its letters just as in
            // countInBlock.
            nextAllowed[t] = at + length;
            while (m_offsets.at(row + 1) <= at)
                ++row;
            if (wholeWords) {
                const bool startsWord = at == m_offsets.at(row) || forms[at - 1] == u' ';
                const QChar after = forms[at + length]; // at most the form's closing '\n'
                if (!startsWord || (after != u' ' && after != u'\n'))
                    continue;
            }
            ++counts[row - first];
        }
    }
}

std::optional<SearchHits> SearchIndex::findWords(const SearchQuery &query, const QList<bool> &bookIncluded,
                                                 const std::atomic<bool> *cancel) const
{
    SearchHits hits;
    if (query.searchForm.isEmpty() || query.terms.isEmpty())
        return hits;
    const bool allWords = query.mode == SearchMatchMode::allWords;
    // For every words the longest term is tried first: it rules out most verses soonest.
    QStringList terms = query.terms;
    // Terms of equal length keep the query's order. The matchers are built from the sorted list,
    // so index 0 is the term swept below.
    if (allWords)
        std::stable_sort(terms.begin(), terms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<QStringMatcher> matchers;
    for (const QString &term : std::as_const(terms))
        matchers.append(QStringMatcher(term, Qt::CaseSensitive));
    const bool wholeWords = query.mode == SearchMatchMode::exactWord;

    // A block of verses at a time, each term found by one sweep over the block's forms; for every
    // words, the other terms are then looked for only in the verses that hold the first.
    const qsizetype swept = allWords ? 1 : matchers.size();
    QList<int> counts(cancelCheckInterval);
    for (int first = 0; first < size(); first += cancelCheckInterval) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const int last = std::min(size(), first + cancelCheckInterval);
        // counts is indexed from the block's first row and reused, so the previous block's numbers
        // must go.
        std::fill(counts.begin(), counts.end(), 0);
        if (swept == 1)
            countInBlock(matchers.at(0), first, last, wholeWords, counts);
        else
            countTermsInBlock(terms, first, last, wholeWords, counts);
        for (int row = first; row < last; ++row) {
            int count = counts.at(row - first);
            if (count == 0 || !bookIncluded.at(m_bookIds.at(row)))
                continue;
            if (allWords) {
                const QStringView form = searchForm(row);
                // The sweep counted only the first term. The others are tested for presence before
                // any is counted, so a verse lacking one adds nothing; two "abc" and three "de" in
                // a verse add 5.
                const bool all = std::all_of(matchers.cbegin() + 1, matchers.cend(),
                                             [&](const QStringMatcher &m) { return m.indexIn(form) >= 0; });
                if (!all)
                    continue;
                for (qsizetype t = 1; t < matchers.size(); ++t)
                    count += countOccurrences(form, matchers.at(t), false);
            }
            hits.rows.append(row);
            hits.totalMatches += count;
        }
    }
    return hits;
}
