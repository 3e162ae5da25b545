/*
 * Holds the fields of the note editor from the moment it is started on a verse until they are
 * saved. startForKey goes through startForVerse, and that and startForNote both end in start,
 * which overwrites every field. save rebuilds the store key from the verse that start kept, so one
 * of the start methods has to run first. Changes to the fields, errors and folder chips are
 * announced through the single signal changed.
 */
#include "pages/notes/NoteDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "services/BookmarkManager.h"
#include "services/NoteService.h"
#include "utils/FollowedSource.h"
#include "utils/NoteReference.h"
#include "utils/ReferenceLabel.h"

#include <algorithm>

NoteDialogState::NoteDialogState(QObject *parent) : QObject(parent), m_folders(this) {}

void NoteDialogState::setNoteStore(NoteStore *store)
{
    // followSource also connects notesChanged to refreshFolders, so later changes in the store
    // reach the chips without passing through here.
    if (!followSource(m_store, store, this, &NoteStore::notesChanged, &NoteDialogState::refreshFolders))
        return;
    refreshFolders();
}

// Touches only the chips, so a store change while the editor is open leaves the typed fields
// alone.
void NoteDialogState::refreshFolders()
{
    QStringList names = m_store ? m_store->folders() : QStringList();
    // QString's operator< compares character codes, so "Zeal" comes before "apple".
    std::sort(names.begin(), names.end());
    QList<Chip> chips;
    for (const QString &name : std::as_const(names))
        chips.append({name, QStringLiteral("folder")});
    m_folders.setRows(std::move(chips));
    emit changed();
}

void NoteDialogState::start(const Verse &verse, const std::optional<QString> &existingText,
                            const std::optional<NoteMetadata> &existingMetadata)
{
    m_verse = verse;
    NoteDraft draft;
    if (m_store) {
        draft = NoteService::draftFor(*m_store, verse, existingText, existingMetadata);
    } else {
        // Without a store only the given text can be used; the other fields keep what a new
        // NoteDraft holds.
        draft.editing = existingText.has_value();
        draft.text = existingText.value_or(QString());
    }
    m_editing = draft.editing;
    m_title = draft.title;
    m_text = draft.text;
    m_folder = draft.folder;
    m_tags = draft.tags;
    // The object can be started again for another note, so errors from the previous one must not
    // show.
    m_noteError.clear();
    m_saveError.clear();
    emit changed();
}

void NoteDialogState::startForVerse(const QString &book, int chapter, int verse, int verseEnd)
{
    // Verse 2 with verseEnd 4 is a range; a verseEnd of 0 or less means no end at all.
    const Verse target(book, chapter, verse, QString(), verseEnd > 0 ? std::optional<int>(verseEnd) : std::nullopt);
    std::optional<QString> existing;
    if (m_store) {
        if (const QString *text = m_store->notes().find(BookmarkManager::verseKey(target)))
            existing = *text;
    }
    // An absent note stays nullopt, which start can tell apart from a stored but empty text.
    start(target, existing);
}

bool NoteDialogState::startForKey(const QString &verseKey)
{
    const std::optional<NoteReference> reference = NoteReference::tryParse(verseKey);
    if (!reference)
        return false;
    startForVerse(reference->book, reference->chapter, reference->verse, reference->verseEnd.value_or(0));
    return true;
}

bool NoteDialogState::startForNote(const QString &noteKey)
{
    const std::optional<NoteReference> reference = NoteReference::tryParse(noteKey);
    // Unlike startForKey, this needs the store, since the text and metadata are read from it.
    if (!reference || !m_store)
        return false;
    std::optional<NoteMetadata> metadata;
    if (const NoteMetadata *stored = m_store->metadata().find(noteKey))
        metadata = *stored;
    start(reference->toVerse(), m_store->notes().value(noteKey), metadata);
    return true;
}

QString NoteDialogState::heading() const
{
    return AppMessages::instance().text(m_editing ? QStringLiteral("note_heading_edit") : QStringLiteral("note_heading_add"));
}

QString NoteDialogState::reference() const
{
    return ReferenceLabel::of(m_verse);
}

void NoteDialogState::setTitle(const QString &title)
{
    if (setIfChanged(m_title, title))
        emit changed();
}

void NoteDialogState::setText(const QString &text)
{
    if (setIfChanged(m_text, text))
        emit changed();
}

void NoteDialogState::setFolder(const QString &folder)
{
    if (setIfChanged(m_folder, folder))
        emit changed();
}

void NoteDialogState::setTags(const QString &tags)
{
    if (setIfChanged(m_tags, tags))
        emit changed();
}

bool NoteDialogState::save()
{
    m_saveError.clear();
    // Only spaces or line breaks count as blank; a filled field clears the message of the previous
    // try.
    m_noteError = m_text.trimmed().isEmpty() ? emptyNoteMessage() : QString();
    if (!m_noteError.isEmpty() || !m_store) {
        emit changed();
        return false;
    }
    const QString key = BookmarkManager::verseKey(m_verse);
    // This temporary draft exists only to let tagList turn the typed tags field into a list.
    const QStringList tags = NoteDraft{.tags = m_tags}.tagList();
    const QString text = m_text.trimmed();
    // A note deleted meanwhile is added again: updating it would drop what was typed.
    const bool stored = m_editing && m_store->notes().contains(key) ? m_store->update(key, text, m_folder, tags, m_title)
                                                                     : m_store->add(key, text, m_folder, tags, m_title);
    if (!stored)
        m_saveError = notSavedMessage();
    emit changed();
    return stored;
}
