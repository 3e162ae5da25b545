/*
 * Finds a query in Amharic text by comparing normalized forms: runs of separators become one
 * blank, letters are lower-cased and, if asked, interchangeable Ethiopic letters are folded into
 * one. evaluate does the whole job and maps hits back to ranges of the original text, while
 * evaluatePreNormalized takes ready forms and terms and gives the decision and count only; both
 * rely on decide. Text and query must be normalized with the same folding choice, or equal words
 * may not meet.
 */
#include "utils/AmharicFuzzySearch.h"

#include "models/Verse.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <deque>

namespace {
constexpr int cacheLimit = 2000;

// Insertion-ordered cache; a hit does not refresh an entry.
struct NormalizationCache
{
    // Both members hold the same keys, so an insertion or eviction has to touch both.
    QHash<QString, QString> forms;
    std::deque<QString> order;
};

NormalizationCache &threadCache()
{
    // One cache per thread needs no lock; a form cached on one thread is computed again on
    // another.
    thread_local NormalizationCache cache;
    return cache;
}

QString cacheKey(const QString &text, bool normalizeCharacters)
{
    // The form depends on the folding choice, so the key must too; otherwise a folded form could
    // answer a request for an unfolded one.
    return (normalizeCharacters ? QStringLiteral("true:") : QStringLiteral("false:")) + text;
}

// Writes the lower-case form of one character at out and returns the number of UTF-16 units written
// (1 or 2). Follows QString::toLower, whose only unconditional mapping to more than one character is
// U+0130 -> "i" + U+0307.
int writeLowerCase(char16_t *out, char32_t c)
{
    if (c < 0x80) {
        out[0] = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return 1;
    }
    if (c >= 0x1200 && c <= 0x139F) { // Ethiopic has no case
        out[0] = char16_t(c);
        return 1;
    }
    if (c == 0x130) {
        out[0] = u'i';
        out[1] = char16_t(0x307);
        return 2;
    }
    const char32_t lower = QChar::toLower(c);
    // Characters beyond U+FFFF take two units in the source as well, so the output stays within
    // twice the source length, the size normalize reserves.
    if (QChar::requiresSurrogates(lower)) {
        out[0] = QChar::highSurrogate(lower);
        out[1] = QChar::lowSurrogate(lower);
        return 2;
    }
    out[0] = char16_t(lower);
    return 1;
}

QString searchFormOf(const QString &text, bool normalizeCharacters)
{
    return AmharicFuzzySearch::normalize(text, normalizeCharacters, false).text;
}
} // namespace

