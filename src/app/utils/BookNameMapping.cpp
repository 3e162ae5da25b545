/*
 * Turns the constant name arrays into one lookup table per language and answers name, chapter and
 * testament questions from them. A conversion scans the source table's entries for the exact name
 * to get the English key, then looks that key up in the target table's hash. A name that is not
 * found passes through unchanged, so callers may hand in an English name under another language
 * and still get a result. Chapter lookup and the testament test build on these conversions; only
 * matchesBibleBook compares in search form instead of exactly.
 */
#include "utils/BookNameMapping.h"

#include "platform/DebugLog.h"
#include "utils/AmharicFuzzySearch.h"
#include "utils/BookNameTables.h"

#include <array>

namespace {
// Any language other than "en", "am" and "om" falls through to the Tigrinya column, so a fifth
// language needs its own branch here as well as an entry in bookNameMappings.
BookNameTable makeTable(const QString &language)
{
    BookNameTable table;
    table.language = language;
    auto add = [&table](const QString &english, const QString &name) {
        table.entries.append({english, name});
        // Should a key ever occur twice, the hash keeps its first name, while entries keeps both
        // for the reverse scan.
        if (!table.nameByEnglish.contains(english))
            table.nameByEnglish.insert(english, name);
    };
    for (const CanonicalBook &book : canonicalBooks) {
        const char16_t *name = language == u"en" ? book.english
            : language == u"am"                  ? book.amharic
            : language == u"om"                  ? book.oromo
                                                 : book.tigrinya;
        add(QString::fromUtf16(book.english), QString::fromUtf16(name));
    }
    if (language == u"en" || language == u"am") {
        for (const FurtherBook &book : furtherBooks)
            add(QString::fromUtf16(book.key),
                QString::fromUtf16(language == u"en" ? book.english : book.amharic));
    }
    return table;
}

void warnNoMapping(const QString &languages)
{
    debugLog(QStringLiteral("Warning: No mapping found for language ") + languages);
}

// The English name of a name given in a language with a table: the first entry whose name matches,
// else the name itself.
QString englishNameOf(const QString &name, const BookNameTable &source)
{
    // An English name is taken as the key itself; the scan below would compare display names,
    // which differ from the key for rows such as "1MA".
    if (source.language == u"en")
        return name;
    for (const auto &entry : source.entries)
        if (entry.second == name)
            return entry.first;
    return name;
}
} // namespace

// The header's extern declaration gives this const object external linkage. canonicalBooks is a
// compile-time constant, so it is ready when this initialiser runs.
const QStringList BOOK_ORDER = [] {
    QStringList names;
    for (const CanonicalBook &book : canonicalBooks)
        names.append(QString::fromUtf16(book.english));
    return names;
}();

int bookChapterCount(int canonicalIndex)
{
    // 929 chapters from Genesis to Malachi, 260 from Matthew to Revelation.
    static constexpr std::array<int, 66> chapterCounts = {
        50, 40, 27, 36, 34, 24, 21, 4, 31, 24, 22, 25, 29, 36, 10, 13, 10, 42, 150, 31, 12, 8,
        66, 52, 5, 48, 12, 14, 3, 9, 1, 4, 7, 3, 3, 3, 2, 14, 4,
        28, 16, 24, 21, 28, 16, 16, 13, 6, 6, 4, 4, 5, 3, 6, 4, 3, 1, 13, 5, 5, 3, 5, 1, 1, 1, 22};
    // The check comes before the cast to size_t, which would turn -1 into a huge index. Index 18,
    // Psalms, gives 150.
    if (canonicalIndex < 0 || canonicalIndex >= int(chapterCounts.size()))
        return 0;
    return chapterCounts[size_t(canonicalIndex)];
}

const QList<BookNameTable> &bookNameMappings()
{
    static const QList<BookNameTable> tables{makeTable(QStringLiteral("en")), makeTable(QStringLiteral("am")),
                                             makeTable(QStringLiteral("om")), makeTable(QStringLiteral("ti"))};
    return tables;
}

const BookNameTable *bookNameTable(const QString &language)
{
    // The returned pointer stays valid because the list is a constant static that is never
    // changed.
    for (const BookNameTable &table : bookNameMappings())
        if (table.language == language)
            return &table;
    return nullptr;
}

