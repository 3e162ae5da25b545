// MainProvider: verse notes and their metadata.

#include "providers/MainProvider.h"

#include "platform/Clock.h"

// Common path for adding and updating, with both times chosen by the caller. notify() runs even
// when the write fails, while the flush to file is tried only after a successful write. The result
// is true only when both succeed.
bool MainProvider::setNote(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                           const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt)
{
    const bool written = m_records.notes().set(key, text, folder, tags, title, createdAt, updatedAt);
    notify();
    return written && UserDataStore::flushToFile();
}

bool MainProvider::addVerseNote(const QString &key, const QString &text, const QString &folder,
                                const QStringList &tags, const QString &title)
{
    const QDateTime now = Clock::now();
    return setNote(key, text, folder, tags, title, now, now);
}

bool MainProvider::updateVerseNote(const QString &key, const QString &text, const QString &folder,
                                   const QStringList &tags, const QString &title)
{
    // An unknown key writes nothing and still counts as success, so an update cannot create a
    // note.
    if (!m_records.notes().notes().contains(key))
        return true;
    const QDateTime now = Clock::now();
    const NoteMetadata *previous = m_records.notes().metadata().find(key);
    // The first creation time is carried over. A note without metadata gets the present time as
    // both its creation and its update time.
    return setNote(key, text, folder, tags, title, previous ? previous->createdAt : now, now);
}

bool MainProvider::deleteVerseNote(const QString &key)
{
    const bool written = m_records.notes().remove(key);
    notify();
    return written && UserDataStore::flushToFile();
}

void MainProvider::loadVerseNotes(const OJson &entries)
{
    m_records.notes().loadNotes(entries);
    notify();
}

void MainProvider::loadNoteMetadata(const OJson &entries)
{
    m_records.notes().loadMetadata(entries);
    notify();
}
