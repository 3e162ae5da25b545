#pragma once
// Chapter keys name a chapter everywhere: the book name as the version spells it, one blank and the
// chapter number ("Genesis 1", "ኦሪት ዘፍጥረት 1"). Book names may hold blanks, so a key is taken apart
// at its last blank.

#include <QString>
#include <optional>

namespace ChapterKey {
QString make(const QString &book, int chapter);
// All words but the last, joined again with single blanks.
QString bookOf(const QString &key);
// The last word as an integer; nothing when it does not read as one.
std::optional<int> chapterOf(const QString &key);
} // namespace ChapterKey
