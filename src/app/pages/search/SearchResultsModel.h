#pragma once
// The verses of the search page's last applied search, one row per result card, in the order of the
// version's verses. The highlighted text of a row is made when the view asks for it (only for the
// cards that are built).

#include "models/Verse.h"
#include "utils/AmharicFuzzySearch.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the search page's state")
    // The colour of matched words in highlightedText (the theme's primary colour).
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        BookRole = Qt::UserRole + 1, // as the version spells it
        ChapterRole,
        VerseRole,
        VerseEndRole,      // 0 for a single verse
        ReferenceRole,     // "ዮሐንስ 3:16", "John 3:16–18" (localized book, en dash)
        TextRole,          // the verse text, trimmed
        HighlightedTextRole, // rich text: the trimmed text escaped, matches bold (plain for a passage)
    };
    Q_ENUM(Role)

    // How the rows are presented: the query and mode they were found with.
    struct Presentation
    {
        QString query;
        SearchMatchMode mode = SearchMatchMode::phrase;
        bool foldLetters = false;
        bool isPassage = false;
        QString language = QStringLiteral("en");
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &colour);

    // Replaces every row: the verses at those positions of the list.
    void setResults(const QList<Verse> &source, const QList<int> &rows, const Presentation &presentation);
    void clear();
    const Verse &verseAt(int row) const { return m_source.at(m_rows.at(row)); }
    QList<Verse> verses() const;

    // "<text trimmed>\n<reference>": what the card's copy button puts on the clipboard.
    QString copyText(int row) const;
    static QString referenceOf(const Verse &verse, const QString &language);

signals:
    void highlightColorChanged();
    void countChanged();

private:
    QList<Verse> m_source;
    QList<int> m_rows;
    Presentation m_presentation;
    QColor m_highlightColor{Qt::black};
};
