#pragma once
// The state of the desktop commentary panel (DesktopCommentaryPanel.qml): the quotations of one verse
// with a search over author, quote and source together, author filter chips and the result count.

#include "widgets/common/ChipListModel.h"
#include "widgets/study/CommentaryListModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class DesktopCommentaryPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Maps {"author", "quote", "source"}, as the lookup gave them; a missing text counts as "".
    Q_PROPERTY(QVariantList commentaries READ commentaryList WRITE setCommentaryList NOTIFY changed)
    Q_PROPERTY(QString referenceLabel READ referenceLabel WRITE setReferenceLabel NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString selectedAuthor READ selectedAuthor NOTIFY changed) // "" for all authors
    // The author chips besides "All", sorted: name (the author), selected.
    Q_PROPERTY(CountedListModel *authorChips READ authorChips CONSTANT)
    Q_PROPERTY(QString resultCountText READ resultCountText NOTIFY changed)
    Q_PROPERTY(CountedListModel *shown READ shown CONSTANT)

public:
    explicit DesktopCommentaryPanelState(QObject *parent = nullptr);

    QVariantList commentaryList() const;
    void setCommentaryList(const QVariantList &commentaries);
    void setCommentaries(const QList<CommentaryEntry> &commentaries);
    QString referenceLabel() const { return m_referenceLabel; }
    void setReferenceLabel(const QString &label);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString selectedAuthor() const { return m_selectedAuthor.value_or(QString()); }
    ChipListModel *authorChips() { return &m_authorChips; }
    QString resultCountText() const;
    CommentaryListModel *shown() { return &m_shown; }

    Q_INVOKABLE void selectAuthor(const QString &author);
    Q_INVOKABLE void selectAll();

signals:
    void changed();

private:
    void refresh();

    QList<CommentaryEntry> m_commentaries;
    QString m_referenceLabel;
    QString m_query;
    std::optional<QString> m_selectedAuthor;
    CommentaryListModel m_shown;
    ChipListModel m_authorChips;
};

// Entries from maps {"author", "quote", "source"} (a missing text counts as "").
QList<CommentaryEntry> commentaryEntriesFromMaps(const QVariantList &maps);
