#pragma once
// The portrait table of the commentary writers: the 16 writers of the portrait picture, by the name the
// commentary file gives them (trimmed, lower-cased), and the picture's geometry. The data step draws
// the picture from this table; the commentary views cut a writer's cell out of it.

#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

namespace CommentaryPortraits {
inline constexpr int columns = 4;
inline constexpr int rows = 4;
// The picture's size in pixels; its height is 1717/916 of its width wherever it is drawn.
inline constexpr int pictureWidth = 916;
inline constexpr int pictureHeight = 1717;

// In code-unit order: the writer at index i has the cell of row i / 4, column i % 4.
inline constexpr std::array<std::string_view, 16> writers = {
    "ambrose of milan",      "ambrosiaster",    "augustine of hippo", "bede",
    "clement of alexandria", "cyprian",         "cyril of alexandria", "ephrem the syrian",
    "gregory the dialogist", "irenaeus",        "jerome",             "john chrysostom",
    "oecumenius",            "origen of alexandria", "tertullian",   "theodoret of cyrus",
};

// A writer's initials: with one word its first character, with more the first characters of the first
// and the last word (words separated by runs of white space); upper case. "Augustine of Hippo": "AH".
inline QString initials(const QString &name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString letters = words.first().left(1);
    if (words.size() > 1)
        letters += words.last().left(1);
    return letters.toUpper();
}
} // namespace CommentaryPortraits
