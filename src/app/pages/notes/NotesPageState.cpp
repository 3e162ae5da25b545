/*
 * Builds the rows and chips of the notes page from a NoteStore. Changes to the store, query, sort
 * or filters lead to refresh, which rebuilds the chips, runs filteredNotes and keeps the result in
 * m_visible. Sharing and exporting read m_visible, so they work on the notes as last listed, while
 * deletion goes straight to the store. The static functions at the end hold the rules for
 * filtering, ordering, labels and shared text, and depend on no state of the page.
 */
#include "pages/notes/NotesPageState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "widgets/common/MessageHost.h"
#include "services/StreakService.h"
#include "utils/FollowedSource.h"

#include <QLocale>
#include <algorithm>

namespace {
QString updatedLabelOf(const QDateTime &updatedAt)
{
    // A fixed locale keeps the month names English whatever the system language is; being static,
    // it is built once.
    static const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
    return unitedStates.toString(updatedAt.date(), QStringLiteral("MMM d, yyyy"));
}

// Takes its list by value, so the caller's own list keeps its order.
QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// ---- the list model ----

NoteListModel::NoteListModel(QObject *parent)
    : RowListModel(
          {
              {"noteKey", &NoteRow::noteKey},
              {"title", &NoteRow::title},
              {"reference", &NoteRow::reference},
              {"text", &NoteRow::text},
              {"hasMetadata", &NoteRow::hasMetadata},
              {"folder", &NoteRow::folder},
              {"tags", &NoteRow::tags},
              {"updatedLabel", &NoteRow::updatedLabel},
              {"canEdit", &NoteRow::canEdit},
          },
          parent)
{
}

NotesPageState::NotesPageState(QObject *parent)
    : QObject(parent), m_notes(new NoteListModel(this)), m_chips(new ChipListModel(this))
{
    StreakService::checkAndUpdateStreak(); // a failure is logged, not shown
}

void NotesPageState::setNoteStore(NoteStore *store)
{
    // followSource also ties notesChanged to refresh, which is how additions, edits and removals
    // reach the list. Nothing is rebuilt when it returns false.
    if (!followSource(m_store, store, this, &NoteStore::notesChanged, &NotesPageState::refresh))
        return;
    emit noteStoreChanged();
    refresh();
}

void NotesPageState::setQuery(const QString &query)
{
    if (!setIfChanged(m_query, query))
        return;
    // Sent before refresh, so a handler already sees the new query but still the old rows. The
    // other filter and sort changes keep the same order.
    emit filterChanged();
    refresh();
}

void NotesPageState::setSort(Sort sort)
{
    if (!setIfChanged(m_sort, sort))
        return;
    emit filterChanged();
    refresh();
}

QStringList NotesPageState::sortLabels()
{
    QStringList labels;
    // The positions must match the values of Sort: index 0 is Updated and index 3 is Title. A new
    // sort order needs its key at the same place.
    for (const char *key : {"notes_sort_edited", "notes_sort_created", "notes_sort_reference", "notes_sort_title"})
        labels.append(AppMessages::instance().text(QString::fromLatin1(key)));
    return labels;
}

void NotesPageState::toggleFolder(const QString &folder)
{
    // With "Prayer" set, toggling "Prayer" empties the filter, while toggling "Faith" replaces it.
    m_folderFilter = m_folderFilter == folder ? QString() : folder;
    m_tagFilter.clear();
    emit filterChanged();
    refresh();
}

void NotesPageState::toggleTag(const QString &tag)
{
    m_tagFilter = m_tagFilter == tag ? QString() : tag;
    m_folderFilter.clear();
    emit filterChanged();
    refresh();
}

void NotesPageState::clearFilters()
{
    // Avoids a needless rebuild when no chip is set. The search query is not a filter in this
    // sense and stays as it is.
    if (!hasFilter())
        return;
    m_folderFilter.clear();
    m_tagFilter.clear();
    emit filterChanged();
    refresh();
}

void NotesPageState::refresh()
{
    if (!m_store) {
        m_visible.clear();
        m_notes->setRows({});
        m_chips->setRows({});
        return;
    }

    QList<Chip> chips;
    // Chips come from the whole store rather than the filtered notes, so the other folders and
    // tags can still be chosen while one filter is active.
    for (const QString &folder : sorted(m_store->folders()))
        chips.append({folder, QStringLiteral("folder"), folder == m_folderFilter});
    for (const QString &tag : sorted(m_store->tags()))
        chips.append({tag, QStringLiteral("tag"), tag == m_tagFilter});
    m_chips->setRows(std::move(chips));

    // Must be updated together with the rows, because itemFor and exportVisible read this list and
    // not the model.
    m_visible = filteredNotes(m_store->notes(), m_store->metadata(),
                              {m_query, m_folderFilter, m_tagFilter, m_sort});
    QList<NoteRow> rows;
    rows.reserve(m_visible.size());
    for (const NoteItem &item : std::as_const(m_visible)) {
        NoteRow row;
        row.noteKey = item.key;
        row.title = titleOf(item);
        row.reference = labelOf(item);
        row.text = item.text;
        // The note editor can only start on a key that parses as a reference, so other notes are
        // listed without editing.
        row.canEdit = item.reference.has_value();
        // Without metadata the label stays empty; dateOf would give a date at the epoch here,
        // which is meant for sorting only.
        if (item.metadata) {
            row.hasMetadata = true;
            row.folder = item.metadata->folder;
            row.tags = item.metadata->tags;
            row.updatedLabel = updatedLabelOf(item.metadata->updatedAt);
        }
        rows.append(std::move(row));
    }
    m_notes->setRows(std::move(rows));
    // Looks at the whole store, so a search without matches does not count as having no notes. The
    // signal is sent only when the answer flips.
    if (m_hasNotes != !m_store->notes().isEmpty()) {
        m_hasNotes = !m_hasNotes;
        emit listChanged();
    }
}

// Searches the visible notes only, so a note hidden by a filter is not found and shareNote then
// does nothing. The returned item is a copy and does not depend on m_visible afterwards.
std::optional<NoteItem> NotesPageState::itemFor(const QString &noteKey) const
{
    for (const NoteItem &item : m_visible)
        if (item.key == noteKey)
            return item;
    return std::nullopt;
}

void NotesPageState::shareNote(const QString &noteKey)
{
    if (const std::optional<NoteItem> item = itemFor(noteKey))
        share({*item});
}

void NotesPageState::exportVisible()
{
    share(m_visible);
}

void NotesPageState::share(const QList<NoteItem> &items)
{
    // An export with nothing visible ends here, without calling the share service.
    if (!items.isEmpty())
        ShareService::instance().shareText(shareTextOf(items), shareSubjectOf(items));
}

// A message that names the note's verse (or its key, when it names none).
static QString aboutNote(const QString &messageKey, const QString &noteKey)
{
    const std::optional<NoteReference> reference = NoteReference::tryParse(noteKey);
    return AppMessages::instance().text(messageKey, {{QStringLiteral("reference"), reference ? reference->label() : noteKey}});
}

QString NotesPageState::deleteQuestion(const QString &noteKey) const
{
    return aboutNote(QStringLiteral("notes_delete_question"), noteKey);
}

QString NotesPageState::notDeletedMessage(const QString &noteKey)
{
    return aboutNote(QStringLiteral("note_not_deleted"), noteKey);
}

// A removal that could not be written is told every time, so the reader knows the next try failed too.
void NotesPageState::deleteNote(const QString &noteKey)
{
    // No row is removed here; the list follows when the store emits notesChanged.
    if (m_store && !m_store->remove(noteKey))
        AppFeedback::error(notDeletedMessage(noteKey));
}

// ---- the list's rules ----

QList<NoteItem> NotesPageState::filteredNotes(const OrderedMap<QString> &notes, const OrderedMap<NoteMetadata> &metadata,
                                              const Filter &filter)
{
    // " Grace " becomes "grace" and is compared with lowercased fields, so case and outer spaces
    // do not matter. A blank query lets every note through.
    const QString q = filter.query.trimmed().toLower();
    QList<NoteItem> items;
    for (const QString &key : notes.keys()) {
        NoteItem item{key, *notes.find(key), std::nullopt, NoteReference::tryParse(key)};
        if (const NoteMetadata *stored = metadata.find(key))
            item.metadata = *stored;
        // A note without metadata belongs to no folder and has no tags, so it drops out as soon as
        // either filter is set. Both filters compare exactly, including case, unlike the query.
        if (!filter.folder.isEmpty() && (!item.metadata || item.metadata->folder != filter.folder))
            continue;
        if (!filter.tag.isEmpty() && (!item.metadata || !item.metadata->tags.contains(filter.tag)))
            continue;
        if (!q.isEmpty()) {
            // Each field and each tag is searched on its own, so a query cannot match across the
            // end of one and the start of the next.
            QStringList fields{item.text, labelOf(item)};
            if (item.metadata)
                fields << item.metadata->title << item.metadata->folder << item.metadata->tags;
            if (std::none_of(fields.cbegin(), fields.cend(), [&q](const QString &field) { return field.toLower().contains(q); }))
                continue;
        }
        items.append(std::move(item));
    }

    switch (filter.sort) {
    case Sort::Updated:
        // Newest first. The sort is stable, so notes with equal dates keep the order of
        // notes.keys(); those without metadata share the epoch date and therefore come after any
        // later date.
        std::stable_sort(items.begin(), items.end(), [](const NoteItem &a, const NoteItem &b) { return dateOf(a) > dateOf(b); });
        break;
    case Sort::Created:
        std::stable_sort(items.begin(), items.end(),
                         [](const NoteItem &a, const NoteItem &b) { return createdOf(a) > createdOf(b); });
        break;
    case Sort::Scripture:
        std::stable_sort(items.begin(), items.end(), [](const NoteItem &a, const NoteItem &b) { return labelOf(a) < labelOf(b); });
        break;
    case Sort::Title:
        // Compares the displayed titles without regard to case, so a note with a blank title is
        // placed by its reference label.
        std::stable_sort(items.begin(), items.end(),
                         [](const NoteItem &a, const NoteItem &b) { return titleOf(a).toLower() < titleOf(b).toLower(); });
        break;
    }
    return items;
}

QString NotesPageState::labelOf(const NoteItem &item)
{
    return item.reference ? item.reference->label() : item.key;
}

QString NotesPageState::titleOf(const NoteItem &item)
{
    if (item.metadata && !item.metadata->title.trimmed().isEmpty())
        return item.metadata->title.trimmed();
    if (item.reference)
        return item.reference->label();
    return AppMessages::instance().text(QStringLiteral("notes_untitled"));
}

QDateTime NotesPageState::createdOf(const NoteItem &item)
{
    return item.metadata ? item.metadata->createdAt : QDateTime::fromMSecsSinceEpoch(0);
}

QDateTime NotesPageState::dateOf(const NoteItem &item)
{
    return item.metadata ? item.metadata->updatedAt : QDateTime::fromMSecsSinceEpoch(0);
}

QString NotesPageState::shareText(const NoteItem &item)
{
    QString text;
    // Title "Hope", reference "Genesis 1:2", text "Light" and tags "a" and "b" give the lines
    // Hope, Genesis 1:2 and Light, then an empty line and "#a #b".
    if (item.metadata && !item.metadata->title.trimmed().isEmpty())
        text += item.metadata->title.trimmed() + QLatin1Char('\n');
    text += labelOf(item) + QLatin1Char('\n') + item.text;
    if (item.metadata && !item.metadata->tags.isEmpty()) {
        QStringList hashed;
        for (const QString &tag : item.metadata->tags)
            hashed.append(QLatin1Char('#') + tag);
        text += QStringLiteral("\n\n") + hashed.join(QLatin1Char(' '));
    }
    // Without tags the note text comes last, so this also drops its trailing blank lines.
    return text.trimmed();
}

QString NotesPageState::shareTextOf(const QList<NoteItem> &items)
{
    QStringList texts;
    for (const NoteItem &item : items)
        texts.append(shareText(item));
    // The rule stands only between notes; a single shared note has none.
    return texts.join(QStringLiteral("\n\n---\n\n"));
}

QString NotesPageState::shareSubjectOf(const QList<NoteItem> &items)
{
    return items.size() == 1 ? titleOf(items.constFirst()) : AppMessages::instance().text(QStringLiteral("notes_share_subject"));
}
