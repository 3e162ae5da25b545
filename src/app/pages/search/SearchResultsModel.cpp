#include "pages/search/SearchResultsModel.h"

#include "utils/BookNameMapping.h"
#include "utils/SearchTextFormat.h"

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Verse &verse = verseAt(index.row());
    switch (role) {
    case BookRole:
        return verse.book();
    case ChapterRole:
        return verse.chapter();
    case VerseRole:
        return verse.verse();
    case VerseEndRole:
        return verse.verseEndOrZero();
    case ReferenceRole:
        return referenceOf(verse, m_presentation.language);
    case TextRole:
        return verse.text().trimmed();
    case HighlightedTextRole: {
        const QString text = verse.text().trimmed();
        if (m_presentation.isPassage)
            return richTextOf({{text, false}}, m_highlightColor);
        return richTextOf(formatSearchText(text, m_presentation.mode, m_presentation.query, m_presentation.foldLetters),
                          m_highlightColor);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{BookRole, "book"},           {ChapterRole, "chapter"}, {VerseRole, "verse"},
            {VerseEndRole, "verseEnd"},   {ReferenceRole, "reference"}, {TextRole, "text"},
            {HighlightedTextRole, "highlightedText"}};
}

void SearchResultsModel::setHighlightColor(const QColor &colour)
{
    if (colour == m_highlightColor)
        return;
    m_highlightColor = colour;
    emit highlightColorChanged();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightedTextRole});
}

void SearchResultsModel::setResults(const QList<Verse> &source, const QList<int> &rows, const Presentation &presentation)
{
    beginResetModel();
    m_source = source;
    m_rows = rows;
    m_presentation = presentation;
    endResetModel();
    emit countChanged();
}

void SearchResultsModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_source.clear();
    endResetModel();
    emit countChanged();
}

QList<Verse> SearchResultsModel::verses() const
{
    QList<Verse> verses;
    verses.reserve(m_rows.size());
    for (const int row : m_rows)
        verses.append(m_source.at(row));
    return verses;
}

QString SearchResultsModel::referenceOf(const Verse &verse, const QString &language)
{
    QString reference = localizedBookName(verse.book(), language) + QLatin1Char(' ') + QString::number(verse.chapter())
        + QLatin1Char(':') + QString::number(verse.verse());
    if (verse.verseEnd())
        reference += QChar(0x2013) + QString::number(*verse.verseEnd());
    return reference;
}

QString SearchResultsModel::copyText(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Verse &verse = verseAt(row);
    return verse.text().trimmed() + QLatin1Char('\n') + referenceOf(verse, m_presentation.language);
}
