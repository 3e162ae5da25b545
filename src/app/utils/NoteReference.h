#pragma once
// The verse a note key names: "Genesis-1-2" is Genesis 1:2, "Genesis-1-2-4" Genesis 1:2-4; the book is
// everything before the two or three numbers at the end, hyphens included.

#include "models/Verse.h"

#include <QString>
#include <optional>

struct NoteReference
{
    QString book;
    int chapter = 0;
    int verse = 0;
    std::optional<int> verseEnd;

    // Nothing when the key does not end in two or three whole numbers after at least one other part.
    static std::optional<NoteReference> tryParse(const QString &key);
    // "Genesis 1:2", "Genesis 1:2-4".
    QString label() const;
    // The verse with an empty text, to open the note editor or the reader on.
    Verse toVerse() const { return Verse(book, chapter, verse, QString(), verseEnd); }
};
