#pragma once
// Moves the verse notes and their metadata between the preference store and a NoteStore:
// "verseNotes" (JSON object: verse key -> note text) and "verseNoteMetadata" (JSON object: verse key ->
// NoteMetadata). Also the starting fields of the note editor.

#include "models/NoteMetadata.h"
#include "models/Verse.h"
#include "services/UserDataStore.h"
#include "utils/InsertionOrdered.h"

#include <QString>
#include <optional>

class NoteStore;
class StringPool;

// The fields the note editor starts with, and the tags field read back as a list.
struct NoteDraft
{
    bool editing = false; // the verse has a note: saving updates it
    QString title;
    QString text;
    QString folder;
    QString tags; // joined by ", "

    // The tags field split at ",", each trimmed, empty ones and repeats dropped, in typed order.
    QStringList tagList() const;
};

class NoteService
{
public:
    // Loads "verseNotes" into the notes (left as they are when the key is absent or unreadable), then
    // "verseNoteMetadata" (emptied when absent, left as it is when unreadable). Entries that cannot be
    // used are skipped, logged and kept in the store. Never throws.
    static void loadNotes(NoteStore &notes);
    // The first half of loadNotes: the stored values read into the store's forms (anywhere: a large
    // store takes a while), then taken over on the application's thread (NoteStore::take).
    struct Read
    {
        std::optional<UserDataStore::Entries<QString>> notes; // nothing: no notes stored
        UserDataStore::Entries<NoteMetadata> metadata;
    };
    // texts: a pool the verse keys, folders and tags are interned in (see StringPool).
    static Read read(StringPool *texts = nullptr);
    // One entry of each key as read: a note is text (a number or a boolean in its text form).
    static std::optional<QString> noteText(const OJson &value, QString &reason);
    static std::optional<NoteMetadata> noteMetadata(const OJson &value, QString &reason);

    // The editor's starting fields for a verse: the given note text, and the given metadata or, when none
    // is given for an existing note, the metadata the notes hold for it. (The reader opens the editor with
    // the note text only; starting from empty fields would wipe the note's title, folder and tags.)
    static NoteDraft draftFor(const NoteStore &notes, const Verse &verse,
                              const std::optional<QString> &existingText,
                              const std::optional<NoteMetadata> &existingMetadata = std::nullopt);
};
