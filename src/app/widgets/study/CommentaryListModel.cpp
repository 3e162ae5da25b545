#include "widgets/study/CommentaryListModel.h"

#include "services/CommentaryAuthorService.h"

#include "utils/CommentaryPortraits.h"

namespace CommentaryCard {

QString displayAuthor(const QString &author)
{
    return author.trimmed().isEmpty() ? QStringLiteral("Unknown author") : author;
}

QString shareText(const CommentaryEntry &entry, const QString &referenceLabel)
{
    QStringList lines{entry.quote, QStringLiteral("— ") + displayAuthor(entry.author)};
    if (!entry.source.trimmed().isEmpty())
        lines << entry.source;
    lines << referenceLabel;
    return lines.join(QLatin1Char('\n'));
}

} // namespace CommentaryCard

int CommentaryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CommentaryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CommentaryEntry &entry = m_entries.at(index.row());
    switch (role) {
    case AuthorRole:
        return entry.author;
    case QuoteRole:
        return entry.quote;
    case SourceRole:
        return entry.source;
    case DisplayAuthorRole:
        return CommentaryCard::displayAuthor(entry.author);
    case InitialsRole:
        return CommentaryPortraits::initials(CommentaryCard::displayAuthor(entry.author));
    case ShareTextRole:
        return CommentaryCard::shareText(entry, m_referenceLabel);
    case SourceLinkRole:
        return CommentaryAuthorService::sourceUri(entry.author, entry.source);
    case PortraitRowRole:
    case PortraitColumnRole: {
        const std::optional<CommentaryAuthorPortrait> cell = CommentaryAuthorService::portraitFor(CommentaryCard::displayAuthor(entry.author));
        if (!cell)
            return -1;
        return role == PortraitRowRole ? cell->row : cell->column;
    }
    }
    return {};
}

QHash<int, QByteArray> CommentaryListModel::roleNames() const
{
    return {{AuthorRole, "author"},
            {QuoteRole, "quote"},
            {SourceRole, "source"},
            {DisplayAuthorRole, "displayAuthor"},
            {InitialsRole, "initials"},
            {ShareTextRole, "shareText"},
            {SourceLinkRole, "sourceLink"},
            {PortraitRowRole, "portraitRow"},
            {PortraitColumnRole, "portraitColumn"}};
}

void CommentaryListModel::setEntries(const QList<CommentaryEntry> &entries, const QString &referenceLabel)
{
    beginResetModel();
    m_entries = entries;
    m_referenceLabel = referenceLabel;
    endResetModel();
}
