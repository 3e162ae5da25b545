#pragma once
// The highlighted text of a search result: the text cut into plain and bold runs, bold where the query
// matches under the same rules as the search that found it. Verse text is never read as markup.

#include "utils/AmharicFuzzySearch.h"

#include <QColor>
#include <QList>
#include <QString>

struct TextRun
{
    QString text;
    bool bold = false;
    friend bool operator==(const TextRun &, const TextRun &) = default;
};

// An empty text or query, or no match, gives the text as one plain run.
QList<TextRun> formatSearchText(const QString &text, SearchMatchMode mode, const QString &query, bool foldLetters);
// Rich text for a Text item: every run escaped, bold runs in weight 700 and the colour.
QString richTextOf(const QList<TextRun> &runs, const QColor &boldColour);
