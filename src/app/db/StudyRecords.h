#pragma once
// The records of the study database, one collection each. Every record starts with its id, which the
// store assigns when a record carrying autoId is stored and writes back into it. Texts marked
// optional may be absent; a required text read back without a value is "".

#include <QString>
#include <limits>
#include <optional>
#include <string_view>

namespace study {
// The id of a record the store has not assigned one to yet.
inline constexpr qint64 autoId = std::numeric_limits<qint64>::min();

// One lexicon entry of Strong's numbers. key ("H430", "G3056") is unique ignoring letter case.
struct StrongEntry
{
    qint64 id = autoId;
    QString key;
    std::optional<QString> lang;
    std::optional<QString> lemma;
    std::optional<QString> transliteration;
    std::optional<QString> description;
    std::optional<QString> translationList; // glosses separated by ","
    friend bool operator==(const StrongEntry &, const StrongEntry &) = default;
};

// One occurrence of a Strong's number in a verse.
struct StrongOccurrence
{
    qint64 id = autoId;
    QString strongId;
    QString book;
    qint64 chapter = 0;
    qint64 verse = 0;
    QString refIndex;
    friend bool operator==(const StrongOccurrence &, const StrongOccurrence &) = default;
};

// One word position of a verse mapped to a Strong's number; bookAbbr is the three-letter code.
struct VerseMapRow
{
    qint64 id = autoId;
    QString bookAbbr;
    qint64 chapter = 0;
    qint64 verse = 0;
    QString pos;
    QString strongId;
    friend bool operator==(const VerseMapRow &, const VerseMapRow &) = default;
};

// The text of one verse of the Strong's reference version, by its English book name.
struct VerseTextRow
{
    qint64 id = autoId;
    QString bookEn;
    qint64 chapter = 0;
    qint64 verse = 0;
    std::optional<QString> text;
    friend bool operator==(const VerseTextRow &, const VerseTextRow &) = default;
};

// One quotation of an early church writer on a verse, by its English book name.
struct Commentary
{
    qint64 id = autoId;
    QString bookEn;
    qint64 chapter = 0;
    qint64 verse = 0;
    QString author;
    QString quote;
    QString source;
    friend bool operator==(const Commentary &, const Commentary &) = default;
};

// A quotation on its way into the store, its texts UTF-8 held by the one who hands it over.
struct CommentaryText
{
    std::string_view bookEn;
    qint64 chapter = 0;
    qint64 verse = 0;
    std::string_view author;
    std::string_view quote;
    std::string_view source;
};
} // namespace study
