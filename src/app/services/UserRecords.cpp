#include "services/UserRecords.h"

#include "platform/BackgroundWorker.h"
#include "platform/PreferenceStore.h"
#include "platform/StringPool.h"

#include <QPointer>

UserRecords::Read UserRecords::read()
{
    Read records;
    StringPool texts;
    records.marks = MarkStore::readMarked(texts);
    QFuture<void> notes = BackgroundWorker::start([&records, &texts] { records.notes = NoteService::read(&texts); });
    MarkStore::read(records.marks, texts);
    notes.waitForFinished(); // run here when not yet started
    return records;
}

QCoro::Task<UserRecords::Read> UserRecords::readOnWorker()
{
    // Read again when the records changed during the read (a sync's merge, the reader's own changes):
    // what is taken is never older than the store.
    // The store may be gone when the read comes back (a test ends with its own): nothing newer then.
    const QPointer<const PreferenceStore> store(&PreferenceStore::instance());
    for (;;) {
        const quint64 before = store->recordsRevision();
        auto reading = [] { return read(); };
        Read records = co_await BackgroundWorker::run(std::move(reading));
        if (!store || store->recordsRevision() == before) {
            records.recordsRevision = before;
            co_return records;
        }
    }
}

void UserRecords::take(Read read)
{
    m_marks.take(std::move(read.marks));
    m_notes.take(std::move(read.notes.notes), std::move(read.notes.metadata));
    m_userData.setWritable(true);
    m_readAt = read.recordsRevision;
    ++m_readsTaken;
}

bool UserRecords::holdsTheStoredRecords() const
{
    // Every change of the marks and notes, the reader's own too, changes a record key of the store.
    return m_readAt == PreferenceStore::instance().recordsRevision();
}
