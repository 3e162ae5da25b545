#pragma once
// The light markup of assistant answers, read line by line: headings ("#" to "####"), list items
// ("-", "*", "•", "12." or "3)" and whitespace), paragraphs and empty lines (gaps), with bold runs
// ("**text**") in items and paragraphs. Only this reading decides how an answer looks: no HTML or
// other markup of the answer is ever interpreted, so every character arrives as text.

#include <QList>
#include <QString>

namespace AiAnswerFormat {

struct Run
{
    QString text;
    bool bold = false;
    bool operator==(const Run &) const = default;
};

struct Line
{
    enum class Kind { Gap, Heading, ListItem, Paragraph };
    Kind kind = Kind::Paragraph;
    QString marker;  // list items: "•" for "-", "*" and "•", else the marker as written ("12)", "3.")
    QList<Run> runs; // headings: one plain run
};

// The bold runs of a text: the inner text of each "**…**" (shortest, not empty) bold, the rest plain.
QList<Run> inlineSpans(const QString &text);
// One line, trimmed, by the first rule that applies.
Line buildLine(const QString &line);
// Every line of content ("\r\n" read as "\n").
QList<Line> lines(const QString &content);

} // namespace AiAnswerFormat
