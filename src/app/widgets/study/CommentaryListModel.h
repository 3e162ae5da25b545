#pragma once
// The commentary quotations a view lists, with what a card derives from each: the author to show
// ("Unknown author" for a blank one), its initials, the share text, the link to the quoted work and
// the author's portrait cell (-1 without one).

#include "services/CommentaryService.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace CommentaryCard {
QString displayAuthor(const QString &author);
// The quote, "— " and the author, the source when not blank, and the reference, one per line.
QString shareText(const CommentaryEntry &entry, const QString &referenceLabel);
} // namespace CommentaryCard

class CommentaryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the commentary views' states")
public:
    enum Role {
        AuthorRole = Qt::UserRole + 1, // "author": as stored
        QuoteRole,                     // "quote"
        SourceRole,                    // "source"
        DisplayAuthorRole,             // "displayAuthor"
        InitialsRole,                  // "initials"
        ShareTextRole,                 // "shareText"
        SourceLinkRole,                // "sourceLink": the link to the quoted work, empty when none
        PortraitRowRole,               // "portraitRow": -1 without a portrait
        PortraitColumnRole,            // "portraitColumn"
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CommentaryEntry> &entries() const { return m_entries; }
    void setEntries(const QList<CommentaryEntry> &entries, const QString &referenceLabel);

private:
    QList<CommentaryEntry> m_entries;
    QString m_referenceLabel;
};
