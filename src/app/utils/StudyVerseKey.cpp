/*
 * Reads the numbers of study verse keys strictly and builds keys from a book's abbreviation.
 */
#include "utils/StudyVerseKey.h"

#include "utils/BookAbbreviations.h"

#include <limits>

std::optional<int> StudyVerseKey::readNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checking after each digit keeps value far inside 64 bits, however long the text;
        // "2147483648" is refused at its last digit.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

QString StudyVerseKey::of(const QString &book, int chapter, int verse, const QString &language)
{
    return QStringLiteral("%1.%2.%3").arg(getBookAbbreviation(book, language)).arg(chapter).arg(verse);
}
