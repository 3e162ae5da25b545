/*
 * Reads the stored notes and their metadata, and prepares the draft a note is edited in. The two
 * records are read in parallel into one Read, which the store then takes over; per-value
 * converters turn JSON into text or metadata and give a reason when they cannot. A draft holds its
 * tags as one comma-separated line, which is split again when the tags are wanted.
 */
#include "services/NoteService.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/PreferenceStore.h"
#include "platform/StringPool.h"
#include "services/BookmarkManager.h"
#include "services/NoteStore.h"
#include "services/UserDataStore.h"

void NoteService::loadNotes(NoteStore &notes)
{
    Read stored = read();
    notes.take(std::move(stored.notes), std::move(stored.metadata));
}

NoteService::Read NoteService::read(StringPool *texts)
{
    Read read;
    // The metadata beside the texts, on another of the pool's threads (a job not yet started when the
    // texts are done is run here). Folders and tags repeat from note to note: one copy of each.
    QFuture<void> metadata = BackgroundWorker::start([&read, texts] {
        const auto readMetadata = [texts](const OJson &value, QString &reason) {
            std::optional<NoteMetadata> metadata = noteMetadata(value, reason);
            if (metadata) {
                internInto(texts, metadata->folder);
                internInto(texts, metadata->tags);
            }
            return metadata;
        };
        read.metadata = UserDataStore::readRecord<NoteMetadata>(NoteStore::metadataKey(), readMetadata, texts);
    });
    if (PreferenceStore::instance().contains(NoteStore::notesKey()))
        read.notes = UserDataStore::readRecord<QString>(NoteStore::notesKey(), noteText, texts);
    // The job writes into the local read by reference, so it must finish before the return. Until
    // then each side fills only its own field, which is why no lock is needed.
    metadata.waitForFinished();
    return read;
}

std::optional<QString> NoteService::noteText(const OJson &value, QString &reason)
{
    // Null is a primitive too and has to be excluded by name; numbers and booleans are accepted,
    // objects and arrays are not.
    if (value.is_primitive() && !value.is_null())
        return Json::textOf(value);
    reason = QStringLiteral("not text");
    return std::nullopt;
}

std::optional<NoteMetadata> NoteService::noteMetadata(const OJson &value, QString &reason)
{
    try {
        return NoteMetadata::fromJson(value);
    } catch (const AppError &e) {
        reason = e.message();
        return std::nullopt;
    }
}

NoteDraft NoteService::draftFor(const NoteStore &notes, const Verse &verse,
                                const std::optional<QString> &existingText,
                                const std::optional<NoteMetadata> &existingMetadata)
{
    NoteDraft draft;
    draft.editing = existingText.has_value();
    draft.text = existingText.value_or(QString());
    std::optional<NoteMetadata> metadata = existingMetadata;
    // Stored metadata is consulted only for an existing note whose caller passed none, so a new
    // note does not pick up a title or folder from the store.
    if (!metadata && draft.editing) {
        if (const NoteMetadata *stored = notes.metadata().find(BookmarkManager::verseKey(verse)))
            metadata = *stored;
    }
    if (metadata) {
        draft.title = metadata->title;
        draft.folder = metadata->folder;
        draft.tags = metadata->tags.join(QStringLiteral(", "));
    }
    return draft;
}

QStringList NoteDraft::tagList() const
{
    // The draft's "a, b" splits into "a" and " b"; the pieces go to cleanTags with their spaces,
    // and empty ones are passed on as well.
    return NoteStore::cleanTags(tags.split(QLatin1Char(',')));
}