bool AmharicFuzzySearch::isSeparator(char32_t c)
{
    switch (c) {
    // white space: the ECMAScript \s set
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
    // Ethiopic punctuation
    case 0x1361: case 0x1362: case 0x1363: case 0x1364: case 0x1365: case 0x1366: case 0x1367: case 0x1368:
    // ASCII punctuation
    case '.': case ',': case ';': case ':': case '!': case '?': case '"': case '\'': case '(': case ')':
    case '[': case ']': case '{': case '}': case '<': case '>': case '/': case '\\': case '|': case '-':
    case '_':
    // typographic quotes, dashes and the ellipsis
    case 0x201C: case 0x201D: case 0x2018: case 0x2019: case 0x2013: case 0x2014: case 0x2026:
        return true;
    default:
        // The rest of the white space set, U+2000 to U+200A, is one unbroken run and is tested as
        // a range.
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Maps letters that Amharic spelling uses interchangeably to one representative. It replaces one
// character by one, so folding shifts no positions, and no target is itself folded further, so
// folding twice gives the same as folding once.
char32_t AmharicFuzzySearch::foldLetter(char32_t c)
{
    switch (c) {
    case 0x1210: case 0x1280: return 0x1200; // ሐ ኀ -> ሀ
    case 0x1211: case 0x1281: return 0x1201; // ሑ ኁ -> ሁ
    case 0x1212: case 0x1282: return 0x1202; // ሒ ኂ -> ሂ
    case 0x1213: case 0x1283: return 0x1203; // ሓ ኃ -> ሃ
    case 0x1214: case 0x1284: return 0x1204; // ሔ ኄ -> ሄ
    case 0x1215: case 0x1285: return 0x1205; // ሕ ኅ -> ህ
    case 0x1216: case 0x1286: return 0x1206; // ሖ ኆ -> ሆ
    case 0x1220: return 0x1230;              // ሠ -> ሰ
    case 0x1221: return 0x1231;              // ሡ -> ሱ
    case 0x1222: return 0x1232;              // ሢ -> ሲ
    case 0x1223: return 0x1233;              // ሣ -> ሳ
    case 0x1224: return 0x1234;              // ሤ -> ሴ
    case 0x1225: return 0x1235;              // ሥ -> ስ
    case 0x1226: return 0x1236;              // ሦ -> ሶ
    // Here the first and fourth forms share one target, so አ, ኣ, ዐ and ዓ compare equal. In the ሀ
    // row the two forms stay apart.
    case 0x12D0: case 0x12A3: case 0x12D3: return 0x12A0; // ዐ ኣ ዓ -> አ
    case 0x12D1: return 0x12A1;              // ዑ -> ኡ
    case 0x12D2: return 0x12A2;              // ዒ -> ኢ
    case 0x12D4: return 0x12A4;              // ዔ -> ኤ
    case 0x12D5: return 0x12A5;              // ዕ -> እ
    case 0x12D6: return 0x12A6;              // ዖ -> ኦ
    case 0x1340: return 0x1338;              // ፀ -> ጸ
    case 0x1341: return 0x1339;              // ፁ -> ጹ
    case 0x1342: return 0x133A;              // ፂ -> ጺ
    case 0x1343: return 0x133B;              // ፃ -> ጻ
    case 0x1344: return 0x133C;              // ፄ -> ጼ
    case 0x1345: return 0x133D;              // ፅ -> ጽ
    case 0x1346: return 0x133E;              // ፆ -> ጾ
    default: return c;
    }
}

// Builds the form in one pass. With trackOffsets, sourceStarts and sourceEnds hold, for each unit
// of the form, the half-open source range it came from. "Ab, C" becomes "ab c": the blank maps to
// the comma, 2 to 3, and "c" at position 3 maps to 4 to 5.
NormalizedText AmharicFuzzySearch::normalize(const QString &text, bool normalizeCharacters, bool trackOffsets)
{
    // Written through pointers into buffers of the largest possible size (every character may become two
    // units), then cut to the length used.
    const qsizetype length = text.size();
    NormalizedText result;
    result.text.resize(2 * length);
    if (trackOffsets) {
        result.sourceStarts.resize(2 * length);
        result.sourceEnds.resize(2 * length);
    }
    char16_t *out = reinterpret_cast<char16_t *>(result.text.data());
    int *starts = trackOffsets ? result.sourceStarts.data() : nullptr;
    int *ends = trackOffsets ? result.sourceEnds.data() : nullptr;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype used = 0;
    // Starting as if behind a separator drops separators at the beginning of the text.
    bool afterSeparator = true;
    for (qsizetype i = 0; i < length;) {
        const int start = int(i);
        char32_t c = units[i];
        // An unpaired surrogate counts as a character of its own, so i moves on even in malformed
        // text and the next unit is read only inside the text.
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), units[i + 1]);
            i += 2;
        } else {
            i += 1;
        }
        if (isSeparator(c)) {
            if (!afterSeparator && used > 0) {
                out[used] = u' ';
                if (trackOffsets) {
                    starts[used] = start;
                    ends[used] = int(i);
                }
                ++used;
            }
            afterSeparator = true;
            continue;
        }
        const int written = writeLowerCase(out + used, normalizeCharacters ? foldLetter(c) : c);
        if (trackOffsets) {
            // Both units of a two-unit character point to the whole source character, so a hit on
            // either one maps back to all of it.
            for (int n = 0; n < written; ++n) {
                starts[used + n] = start;
                ends[used + n] = int(i);
            }
        }
        used += written;
        afterSeparator = false;
    }
    // A run of separators leaves a single blank, so taking off one is enough.
    if (used > 0 && out[used - 1] == u' ')
        --used; // no blank at the end
    result.text.truncate(used);
    if (trackOffsets) {
        result.sourceStarts.resize(used);
        result.sourceEnds.resize(used);
    }
    return result;
}

