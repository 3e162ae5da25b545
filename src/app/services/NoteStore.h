#pragma once
// The verse notes and their metadata as held while the application runs, written to the user's records
// at once: "verseNotes" (verse key -> note text) and "verseNoteMetadata" (verse key -> NoteMetadata),
// member by member. The reading state owns one and announces its changes; NoteService fills it from
// the store and reads it for the note editor.

#include "models/NoteMetadata.h"
#include "platform/Json.h"
#include "services/UserDataStore.h"
#include "utils/InsertionOrdered.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class NoteStore
{
public:
    static QString notesKey() { return QStringLiteral("verseNotes"); }
    static QString metadataKey() { return QStringLiteral("verseNoteMetadata"); }

    explicit NoteStore(UserDataStore &records) : m_records(records) {}

    const OrderedMap<QString> &notes() const { return m_notes; }
    const OrderedMap<NoteMetadata> &metadata() const { return m_metadata; }

    // Stores a note with its metadata (title and folder trimmed, tags cleaned), replacing any note under
    // the key. True when it was written to the records (not while they are read anew).
    bool set(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
             const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt);
    // Removes the key's note and metadata, also what was kept of them as stored unread. True when the
    // removal was written to the records.
    bool remove(const QString &key);

    // Tags of all metadata that are not blank, as stored; folders trimmed, without the empty one.
    QStringList tags() const;
    QStringList folders() const;

    // Replace the notes (values in their text form) and the metadata with the entries of a JSON object;
    // entries that cannot be used are skipped, logged and kept in the records.
    void loadNotes(const OJson &entries);
    void loadMetadata(const OJson &entries);
    // Takes over the entries read anywhere (NoteService::read): the notes when any were stored (left as
    // they are when unreadable), and the metadata (emptied when absent, left as it is when unreadable).
    void take(std::optional<UserDataStore::Entries<QString>> notes, UserDataStore::Entries<NoteMetadata> metadata);
    // Replace them with entries already read; what is replaced is freed on a worker.
    void replaceNotes(OrderedMap<QString> notes);
    void replaceMetadata(OrderedMap<NoteMetadata> metadata);

    // Trimmed, without empty ones and repeats, in order.
    static QStringList cleanTags(const QStringList &tags);

private:
    bool save(const QString &key);

    UserDataStore &m_records;
    OrderedMap<QString> m_notes;
    OrderedMap<NoteMetadata> m_metadata;
};
