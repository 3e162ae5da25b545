#pragma once
// The verses of the search page's last applied search, one row per result card, in the order of the
// version's verses. The highlighted text of a row is made when the view asks for it (only for the
// cards that are built).

#include "models/Verse.h"
#include "utils/AmharicFuzzySearch.h"
#include "utils/RowListModel.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

// One result: the verse and its position in the searched list.
struct SearchResultRow
{
    Verse verse;
    int position = -1;

    QString key() const { return QString::number(position); }
    friend bool operator==(const SearchResultRow &, const SearchResultRow &) = default;
};

// Roles: book (as the version spells it), chapter, verse, verseEnd (0 for a single verse), reference
// ("ዮሐንስ 3:16", "John 3:16–18": localized book, en dash), text (trimmed), highlightedText (rich text: the
// trimmed text escaped, matches bold; plain for a passage).
class SearchResultsModel : public RowListModel<SearchResultRow>
{
    Q_OBJECT
    QML_ANONYMOUS
    // The colour of matched words in highlightedText (the theme's primary colour).
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)

public:
    // How the rows are presented: the query and mode they were found with.
    struct Presentation
    {
        QString query;
        SearchMatchMode mode = SearchMatchMode::phrase;
        bool foldLetters = false;
        bool isPassage = false;
        QString language = QStringLiteral("en");
    };

    explicit SearchResultsModel(QObject *parent = nullptr);

    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &colour);

    // Replaces every row (a new search): the verses at those positions of the list.
    void setResults(const QList<Verse> &source, const QList<int> &positions, const Presentation &presentation);
    void clear() { resetRows({}); }
    const Verse &verseAt(int row) const { return rows().at(row).verse; }
    QList<Verse> verses() const;

    // "<text trimmed>\n<reference>": what the card's copy button puts on the clipboard.
    QString copyText(int row) const;
    static QString referenceOf(const Verse &verse, const QString &language);

signals:
    void highlightColorChanged();

private:
    QString highlightedText(const Verse &verse) const;

    Presentation m_presentation;
    QColor m_highlightColor{Qt::black};
};