QString AmharicFuzzySearch::normalizeForSearch(const QString &text, bool normalizeCharacters)
{
    NormalizationCache &cache = threadCache();
    const QString key = cacheKey(text, normalizeCharacters);
    const auto hit = cache.forms.constFind(key);
    if (hit != cache.forms.constEnd())
        return *hit;
    const QString form = searchFormOf(text, normalizeCharacters);
    // Evicting the oldest entry first keeps the cache at 2000 entries or fewer. The key is known
    // to be absent here, so order never lists a key twice.
    if (int(cache.order.size()) >= cacheLimit) {
        cache.forms.remove(cache.order.front());
        cache.order.pop_front();
    }
    cache.forms.insert(key, form);
    cache.order.push_back(key);
    return form;
}

QList<TextRange> AmharicFuzzySearch::findOccurrences(const QString &searchForm, const QString &term)
{
    QList<TextRange> ranges;
    const int termLength = int(term.size());
    const int formLength = int(searchForm.size());
    // An empty term must stop here: it would be found at once with length 0, and the loop below
    // would never advance.
    if (termLength == 0 || termLength > formLength)
        return ranges;
    int position = 0;
    while (position <= formLength - termLength) {
        const int found = int(searchForm.indexOf(term, position));
        if (found < 0)
            break;
        ranges.append({found, found + termLength});
        // The search resumes behind the hit, so occurrences do not overlap: "aa" in "aaaa" gives 0
        // to 2 and 2 to 4, but not 1 to 3.
        position = found + termLength;
    }
    return ranges;
}

// Expects a form made by normalize, where a blank is the only thing between words, so checking the
// neighbours of a hit is enough. The term itself may contain blanks.
QList<TextRange> AmharicFuzzySearch::findWholeWordOccurrences(const QString &searchForm, const QString &term)
{
    QList<TextRange> whole;
    for (const TextRange &range : findOccurrences(searchForm, term)) {
        const bool startsWord = range.start == 0 || searchForm.at(range.start - 1) == QLatin1Char(' ');
        const bool endsWord = range.end == searchForm.size() || searchForm.at(range.end) == QLatin1Char(' ');
        if (startsWord && endsWord)
            whole.append(range);
    }
    return whole;
}

// Phrase and exact word keep the query as one term, blanks included. The other modes search word
// by word and drop repeats, so "ab cd ab" gives "ab" and "cd" and the hits of "ab" are counted
// once.
QStringList AmharicFuzzySearch::searchTerms(const QString &querySearchForm, SearchMatchMode mode)
{
    if (mode == SearchMatchMode::phrase || mode == SearchMatchMode::exactWord)
        return {querySearchForm};
    QStringList terms;
    for (const QString &word : querySearchForm.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!terms.contains(word))
            terms.append(word);
    return terms;
}

namespace {
// The match decision shared by evaluate and evaluatePreNormalized. Collects the counted ranges when
// asked.
AmharicSearchResult decide(const QString &searchForm, const QStringList &terms, SearchMatchMode mode,
                           QList<TextRange> *collected)
{
    // found counts the terms that occur, count their occurrences. For "ab" and "cd" in "ab x ab"
    // they end at 1 and 2: anyWord matches with count 2, allWords does not match.
    int found = 0;
    int count = 0;
    for (const QString &term : terms) {
        const QList<TextRange> occurrences = mode == SearchMatchMode::exactWord
            ? AmharicFuzzySearch::findWholeWordOccurrences(searchForm, term)
            : AmharicFuzzySearch::findOccurrences(searchForm, term);
        if (occurrences.isEmpty())
            continue;
        ++found;
        count += int(occurrences.size());
        if (collected)
            collected->append(occurrences);
    }
    bool matched = false;
    switch (mode) {
    case SearchMatchMode::phrase:
    case SearchMatchMode::exactWord:
    case SearchMatchMode::anyWord:
        matched = found > 0;
        break;
    case SearchMatchMode::allWords:
        matched = found == terms.size();
        break;
    }
    // collected may already hold ranges of some terms here, so a caller must test matched before
    // using them, as evaluate does.
    if (!matched)
        return {};
    return {true, count, {}};
}
} // namespace

