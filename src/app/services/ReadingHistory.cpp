/*
 * Holds each version's list in memory and mirrors it to the user's records. add and clear update
 * both before they emit historyChanged, so a listener that calls recent sees the new state; load
 * only copies from the records to memory.
 */
#include "services/ReadingHistory.h"

ReadingHistory::ReadingHistory(UserDataStore &records, QObject *parent) : QObject(parent), m_records(records) {}

QString ReadingHistory::storedKey(const QString &versionId)
{
    return QStringLiteral("recentHistory_") + versionId;
}

void ReadingHistory::add(const QString &versionId, const QString &chapterKey)
{
    QStringList history = m_history.value(versionId);
    if (!history.isEmpty() && history.first() == chapterKey)
        return; // the reader adds the chapter it shows on every build
    // Moves a known chapter instead of repeating it: adding A to [C, B, A] gives [A, C, B].
    history.removeOne(chapterKey);
    history.prepend(chapterKey);
    // load does not trim, so a longer stored list is cut here.
    if (history.size() > limit)
        history.resize(limit);
    m_history.insert(versionId, history);
    m_records.writeList(storedKey(versionId), history);
    emit historyChanged();
}

void ReadingHistory::load(const QStringList &versionIds)
{
    for (const QString &versionId : versionIds) {
        if (const std::optional<QStringList> history = m_records.readList(storedKey(versionId)))
            m_history.insert(versionId, *history);
    }
    emit historyChanged();
}

void ReadingHistory::clear(const QString &versionId)
{
    m_history.insert(versionId, {});
    m_records.remove(storedKey(versionId));
    emit historyChanged();
}
