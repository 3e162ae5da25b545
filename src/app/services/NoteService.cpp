#include "services/NoteService.h"

#include "platform/PreferenceStore.h"
#include "providers/MainProvider.h"
#include "services/BookmarkManager.h"
#include "services/UserDataStore.h"

namespace {
const QString storedNotesKey = QStringLiteral("verseNotes");
const QString storedMetadataKey = QStringLiteral("verseNoteMetadata");
} // namespace

void NoteService::loadNotes(MainProvider &provider)
{
    UserDataStore &store = provider.userDataStore();
    if (PreferenceStore::instance().contains(storedNotesKey)) {
        if (const std::optional<OJson> notes = store.readObject(storedNotesKey))
            provider.loadVerseNotes(*notes);
    }
    if (const std::optional<OJson> metadata = store.readObject(storedMetadataKey))
        provider.loadNoteMetadata(*metadata);
}

bool NoteService::saveMetadata(const OrderedMap<NoteMetadata> &metadata, UserDataStore &store)
{
    OJson entries = OJson::object();
    for (const QString &key : metadata.keys())
        entries[Json::toStd(key)] = metadata.find(key)->toJson();
    return store.writeObject(storedMetadataKey, std::move(entries));
}

NoteDraft NoteService::draftFor(const MainProvider &provider, const Verse &verse,
                                const std::optional<QString> &existingText,
                                const std::optional<NoteMetadata> &existingMetadata)
{
    NoteDraft draft;
    draft.editing = existingText.has_value();
    draft.text = existingText.value_or(QString());
    std::optional<NoteMetadata> metadata = existingMetadata;
    if (!metadata && draft.editing) {
        if (const NoteMetadata *stored = provider.noteMetadata().find(BookmarkManager::verseKey(verse)))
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
    return MainProvider::cleanNoteTags(tags.split(QLatin1Char(',')));
}
