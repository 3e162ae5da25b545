/*
 * Keeps the verse notes and their metadata in two maps that share verse keys, and passes each
 * change on to the user's records. New and edited notes go through set, which fills both maps,
 * saves the one key and emits notesChanged; remove erases the key and then follows the same steps.
 * Loading runs the other way: entries pass through m_records before they replace a map. Changes
 * handed to the writer are noted in m_unwritten, from which a later writeFailed signal is turned
 * into notWritten.
 */
#include "services/NoteStore.h"

#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "services/NoteService.h"

NoteStore::NoteStore(UserDataStore &records, QObject *parent) : QObject(parent), m_records(records)
{
    connect(&PreferenceStore::instance(), &PreferenceStore::writeFailed, this, &NoteStore::tellNotWritten);
}

QStringList NoteStore::cleanTags(const QStringList &tags)
{
    // Trimming comes before the insert, so {" hope", "hope ", " "} gives the single tag "hope".
    OrderedStringSet cleaned;
    for (const QString &tag : tags) {
        const QString trimmed = tag.trimmed();
        if (!trimmed.isEmpty())
            cleaned.insert(trimmed);
    }
    return cleaned.values();
}

bool NoteStore::set(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                    const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt)
{
    // Both maps must hold the new values before save, which reads them from there. They keep the
    // change even when save answers false.
    m_notes.insert(key, text);
    m_metadata.insert(key, NoteMetadata{title.trimmed(), folder.trimmed(), cleanTags(tags), createdAt, updatedAt});
    const bool saved = save(key);
    emit notesChanged();
    return saved;
}

bool NoteStore::add(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                    const QString &title)
{
    // One reading of the clock serves both times, so a new note has equal creation and update
    // times.
    const QDateTime now = Clock::now();
    return set(key, text, folder, tags, title, now, now);
}

bool NoteStore::update(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                       const QString &title)
{
    if (!m_notes.contains(key))
        return true;
    const QDateTime now = Clock::now();
    // The creation time may be passed on as a reference into m_metadata; set copies it into the
    // new NoteMetadata before the insert replaces the old one.
    const NoteMetadata *previous = m_metadata.find(key);
    return set(key, text, folder, tags, title, previous ? previous->createdAt : now, now);
}

bool NoteStore::remove(const QString &key)
{
    m_notes.remove(key);
    m_metadata.remove(key);
    m_records.forgetEntry(notesKey(), key);
    m_records.forgetEntry(metadataKey(), key);
    // The key is gone from m_notes by now, which is how save knows to note the change as a
    // removal.
    const bool saved = save(key);
    emit notesChanged();
    return saved;
}

QStringList NoteStore::tags() const
{
    OrderedStringSet tags;
    // Blank tags are left out but the others are not trimmed, so " hope" and "hope" would be
    // listed as two tags.
    for (const QString &key : m_metadata.keys())
        for (const QString &tag : m_metadata.find(key)->tags)
            if (!tag.trimmed().isEmpty())
                tags.insert(tag);
    return tags.values();
}

QStringList NoteStore::folders() const
{
    OrderedStringSet folders;
    for (const QString &key : m_metadata.keys()) {
        const QString folder = m_metadata.find(key)->folder.trimmed();
        if (!folder.isEmpty())
            folders.insert(folder);
    }
    return folders.values();
}

void NoteStore::loadNotes(const OJson &entries)
{
    replaceNotes(*m_records.take(notesKey(), UserDataStore::readEntries<QString>(entries, NoteService::noteText)));
    emit notesChanged();
}

void NoteStore::loadMetadata(const OJson &entries)
{
    replaceMetadata(*m_records.take(metadataKey(), UserDataStore::readEntries<NoteMetadata>(entries, NoteService::noteMetadata)));
    emit notesChanged();
}

void NoteStore::take(std::optional<UserDataStore::Entries<QString>> notes, UserDataStore::Entries<NoteMetadata> metadata)
{
    if (notes) {
        if (std::optional<OrderedMap<QString>> taken = m_records.take(notesKey(), std::move(*notes)))
            replaceNotes(std::move(*taken));
    }
    if (std::optional<OrderedMap<NoteMetadata>> taken = m_records.take(metadataKey(), std::move(metadata)))
        replaceMetadata(std::move(*taken));
    // Sent once, after both maps are settled, so listeners never see new notes beside old
    // metadata.
    emit notesChanged();
}

// A large map takes longer than a frame to free.
void NoteStore::replaceNotes(OrderedMap<QString> notes)
{
    // After the swap the parameter holds the former map, and that is what goes to the worker.
    std::swap(m_notes, notes);
    BackgroundWorker::dispose(std::move(notes));
}

void NoteStore::replaceMetadata(OrderedMap<NoteMetadata> metadata)
{
    std::swap(m_metadata, metadata);
    BackgroundWorker::dispose(std::move(metadata));
}

bool NoteStore::save(const QString &key)
{
    // (While the records are read anew, the member alone is written: the read is made again over it.)
    const bool note = m_records.writeMembers(notesKey(), m_notes, {key}, [](const QString &text) { return OJson(Json::toStd(text)); });
    // Written even when the note's write failed: both results are gathered before they are tested.
    const bool metadata = m_records.writeMembers(metadataKey(), m_metadata, {key}, [](const NoteMetadata &m) { return m.toJson(); });
    PreferenceStore &store = PreferenceStore::instance();
    if (!note || !metadata || !store.writesToFile())
        return false;
    // Reached only when true is returned; a change answered with false is not noted, so notWritten
    // does not tell it a second time.
    m_unwritten.handedOver(store, key, !m_notes.contains(key));
    return true;
}

void NoteStore::tellNotWritten()
{
    for (const auto &[key, removed] : m_unwritten.takeUnwritten(PreferenceStore::instance()))
        emit notWritten(key, removed);
}
