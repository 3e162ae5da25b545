/*
 * Turns a typed reference into a book, a chapter and a verse range, and tests verses against it. A
 * pattern splits the query, the name is reduced to a comparison key, and that key is compared with
 * the keys of the names each loaded book goes by. The passage keeps the loaded spelling of the
 * book, which the later tests compare exactly.
 */
#include "utils/PassageSearch.h"

#include "models/Verse.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"

#include <QRegularExpression>
#include <climits>

namespace {
// The ECMAScript white-space set, written out: the regular-expression library's own \s differs.
#define VELTRANE_WS "[\\x{0009}-\\x{000D}\\x{0020}\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

// Groups: 1 the name, 2 the chapter, 3 the first verse, 4 the last. The name is matched lazily so
// that the chapter gets all its digits: "Ps 23" gives "Ps" and 23, where a greedy name would take
// "Ps 2" and leave 3. A leading number stays in the name, as in "1 Cor 13:4".
const QRegularExpression &referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(.+?)" VELTRANE_WS "*([0-9]+)" VELTRANE_WS "*(?:[:\\x{1365}\\x{1361}]" VELTRANE_WS "*([0-9]+)" VELTRANE_WS
        "*(?:[-\\x{2013}\\x{2014}]" VELTRANE_WS "*([0-9]+))?)?" VELTRANE_WS "*$"));
    return pattern;
}

const QRegularExpression &keyDropPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?:" VELTRANE_WS "|\\.)+"));
    return pattern;
}
#undef VELTRANE_WS

// A run of digits as a positive int; a run too long for an int is no number.
std::optional<int> positiveNumber(const QString &digits)
{
    // Zero is refused as well, so "John 0" is no reference.
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok || value < 1 || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// The names a book of the loaded version answers to, in the order they are compared.
QStringList aliasesOf(const QString &name, const QString &language)
{
    // The abbreviation and the name tables are looked up by the English name, so that comes first.
    const QString english = convertBookName(name, language, QStringLiteral("en"));
    QStringList aliases{name, english, getBookAbbreviation(english)};
    // Names from every table are added, whatever the version's language, so a query may name the
    // book in another one.
    for (const BookNameTable &table : bookNameMappings()) {
        const auto found = table.nameByEnglish.constFind(english);
        if (found != table.nameByEnglish.constEnd())
            aliases.append(*found);
    }
    if (english == u"Psalms")
        aliases.append(QStringLiteral("Psalm"));
    if (english == u"John")
        aliases.append(QStringLiteral("ዮሐንስ"));
    aliases.removeDuplicates();
    return aliases;
}
} // namespace

PassageSearch::PassageSearch(QString book, int chapter, std::optional<int> startVerse, std::optional<int> endVerse)
    : m_book(std::move(book)), m_chapter(chapter), m_startVerse(startVerse), m_endVerse(endVerse)
{
}

// Query and aliases must both pass through here, or equal names would not meet.
QString PassageSearch::key(const QString &name)
{
    return name.toLower().remove(keyDropPattern());
}

std::optional<PassageSearch> PassageSearch::parse(const QString &query, const QStringList &bookNames,
                                                  const QString &language)
{
    const QRegularExpressionMatch match = referencePattern().match(query.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString wanted = key(match.captured(1));
    const std::optional<int> chapter = positiveNumber(match.captured(2));
    if (!chapter)
        return std::nullopt;
    std::optional<int> startVerse;
    std::optional<int> endVerse;
    if (match.hasCaptured(3)) {
        startVerse = positiveNumber(match.captured(3));
        // A single verse becomes a range of one, 16 to 16 for "John 3:16". Thus the end is set
        // whenever the start is, which includes() relies on.
        endVerse = match.hasCaptured(4) ? positiveNumber(match.captured(4)) : startVerse;
        if (!startVerse || !endVerse || *endVerse < *startVerse)
            return std::nullopt;
    }
    // The first match wins, so when two books share a key the earlier one in bookNames is taken.
    for (const QString &book : bookNames) {
        for (const QString &alias : aliasesOf(book, language)) {
            if (key(alias) == wanted)
                return PassageSearch(book, *chapter, startVerse, endVerse);
        }
    }
    return std::nullopt;
}

bool PassageSearch::includes(const Verse &verse) const
{
    return includes(verse.book(), verse.chapter(), verse.verse(), verse.verseEnd().value_or(verse.verse()));
}

bool PassageSearch::includes(const QString &book, int chapter, int verse, int lastVerse) const
{
    if (chapter != m_chapter || book != m_book)
        return false;
    if (!m_startVerse)
        return true;
    // Two ranges overlap when each starts no later than the other ends. For the passage 4-7, an
    // entry 6-9 is in (6 <= 7, 9 >= 4) and an entry 8-9 is not (8 > 7).
    return verse <= *m_endVerse && lastVerse >= *m_startVerse;
}
