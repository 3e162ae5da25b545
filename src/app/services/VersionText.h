#pragma once
// The version text format, shared by the built-in and the downloaded versions:
//
//   { "<book>": { "<chapter>": { "<verse key>": "text" | {"text": …, "title": …} } } }
//
// Key order is reading order. A book or chapter value that is not an object is skipped; a chapter key
// that is not a number counts as chapter 1; a verse key is a number or a range "3-5"; an entry without
// text gives no verse. In the text of a verse-1 entry a heading may stand before "::"; only the parse of
// one book splits it off (splitHeading).
//
// The parses read with simdjson's on-demand API, which keeps document order and walks nested values
// without recursion (a value nested deeper than its depth limit is broken JSON). Broken JSON throws
// VersionText::InvalidJson; a top level that is not an object is reported to the caller, which words
// its own error.

#include "models/Book.h"
#include "models/Verse.h"
#include "models/VersionVerses.h"
#include "platform/AppError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace VersionText {
class InvalidJson : public AppError
{
public:
    using AppError::AppError;
};

struct VerseKey
{
    int verse = 1;
    std::optional<int> verseEnd;
};
// "3-5" -> 3 and 5; "3-" -> 3; "x" -> 1.
VerseKey parseVerseKey(std::string_view key);
// A whole number in decimal (an optional sign, no blanks), or nothing.
std::optional<int> readInt(std::string_view text);

struct HeadedText
{
    QString text;
    std::optional<QString> title;
};
// The heading rules for the text of a verse-1 entry given as bare text.
HeadedText splitHeading(const QString &text);

// Every verse of every book, in the order of the text; nothing when the top level is not an object.
std::optional<QList<Verse>> parseVersion(const QByteArray &json);
// The same with the verses grouped by chapter as they are read (as MainProvider::groupVersesByChapter
// groups them).
std::optional<VersionVerses> parseVersionWithChapters(const QByteArray &json);
// The verses of one book, headings split off, sorted by chapter and verse; empty when the top level is
// not an object or the book is missing.
QList<Verse> parseBook(const QByteArray &json, const QString &book);
// The verses of one chapter in the order of the text; empty when the book or chapter is missing.
QList<Verse> parseChapter(const QByteArray &json, const QString &book, int chapter);
// Each book whose value is an object with at least one numeric chapter key, with the number of such
// keys; nothing when the top level is not an object.
std::optional<QList<Book>> parseBookList(const QByteArray &json);

// One verse looked up by reference: the first book whose key `isBook` accepts is searched, and only
// that one. Its chapter (the key in decimal) must be an object; the verse is the entry keyed by the
// verse number in decimal, else the first range key "a-b" with a <= verse <= b. Its text is a string
// value, or the "text" member of an object value; the text is trimmed.
struct VerseLookup
{
    bool topIsObject = false;
    QString book;                 // the key of the book searched, empty when none was accepted
    std::optional<QString> text;  // nothing when the verse is missing or its text empty
};
VerseLookup findVerse(const QByteArray &json, const std::function<bool(const QString &book)> &isBook, int chapter,
                      int verse);

// Bytes a parse may read past the end of the text: a text whose buffer has this room to spare is
// parsed where it lies, without a copy.
inline constexpr qsizetype parsePadding = 64;

// Whether the bytes are valid UTF-8 (fast; used before text is kept).
bool isValidUtf8(const QByteArray &bytes);
} // namespace VersionText
