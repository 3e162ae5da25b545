#pragma once
// Changes handed to the preference store's writer and not waited for, each under what it changed (a
// later change of the same thing replaces it). After the store's writeFailed, the ones its writes
// have not reached are taken, to be told to the reader; the changes themselves stay pending in the
// store and are written with a later write.

#include "platform/PreferenceStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

template <typename Change>
class UnwrittenChanges
{
public:
    // A change of `id` just handed to the store's writer. Forgets the changes the writer has written.
    void handedOver(const PreferenceStore &store, const QString &id, Change change)
    {
        const quint64 written = store.writtenRevision();
        m_changes.removeIf([written](const auto &entry) { return entry.value().revision <= written; });
        m_changes.insert(id, {store.revision(), std::move(change)});
    }
    // The changes the store's writes have not reached; all are forgotten.
    QList<std::pair<QString, Change>> takeUnwritten(const PreferenceStore &store)
    {
        const quint64 written = store.writtenRevision();
        QList<std::pair<QString, Change>> unwritten;
        for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
            if (it->revision > written)
                unwritten.append({it.key(), it->change});
        m_changes.clear();
        return unwritten;
    }
    void clear() { m_changes.clear(); }

private:
    struct Entry
    {
        quint64 revision = 0; // the store's revision after the change
        Change change;
    };
    QHash<QString, Entry> m_changes;
};
