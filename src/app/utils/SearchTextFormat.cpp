/*
 * Turns the match ranges of AmharicFuzzySearch::evaluate into alternating runs, which richTextOf
 * then wraps in HTML. The runs joined together give back the text.
 */
#include "utils/SearchTextFormat.h"

QList<TextRun> formatSearchText(const QString &text, SearchMatchMode mode, const QString &query, bool foldLetters)
{
    if (text.isEmpty() || query.isEmpty())
        return {{text, false}};
    const AmharicSearchResult result = AmharicFuzzySearch::evaluate(text, query, mode, foldLetters);
    QList<TextRun> runs;
    int position = 0;
    for (const TextRange &range : result.ranges) {
        // This relies on ranges in ascending order without overlap: the range 2 to 4 in "abcdef"
        // gives "ab" plain and "cd" bold, and the rest, "ef", is added after the loop.
        if (range.start > position)
            runs.append({text.mid(position, range.start - position), false});
        runs.append({text.mid(range.start, range.end - range.start), true});
        position = range.end;
    }
    if (position < text.size() || runs.isEmpty())
        runs.append({text.mid(position), false});
    return runs;
}

QString richTextOf(const QList<TextRun> &runs, const QColor &boldColour)
{
    const QString open = QStringLiteral("<span style=\"font-weight:700;color:%1\">").arg(boldColour.name(QColor::HexRgb));
    // pre-wrap keeps the text's own blanks and line breaks
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const TextRun &run : runs) {
        // Escaping comes after the cut, so range positions still refer to the raw text.
        const QString escaped = run.text.toHtmlEscaped();
        html += run.bold ? open + escaped + QStringLiteral("</span>") : escaped;
    }
    return html + QStringLiteral("</span>");
}
