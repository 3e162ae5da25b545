// MainProvider: the reload of all user data.

#include "providers/MainProvider.h"

#include "services/NoteService.h"

QStringList MainProvider::availableVersionIds() const
{
    QStringList ids;
    for (const BibleVersion &version : m_availableVersions)
        ids.append(version.id);
    return ids;
}

QCoro::Task<> MainProvider::reloadUserData()
{
    // The provider may be destroyed while the worker reads the records; the check after the wait
    // then ends the coroutine before a member is used.
    QPointer<MainProvider> self(this);
    ReadRecords records = co_await readRecordsOnWorker();
    if (!self)
        co_return;
    takeRecords(std::move(records));
    m_history.load(availableVersionIds());
    notify();
}
