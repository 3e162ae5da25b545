#pragma once
// The verse texts of the Strong's data: KJV text whose words carry tags such as "loved[[G25]]" (H for
// Hebrew, G for Greek, then the number), sometimes a tag standing alone, sometimes markup in angle
// brackets.
//
// Words are counted one way only, for the position map and for the panel's tiles alike: a word is a
// piece of the text between white space that holds an ASCII letter once its tags are removed. So
// "wife’s" and "Beth-el" are one word each, and a piece of digits or punctuation is no word.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Word position ("01", "02", … "10", … "100") -> the ids of that word joined by ",".
using StrongsPositionMap = QMap<QString, QString>;

namespace StrongsText {
// The inner ids of the tags, in order, each once.
QStringList tagIds(const QString &text);
// The text without tags and markup, trimmed.
QString plainText(const QString &text);
// The positions of the counted words that carry ids. The ids of a piece that is no word (a bare tag,
// a number) join the word before it; before the first word they are dropped.
StrongsPositionMap positionMap(const QString &text);
// A word's position as a key of the map: at least two digits.
QString positionKey(int position);

// Whether the id, upper-cased, is H or G followed by digits: only such ids are looked up.
bool isLookupId(const QString &id);

// One piece of the panel's text: a counted word (with its position) or text shown as it is.
struct Token
{
    QString text;
    std::optional<int> position;
    friend bool operator==(const Token &, const Token &) = default;
};
// The tokens of a plain text, in order: each counted word is one token, with the punctuation at its ends
// split off as text tokens (an apostrophe right after a letter stays with the word); other pieces are
// text tokens.
QList<Token> tokens(const QString &plainText);
} // namespace StrongsText