const QSet<QString> &newTestamentBooks()
{
    static const QSet<QString> books = [] {
        QSet<QString> set;
        // Matthew stands at index 39 of canonicalBooks, so this range depends on the row order
        // there.
        for (int i = 39; i < 66; ++i)
            set.insert(QString::fromUtf16(canonicalBooks[i].english));
        return set;
    }();
    return books;
}

QString convertBookName(const QString &name, const QString &sourceLanguage, const QString &targetLanguage)
{
    // Equal languages return before the table lookup, so even an unknown language gives no warning
    // here.
    if (sourceLanguage == targetLanguage)
        return name;
    const BookNameTable *source = bookNameTable(sourceLanguage);
    const BookNameTable *target = bookNameTable(targetLanguage);
    if (!source || !target) {
        warnNoMapping(sourceLanguage + QStringLiteral(" or ") + targetLanguage);
        return name;
    }
    const QString english = englishNameOf(name, *source);
    if (targetLanguage == u"en")
        return english;
    // The fallback is the name as given, not the English one: "መጽሐፈ ጦቢት" from "am" to "om" stays
    // Amharic, because the "om" table has no Tobit.
    return target->nameByEnglish.value(english, name);
}

QString getBookNameInLanguage(const QString &englishName, const QString &language)
{
    const BookNameTable *table = bookNameTable(language);
    if (!table) {
        warnNoMapping(language);
        return englishName;
    }
    return table->nameByEnglish.value(englishName, englishName);
}

QString localizedBookName(const QString &name, const QString &language)
{
    // An English name is accepted too: "Genesis" with "am" matches no Amharic entry, passes
    // through as the key and becomes "ኦሪት ዘፍጥረት".
    return getBookNameInLanguage(convertBookName(name, language, QStringLiteral("en")), language);
}

int findChapterIndex(const QStringList &chapterKeys, const QString &bookName, int chapter, const QString &language)
{
    if (chapterKeys.isEmpty())
        return -1;
    // Amharic is tried first whatever the language, so an Amharic book name is recognised even
    // when language is "en". An unchanged result means it was no Amharic name.
    const QString fromAmharic = convertBookName(bookName, QStringLiteral("am"), QStringLiteral("en"));
    const QString english = fromAmharic != bookName ? fromAmharic
                                                    : convertBookName(bookName, language, QStringLiteral("en"));
    const QString localized = getBookNameInLanguage(english, language);
    const QStringList names{bookName, localized, english};

    const QString chapterSuffix = QLatin1Char(' ') + QString::number(chapter);
    // Whole keys are compared, so "Genesis 1" does not hit "Genesis 10". All three spellings get
    // this exact try before the looser search below.
    for (const QString &name : names) {
        const int index = int(chapterKeys.indexOf(name + chapterSuffix));
        if (index >= 0)
            return index;
    }
    // Reached when the chapter itself is absent: asking for Genesis 60 gives the first key in list
    // order that begins with "Genesis ".
    for (const QString &name : names) {
        const QString prefix = name + QLatin1Char(' ');
        for (int i = 0; i < chapterKeys.size(); ++i)
            if (chapterKeys.at(i).startsWith(prefix))
                return i;
    }
    return -1;
}

bool matchesBibleBook(const QString &text, const QString &englishName)
{
    const QString wanted = AmharicFuzzySearch::normalizeForSearch(text, true);
    QStringList candidates{englishName};
    for (const BookNameTable &table : bookNameMappings()) {
        const auto it = table.nameByEnglish.constFind(englishName);
        // Names that coincide are compared once, such as the Amharic and Tigrinya forms of
        // Genesis. An English name without a table entry leaves itself as the only candidate.
        if (it != table.nameByEnglish.constEnd() && !candidates.contains(*it))
            candidates.append(*it);
    }
    for (const QString &candidate : candidates)
        if (AmharicFuzzySearch::normalizeForSearch(candidate, true) == wanted)
            return true;
    return false;
}

bool isNewTestamentBook(const QString &name, const QString &language)
{
    // Further books are not in the set and give false, as does any name that cannot be converted
    // and is not itself one of the 27.
    return newTestamentBooks().contains(convertBookName(name, language, QStringLiteral("en")));
}