AmharicSearchResult AmharicFuzzySearch::evaluate(const QString &text, const QString &query, SearchMatchMode mode,
                                                 bool normalizeCharacters)
{
    const QString queryForm = normalizeForSearch(query, normalizeCharacters);
    // A query of separators only, such as "...", has an empty form and matches nothing.
    if (queryForm.isEmpty())
        return {};
    // The text bypasses the cache, which keeps forms without the offsets needed for the ranges.
    const NormalizedText normalized = normalize(text, normalizeCharacters, true);
    const QStringList terms = searchTerms(queryForm, mode);
    if (terms.isEmpty())
        return {};
    QList<TextRange> collected;
    AmharicSearchResult result = decide(normalized.text, terms, mode, &collected);
    if (result.matched)
        result.ranges = toOriginalRanges(collected, normalized);
    return result;
}

// The terms must come from searchTerms with the same query form and mode. They can be prepared
// once and used for many texts. A match carries its count but no ranges, since a bare form has no
// offsets.
AmharicSearchResult AmharicFuzzySearch::evaluatePreNormalized(const QString &textSearchForm,
                                                              const QString &querySearchForm,
                                                              const QStringList &terms, SearchMatchMode mode)
{
    if (querySearchForm.isEmpty() || terms.isEmpty())
        return {};
    return decide(textSearchForm, terms, mode, nullptr);
}

QList<TextRange> AmharicFuzzySearch::toOriginalRanges(const QList<TextRange> &ranges, const NormalizedText &normalized)
{
    QList<TextRange> mapped;
    mapped.reserve(ranges.size());
    // A range's end is exclusive, so its last unit is at end - 1. This needs non-empty ranges,
    // which findOccurrences delivers.
    for (const TextRange &range : ranges)
        mapped.append({normalized.sourceStarts.at(range.start), normalized.sourceEnds.at(range.end - 1)});
    // Ranges arrive grouped by term, and the merge compares with the last one only, so they must
    // be in order of their start.
    std::stable_sort(mapped.begin(), mapped.end(),
                     [](const TextRange &a, const TextRange &b) { return a.start < b.start; });
    QList<TextRange> merged;
    for (const TextRange &range : mapped) {
        // Touching ranges are joined too: 2 to 5 and 5 to 8 become 2 to 8. The maximum keeps a
        // longer range that encloses the next one. A result can therefore have fewer ranges than
        // its count.
        if (!merged.isEmpty() && merged.last().end >= range.start)
            merged.last().end = std::max(merged.last().end, range.end);
        else
            merged.append(range);
    }
    return merged;
}

void AmharicFuzzySearch::ensureVerseNormalizer()
{
    static std::atomic<bool> installed{false};
    // The exchange reads and sets the flag in one step, so only one caller installs the
    // normalizer, even if several threads arrive together.
    if (installed.exchange(true))
        return;
    Verse::setSearchNormalizer([](const QString &text, bool foldLetters) {
        return AmharicFuzzySearch::normalizeForSearch(text, foldLetters);
    });
}

// Looks at the calling thread's cache only, so a test must ask on the thread that normalized the
// text.
bool AmharicFuzzySearch::isCachedForTests(const QString &text, bool normalizeCharacters)
{
    return threadCache().forms.contains(cacheKey(text, normalizeCharacters));
}

void AmharicFuzzySearch::resetCacheForTests()
{
    threadCache() = NormalizationCache();
}
