#pragma once
// The commentary quotations a view lists, with what a card derives from each: the author to show
// ("Unknown author" for a blank one), its initials, the share text, the link to the quoted work and
// the author's portrait cell (-1 without one).

#include "services/CommentaryService.h"
#include "utils/RowListModel.h"

#include <QList>
#include <QUrl>

namespace CommentaryCard {
QString displayAuthor(const QString &author);
// The quote, "— " and the author, the source when not blank, and the reference, one per line.
QString shareText(const CommentaryEntry &entry, const QString &referenceLabel);
} // namespace CommentaryCard

struct CommentaryRow
{
    CommentaryEntry entry;

    QString key() const { return entry.author + QLatin1Char('\n') + entry.source + QLatin1Char('\n') + entry.quote; }
    friend bool operator==(const CommentaryRow &, const CommentaryRow &) = default;
};

// Roles: author (as stored), quote, source, displayAuthor, initials, shareText, sourceLink (the link to
// the quoted work, empty when none), portraitRow (-1 without a portrait), portraitColumn.
class CommentaryListModel : public RowListModel<CommentaryRow>
{
public:
    explicit CommentaryListModel(QObject *parent = nullptr);

    QList<CommentaryEntry> entries() const;
    void setEntries(const QList<CommentaryEntry> &entries, const QString &referenceLabel);

private:
    QString m_referenceLabel;
};
