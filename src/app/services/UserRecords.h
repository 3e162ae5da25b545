#pragma once
// The user's records while the application runs, each a store on one UserDataStore: the marks and
// tags, the notes and the reading history. The stores are read together at a start and again after a
// sync has merged the stored values: off the application's thread (read), then taken over on it
// (take). Nothing is written while they are read anew (UserDataStore::isWritable).

#include "services/MarkStore.h"
#include "services/NoteService.h"
#include "services/NoteStore.h"
#include "services/ReadingHistory.h"
#include "services/UserDataStore.h"

#include <QCoro/QCoroTask>

class UserRecords
{
public:
    UserDataStore &userData() { return m_userData; }
    MarkStore &marks() { return m_marks; }
    const MarkStore &marks() const { return m_marks; }
    NoteStore &notes() { return m_notes; }
    const NoteStore &notes() const { return m_notes; }
    ReadingHistory &history() { return m_history; }
    const ReadingHistory &history() const { return m_history; }

    struct Read
    {
        MarkStore::Read marks;
        NoteService::Read notes;
        quint64 recordsRevision = 0; // the store's records revision they were read at
    };
    // The marks and notes as stored, read anywhere: every key names the same verses and tags repeat,
    // so they share one copy of each text.
    static Read read();
    // read on a worker, again as long as the records changed meanwhile.
    static QCoro::Task<Read> readOnWorker();
    // Until take: the stores write nothing, or they would write over the records.
    void beginRead() { m_userData.setWritable(false); }
    // Takes over the marks and notes read (the history is read by the versions its holder lists).
    void take(Read read);
    // True when no record of the store changed since the records held were read: reading them again
    // would give what is held.
    bool holdsTheStoredRecords() const;
    // How many reads were taken over.
    int readsTaken() const { return m_readsTaken; }

private:
    UserDataStore m_userData;
    MarkStore m_marks{m_userData};
    NoteStore m_notes{m_userData};
    ReadingHistory m_history{m_userData};
    std::optional<quint64> m_readAt;
    int m_readsTaken = 0;
};
