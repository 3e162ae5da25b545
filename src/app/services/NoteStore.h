#pragma once
// The verse notes and their metadata as held while the application runs, written to the user's records
// at once: "verseNotes" (verse key -> note text) and "verseNoteMetadata" (verse key -> NoteMetadata),
// member by member. Every change of them ends with notesChanged(). NoteService fills it from the store
// and reads it for the note editor.
//
// A change is handed to the store's writer and not waited for: a large write under way (a sync, a
// restore) never holds up the window. A write that then fails keeps the change pending in the store
// (written with a later one) and is told with notWritten, once for each change.

#include "models/NoteMetadata.h"
#include "platform/Json.h"
#include "platform/ProvidedInstance.h"
#include "platform/UnwrittenChanges.h"
#include "services/UserDataStore.h"
#include "utils/InsertionOrdered.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class QJSEngine;
class QQmlEngine;

class NoteStore : public QObject
{
    Q_OBJECT
public:
    static QString notesKey() { return QStringLiteral("verseNotes"); }
    static QString metadataKey() { return QStringLiteral("verseNoteMetadata"); }

    explicit NoteStore(UserDataStore &records, QObject *parent = nullptr);

    const OrderedMap<QString> &notes() const { return m_notes; }
    const OrderedMap<NoteMetadata> &metadata() const { return m_metadata; }

    // Stores a note with new metadata (title and folder trimmed, tags cleaned, created and updated now),
    // replacing any note under the key. True when the note was handed to the store's writer; false
    // when it cannot reach the file (while the records are read anew, a store kept in memory, a stored
    // value that could not be kept aside).
    bool add(const QString &key, const QString &text, const QString &folder = {}, const QStringList &tags = {},
             const QString &title = {});
    // Replaces an existing note, keeping its creation time; nothing when the key has no note. True
    // as add (or when there was nothing to store).
    bool update(const QString &key, const QString &text, const QString &folder = {}, const QStringList &tags = {},
                const QString &title = {});
    // Removes the key's note and metadata, also what was kept of them as stored unread. True as add.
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

signals:
    void notesChanged();
    // The store's writer failed to write the last change of the key's note (removed: its removal),
    // handed to it earlier; the change stays pending in the store.
    void notWritten(const QString &key, bool removed);

private:
    bool set(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
             const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt);
    // Hands the key's note and metadata as they now stand to the store's writer.
    bool save(const QString &key);
    // After a failed write: tells which changes handed over have not reached the file.
    void tellNotWritten();

    UserDataStore &m_records;
    UnwrittenChanges<bool> m_unwritten; // by verse key: whether the change removed the note
    OrderedMap<QString> m_notes;
    OrderedMap<NoteMetadata> m_metadata;
};

// The NoteStore in QML: the reading state's store, which the start-up provides
// (ProvidedInstance<NoteStore>::provide).
struct NoteStoreForQml
{
    Q_GADGET
    QML_FOREIGN(NoteStore)
    QML_NAMED_ELEMENT(NoteStore)
    QML_SINGLETON
public:
    static NoteStore *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<NoteStore>::forQml(); }
};
