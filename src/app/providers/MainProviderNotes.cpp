// MainProvider: verse notes and their metadata.

#include "providers/MainProvider.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "services/NoteService.h"

namespace {
const QString notesKey = QStringLiteral("verseNotes");
const QString metadataKey = QStringLiteral("verseNoteMetadata");
} // namespace

QStringList MainProvider::cleanNoteTags(const QStringList &tags)
{
    OrderedStringSet cleaned;
    for (const QString &tag : tags) {
        const QString trimmed = tag.trimmed();
        if (!trimmed.isEmpty())
            cleaned.insert(trimmed);
    }
    return cleaned.values();
}

bool MainProvider::setNote(const QString &key, const QString &text, const QString &folder, const QStringList &tags,
                           const QString &title, const QDateTime &createdAt, const QDateTime &updatedAt)
{
    m_verseNotes.insert(key, text);
    m_noteMetadata.insert(key, NoteMetadata{title.trimmed(), folder.trimmed(), cleanNoteTags(tags), createdAt, updatedAt});
    const bool written = saveNote(key);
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
    if (!m_verseNotes.contains(key))
        return true;
    const QDateTime now = Clock::now();
    const NoteMetadata *previous = m_noteMetadata.find(key);
    return setNote(key, text, folder, tags, title, previous ? previous->createdAt : now, now);
}

bool MainProvider::deleteVerseNote(const QString &key)
{
    m_verseNotes.remove(key);
    m_noteMetadata.remove(key);
    m_userData.forgetEntry(notesKey, key);
    m_userData.forgetEntry(metadataKey, key);
    const bool written = saveNote(key);
    notify();
    return written && UserDataStore::flushToFile();
}

QStringList MainProvider::noteTags() const
{
    OrderedStringSet tags;
    for (const QString &key : m_noteMetadata.keys())
        for (const QString &tag : m_noteMetadata.find(key)->tags)
            if (!tag.trimmed().isEmpty())
                tags.insert(tag);
    return tags.values();
}

QStringList MainProvider::noteFolders() const
{
    OrderedStringSet folders;
    for (const QString &key : m_noteMetadata.keys()) {
        const QString folder = m_noteMetadata.find(key)->folder.trimmed();
        if (!folder.isEmpty())
            folders.insert(folder);
    }
    return folders.values();
}

void MainProvider::loadVerseNotes(const OJson &entries)
{
    setVerseNotes(*m_userData.take(notesKey, UserDataStore::readEntries<QString>(entries, NoteService::noteText)));
}

void MainProvider::loadNoteMetadata(const OJson &entries)
{
    setNoteMetadata(*m_userData.take(metadataKey, UserDataStore::readEntries<NoteMetadata>(entries, NoteService::noteMetadata)));
}

// What is replaced is freed on a worker: a large map takes longer than a frame.
void MainProvider::setVerseNotes(OrderedMap<QString> notes)
{
    std::swap(m_verseNotes, notes);
    BackgroundWorker::dispose(std::move(notes));
    notify();
}

void MainProvider::setNoteMetadata(OrderedMap<NoteMetadata> metadata)
{
    std::swap(m_noteMetadata, metadata);
    BackgroundWorker::dispose(std::move(metadata));
    notify();
}

bool MainProvider::saveNote(const QString &key)
{
    if (!m_recordsRead)
        return false;
    const bool note = m_userData.writeMembers(notesKey, m_verseNotes, {key}, [](const QString &text) { return OJson(Json::toStd(text)); });
    const bool metadata = m_userData.writeMembers(metadataKey, m_noteMetadata, {key}, [](const NoteMetadata &m) { return m.toJson(); });
    return note && metadata;
}
