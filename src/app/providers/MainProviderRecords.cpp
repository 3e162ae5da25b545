// MainProvider: the reload of all user data.

#include "providers/MainProvider.h"

QStringList MainProvider::availableVersionIds() const
{
    QStringList ids;
    for (const BibleVersion &version : m_availableVersions)
        ids.append(version.id);
    return ids;
}

QCoro::Task<> MainProvider::reloadUserData()
{
    QPointer<MainProvider> self(this);
    // A sync that brought settings alone leaves the records as they are held: reading a large store
    // again would take a second and a second copy of the records for nothing.
    if (!m_records.holdsTheStoredRecords()) {
        UserRecords::Read records = co_await UserRecords::readOnWorker();
        if (!self)
            co_return;
        m_records.take(std::move(records));
    }
    m_records.history().load(availableVersionIds());
    notify();
}
