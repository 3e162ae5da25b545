#pragma once
// The plain text of selected verses for copy and share: a compact reference line with the version,
// a rule of bullets and one line per verse with its number in superscript digits.

#include "models/Verse.h"

#include <QList>
#include <QString>

class VerseFormatter
{
public:
    // Formats a sorted copy of the verses (by book name, chapter, verse); the caller's list keeps its
    // order. An empty list gives an empty text.
    static QString formatSelectedVerses(const QList<Verse> &verses, const QString &versionLabel);
    // "176" -> "¹⁷⁶".
    static QString superscript(int number);
};
