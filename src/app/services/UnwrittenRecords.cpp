/*
 * Files each change under its message key and, when the preference store signals a failed write,
 * emits the message text for every key that takeUnwritten hands back.
 */
#include "services/UnwrittenRecords.h"

#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"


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
        // Reached once per store, because m_store matches from then on; a second connection would
        // tell each failure twice.
        connect(&store, &PreferenceStore::writeFailed, this, &UnwrittenRecords::tellNotWritten);
    }
    m_unwritten.handedOver(store, messageKey, {});
}

void UnwrittenRecords::tellNotWritten()
{
    if (!m_store)
        return;
    for (const auto &[messageKey, nothing] : m_unwritten.takeUnwritten(*m_store))
        emit notWritten(AppMessages::instance().text(messageKey));
}
