/*
 * Filters one verse's quotations by a search term and an author and lists the result. The setters
 * store their input and call refresh(), which rebuilds both the shown rows and the author chips
 * from the full list and then emits changed(). The full list itself is left as given, so clearing
 * the filters brings everything back.
 */
#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "widgets/study/DesktopCommentaryPanelState.h"

#include <algorithm>

QList<CommentaryEntry> commentaryEntriesFromMaps(const QVariantList &maps)
{
    QList<CommentaryEntry> entries;
    for (const QVariant &item : maps) {
        const QVariantMap map = item.toMap();
        entries.append({map.value(QStringLiteral("author")).toString(), map.value(QStringLiteral("quote")).toString(),
                        map.value(QStringLiteral("source")).toString()});
    }
    return entries;
}

DesktopCommentaryPanelState::DesktopCommentaryPanelState(QObject *parent)
    : QObject(parent), m_shown(this), m_authorChips(this)
{
}

QVariantList DesktopCommentaryPanelState::commentaryList() const
{
    QVariantList list;
    for (const CommentaryEntry &entry : m_commentaries)
        list << entry.toVariantMap();
    return list;
}

void DesktopCommentaryPanelState::setCommentaryList(const QVariantList &commentaries)
{
    setCommentaries(commentaryEntriesFromMaps(commentaries));
}

void DesktopCommentaryPanelState::setCommentaries(const QList<CommentaryEntry> &commentaries)
{
    m_commentaries = commentaries;
    refresh();
}

void DesktopCommentaryPanelState::setReferenceLabel(const QString &label)
{
    m_referenceLabel = label;
    refresh();
}

void DesktopCommentaryPanelState::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        refresh();
}

QString DesktopCommentaryPanelState::resultCountText() const
{
    return AppMessages::instance().countText(QStringLiteral("commentary_results"), m_shown.rowCount());
}

void DesktopCommentaryPanelState::selectAuthor(const QString &author)
{
    m_selectedAuthor = author;
    refresh();
}

void DesktopCommentaryPanelState::selectAll()
{
    m_selectedAuthor.reset();
    refresh();
}

void DesktopCommentaryPanelState::refresh()
{
    const QString term = m_query.trimmed().toLower();
    QList<CommentaryEntry> shown;
    for (const CommentaryEntry &entry : m_commentaries) {
        // The chips carry trimmed names, so the stored author is trimmed before comparing.
        if (m_selectedAuthor && entry.author.trimmed() != *m_selectedAuthor)
            continue;
        // The fields are joined by blanks before searching, so a term may run from the end of the
        // author into the start of the quote.
        if (!term.isEmpty() && !(entry.author + QLatin1Char(' ') + entry.quote + QLatin1Char(' ') + entry.source).toLower().contains(term))
            continue;
        shown << entry;
    }
    m_shown.setEntries(shown, m_referenceLabel);

    // Chips come from the full list, not the filtered one; otherwise choosing one author would
    // remove the chips of the others. Blank authors get no chip.
    QStringList authors;
    for (const CommentaryEntry &entry : std::as_const(m_commentaries)) {
        const QString author = entry.author.trimmed();
        if (!author.isEmpty() && !authors.contains(author))
            authors << author;
    }
    std::sort(authors.begin(), authors.end());
    QList<Chip> chips;
    // Without a selection the optional equals no name, so no chip is selected.
    for (const QString &author : std::as_const(authors))
        chips.append({author, QStringLiteral("author"), m_selectedAuthor == author});
    m_authorChips.setRows(std::move(chips));
    emit changed();
}
