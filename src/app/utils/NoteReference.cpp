/*
 * Reads a note key from its right end, because a book name may itself hold hyphens, and hands the
 * parts to the shared label code for display.
 */
#include "utils/NoteReference.h"

#include "utils/ReferenceLabel.h"

#include <QStringList>
#include <algorithm>

namespace {
std::optional<int> wholeNumber(const QString &part)
{
    // toInt alone would also take a sign or surrounding blanks, so the digits are checked first.
    if (part.isEmpty() || !std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int number = part.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
} // namespace

std::optional<NoteReference> NoteReference::tryParse(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    // Three numbers are tried before two: read with two, "Genesis-1-2-4" would give the book
    // "Genesis-1", chapter 2, verse 4.
    for (const int numbers : {3, 2}) {
        // One part more than the numbers is needed, for the book.
        if (parts.size() < numbers + 1)
            continue;
        std::optional<int> values[3];
        bool allNumbers = true;
        for (int i = 0; i < numbers; ++i) {
            values[i] = wholeNumber(parts.at(parts.size() - numbers + i));
            allNumbers = allNumbers && values[i];
        }
        if (!allNumbers)
            continue;
        NoteReference reference;
        reference.book = parts.mid(0, parts.size() - numbers).join(QLatin1Char('-'));
        reference.chapter = *values[0];
        reference.verse = *values[1];
        if (numbers == 3)
            reference.verseEnd = *values[2];
        return reference;
    }
    return std::nullopt;
}

QString NoteReference::label() const
{
    return ReferenceLabel::of(book, chapter, verse, verseEnd);
}
