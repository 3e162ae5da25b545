#include "services/UnwrittenRecords.h"

#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"

#include <utility>

UnwrittenRecords &UnwrittenRecords::instance()
{
    static UnwrittenRecords records;
    return records;
}

void UnwrittenRecords::handedOver(const QString &messageKey)
{
    PreferenceStore &store = PreferenceStore::instance();
    if (m_store != &store) {
        // The revisions remembered counted another store's changes.
        m_unwritten.clear();
        m_store = &store;
        connect(&store, &PreferenceStore::writeFailed, this, &UnwrittenRecords::tellNotWritten);
    }
    const quint64 written = store.writtenRevision();
    m_unwritten.removeIf([written](const auto &entry) { return entry.value() <= written; });
    m_unwritten.insert(messageKey, store.revision());
}

void UnwrittenRecords::tellNotWritten()
{
    const quint64 written = m_store ? m_store->writtenRevision() : 0;
    const QHash<QString, quint64> unwritten = std::exchange(m_unwritten, {});
    for (auto it = unwritten.cbegin(); it != unwritten.cend(); ++it)
        if (it.value() > written)
            emit notWritten(AppMessages::instance().text(it.key()));
}
