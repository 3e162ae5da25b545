#pragma once
// Conversion of SWORD module dumps (the output of `mod2imp MODULE`: "$$$Book C:V" lines, each followed
// by the verse's OSIS markup) into the version text format, and the words of Christ of such a dump
// into red-letter spans.
//
// Text: the words of the verse without markup; footnotes and cross-reference notes are left out, as
// are speaker labels inside a verse, paragraph signs (¶) and titles that follow the verse's words (the
// subscriptions after some letters). A title before the verse's words (a psalm superscription, an
// acrostic heading of Psalm 119) becomes the verse's title; a title in a chapter's verse 0 moves to
// verse 1. White space is collapsed to single blanks. Books outside the 66 of the canonical order are
// left out; the others are named by their English name in that order ("I Samuel" -> "1 Samuel").
//
// Strong's numbers: each word element <w lemma="strong:G0025">loved</w> of the verse's words gives its
// number without leading zeros (G25) and its rendering; the tagged text carries "[[G25]]" right after
// the element's last word, so that removing the tags gives the text again.

#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace SwordText {
using OJson = nlohmann::ordered_json;

struct Run
{
    QString text;
    bool isRed = false;
    friend bool operator==(const Run &, const Run &) = default;
};

// One word element with Strong's numbers: its ids ("G25") and the words it stands on ("loved").
struct StrongWord
{
    QStringList ids;
    QString rendering;
    friend bool operator==(const StrongWord &, const StrongWord &) = default;
};

struct ConvertedVerse
{
    QString title;
    QList<Run> runs; // joined, they give the text; red inside <q who="Jesus">
    QString taggedText; // the text with "[[G25]]" after each word element's last word
    QList<StrongWord> strongWords; // in text order
    QString text() const;
    bool hasRedWords() const;
    // Every id of the verse's words, each once, in order of first appearance.
    QStringList strongIds() const;
};

// One entry's markup.
ConvertedVerse convertMarkup(const QString &markup);
// The ids of a lemma attribute: "strong:H0430" -> "H430"; other entries are passed over.
QStringList strongIdsOfLemma(const QString &lemma);

struct VerseRecord
{
    QString book; // canonical English name
    int chapter = 0;
    int verse = 0;
    ConvertedVerse content;
};

// The canonical English name of a SWORD book name, or an empty text for a book outside the canon.
QString canonicalBookName(const QString &swordName);
// Every verse of the canonical books that has text, in the dump's order.
QList<VerseRecord> parseDump(const QByteArray &dump);
// The version text: book -> chapter -> verse -> text, or {"text", "title"} for a verse with a title.
OJson versionJson(const QList<VerseRecord> &verses);
// "Book:C:V" -> [{"text", "isRed"}, …] for every verse that holds words of Christ.
OJson redLetterSpans(const QList<VerseRecord> &verses);
} // namespace SwordText
