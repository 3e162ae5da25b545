#pragma once
// The verse key of user data and the highlight palette.
//
// Verse key: the book as the version's text spells it, the chapter and the verse joined by "-", with
// "-" and the verse end appended for a range ("Genesis-1-3", "Genesis-1-3-5", "1 Samuel-3-4"). It keys
// marks, colours, mark dates, tags and notes. A range key has four or more "-"-separated parts whose
// last three are whole numbers: the book is everything before them, then chapter, first and last verse.
// The marks themselves are held, stored and announced by MarkStore.

#include "models/Verse.h"
#include "models/VerseRange.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class BookmarkManager
{
public:
    static QString verseKey(const Verse &verse);
    static QString singleKey(const QString &book, int chapter, int verse);
    // The range a range key names; nothing for a single-verse key.
    static std::optional<VerseRange> parseRangeKey(const QString &key);
    // The verse a single key names exactly as singleKey writes it (the range of that one verse); nothing
    // for any other key.
    static std::optional<VerseRange> parseSingleKey(const QString &key);

    // The eight highlight colours (ARGB) in the order the selection toolbar shows them, and their names.
    static const QList<QRgb> &markerColors();
    static const QStringList &markerColorNames();
};
