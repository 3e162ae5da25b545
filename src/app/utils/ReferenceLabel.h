#pragma once
// The reference of a verse as the records show it: the book as the version spells it, a blank, the
// chapter, ":", the verse and, for a range, "-" and the last verse ("Genesis 1:3", "Genesis 1:3-5").

#include "models/Verse.h"

#include <QString>
#include <optional>

namespace ReferenceLabel {
inline QString of(const QString &book, int chapter, int verse, std::optional<int> verseEnd = std::nullopt)
{
    QString label = book + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse);
    if (verseEnd)
        label += QLatin1Char('-') + QString::number(*verseEnd);
    return label;
}

inline QString of(const Verse &verse)
{
    return of(verse.book(), verse.chapter(), verse.verse(), verse.verseEnd());
}
} // namespace ReferenceLabel
