/*
 * Turns commentary entries into rows for the cards and derives the display texts, share text,
 * source link and portrait cell when a role is read. Rows hold only the entry; the verse's
 * reference label is kept once in the model and joins in when the share text is built.
 * setEntries() therefore has to treat a new label separately from new rows.
 */
#include "widgets/study/CommentaryListModel.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "services/CommentaryAuthorService.h"

#include "utils/CommentaryPortraits.h"

namespace CommentaryCard {

// Trimming serves only the test for blankness; a real name is returned with its spaces unchanged.
QString displayAuthor(const QString &author)
{
    return author.trimmed().isEmpty() ? AppMessages::instance().text(QStringLiteral("commentary_unknown_author")) : author;
}

// Gives one item per line: the quote, the author after a dash, the source and the reference. A
// blank source is left out, so the text then has three lines instead of four.
QString shareText(const CommentaryEntry &entry, const QString &referenceLabel)
{
    QStringList lines{entry.quote, QStringLiteral("— ") + displayAuthor(entry.author)};
    if (!entry.source.trimmed().isEmpty())
        lines << entry.source;
    lines << referenceLabel;
    return lines.join(QLatin1Char('\n'));
}

} // namespace CommentaryCard

namespace {
// Looks up by the displayed name, so the portrait, the initials and the visible name all start
// from the same text.
std::optional<CommentaryAuthorPortrait> portraitOf(const CommentaryRow &row)
{
    return CommentaryAuthorService::portraitFor(CommentaryCard::displayAuthor(row.entry.author));
}
} // namespace

CommentaryListModel::CommentaryListModel(QObject *parent)
    : RowListModel(
          {
              {"author", [](const CommentaryRow &row) { return row.entry.author; }},
              {"quote", [](const CommentaryRow &row) { return row.entry.quote; }},
              {"source", [](const CommentaryRow &row) { return row.entry.source; }},
              {"displayAuthor", [](const CommentaryRow &row) { return CommentaryCard::displayAuthor(row.entry.author); }},
              {"initials",
               [](const CommentaryRow &row) {
                   return CommentaryPortraits::initials(CommentaryCard::displayAuthor(row.entry.author));
               }},
              {"shareText",
               [this](const CommentaryRow &row) { return CommentaryCard::shareText(row.entry, m_referenceLabel); }},
              {"sourceLink",
               [](const CommentaryRow &row) {
                   return CommentaryAuthorService::sourceUri(row.entry.author, row.entry.source);
               }},
              {"portraitRow",
               [](const CommentaryRow &row) {
                   const auto cell = portraitOf(row);
                   // -1 stands for no portrait, in the row and the column alike.
                   return cell ? cell->row : -1;
               }},
              {"portraitColumn",
               [](const CommentaryRow &row) {
                   const auto cell = portraitOf(row);
                   return cell ? cell->column : -1;
               }},
          },
          parent)
{
}

QList<CommentaryEntry> CommentaryListModel::entries() const
{
    QList<CommentaryEntry> entries;
    entries.reserve(rows().size());
    for (const CommentaryRow &row : rows())
        entries.append(row.entry);
    return entries;
}

void CommentaryListModel::setEntries(const QList<CommentaryEntry> &entries, const QString &referenceLabel)
{
    QList<CommentaryRow> next;
    next.reserve(entries.size());
    for (const CommentaryEntry &entry : entries)
        next.append({entry});
    // A new label changes the share text of rows whose entries are equal to the old ones, which a
    // comparison of rows could not reveal, so that role is reread explicitly.
    if (setIfChanged(m_referenceLabel, referenceLabel))
        reread({"shareText"});
    setRows(std::move(next));
}
