/*
 * Keeps the verses of one applied search as list rows, together with how that search was made.
 * Little is worked out up front: references and highlighting are computed when a role is read,
 * from the row's verse and the stored presentation. That presentation and the rows therefore have
 * to be replaced together, which setResults does. A change of highlight colour leaves the rows
 * alone and has just the affected role read again.
 */
#include "pages/search/SearchResultsModel.h"

#include "platform/SetIfChanged.h"
#include "utils/BookNameMapping.h"
#include "utils/SearchTextFormat.h"

SearchResultsModel::SearchResultsModel(QObject *parent)
    : RowListModel(
          {
              {"book", [](const SearchResultRow &row) { return row.verse.book(); }},
              {"chapter", [](const SearchResultRow &row) { return row.verse.chapter(); }},
              {"verse", [](const SearchResultRow &row) { return row.verse.verse(); }},
              {"verseEnd", [](const SearchResultRow &row) { return row.verse.verseEndOrZero(); }},
              {"reference",
               [this](const SearchResultRow &row) { return referenceOf(row.verse, m_presentation.language); }},
              {"text", [](const SearchResultRow &row) { return row.verse.text().trimmed(); }},
              {"highlightedText", [this](const SearchResultRow &row) { return highlightedText(row.verse); }},
          },
          parent)
{
}

QString SearchResultsModel::highlightedText(const Verse &verse) const
{
    const QString text = verse.text().trimmed();
    // A passage was found by its reference, not by words, so the whole text goes through as a
    // single unmatched piece.
    if (m_presentation.isPassage)
        return richTextOf({{text, false}}, m_highlightColor);
    return richTextOf(formatSearchText(text, m_presentation.mode, m_presentation.query, m_presentation.foldLetters),
                      m_highlightColor);
}

void SearchResultsModel::setHighlightColor(const QColor &colour)
{
    if (!setIfChanged(m_highlightColor, colour))
        return;
    emit highlightColorChanged();
    // The colour is written into the rich text, so text already handed to a view keeps the old one
    // until this role is read again.
    reread({"highlightedText"});
}

void SearchResultsModel::setResults(const QList<Verse> &source, const QList<int> &positions,
                                    const Presentation &presentation)
{
    QList<SearchResultRow> next;
    next.reserve(positions.size());
    // Each position must be a valid index of source. The position also becomes the row's key, so a
    // position listed twice would give two rows the same key.
    for (const int position : positions)
        next.append({source.at(position), position});
    // Set before the rows change: the roles read it when asked, and new rows must not be
    // highlighted with the previous query or language.
    m_presentation = presentation;
    resetRows(std::move(next));
}

QList<Verse> SearchResultsModel::verses() const
{
    QList<Verse> verses;
    verses.reserve(rows().size());
    for (const SearchResultRow &row : rows())
        verses.append(row.verse);
    return verses;
}

QString SearchResultsModel::referenceOf(const Verse &verse, const QString &language)
{
    // Chapter 3, verse 16 with an end of 18 gives "3:16–18" after the book name; without an end it
    // stays "3:16".
    QString reference = localizedBookName(verse.book(), language) + QLatin1Char(' ') + QString::number(verse.chapter())
        + QLatin1Char(':') + QString::number(verse.verse());
    if (verse.verseEnd())
        reference += QChar(0x2013) + QString::number(*verse.verseEnd());
    return reference;
}

QString SearchResultsModel::copyText(int row) const
{
    // A row outside the list, such as one from a card whose results were just replaced, gives an
    // empty string.
    if (row < 0 || row >= rows().size())
        return {};
    const Verse &verse = verseAt(row);
    return verse.text().trimmed() + QLatin1Char('\n') + referenceOf(verse, m_presentation.language);
}
