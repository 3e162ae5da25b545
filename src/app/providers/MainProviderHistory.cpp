// MainProvider: the recent reading history per version, and the reload of all user data.

#include "providers/MainProvider.h"

#include "services/NoteService.h"

QString MainProvider::historyKey(const QString &versionId)
{
    return QStringLiteral("recentHistory_") + versionId;
}

void MainProvider::addToHistory(const QString &versionId, const QString &chapterKey)
{
    QStringList history = m_recentHistory.value(versionId);
    if (!history.isEmpty() && history.first() == chapterKey)
        return; // the reader adds the chapter it shows on every build
    history.removeOne(chapterKey);
    history.prepend(chapterKey);
    if (history.size() > historyLimit)
        history.resize(historyLimit);
    m_recentHistory.insert(versionId, history);
    m_userData.writeList(historyKey(versionId), history);
    notify();
}

void MainProvider::loadHistory(const QString &versionId)
{
    if (const std::optional<QStringList> history = m_userData.readList(historyKey(versionId)))
        m_recentHistory.insert(versionId, *history);
    notify();
}

void MainProvider::loadAllHistory()
{
    for (const BibleVersion &version : std::as_const(m_availableVersions)) {
        if (const std::optional<QStringList> history = m_userData.readList(historyKey(version.id)))
            m_recentHistory.insert(version.id, *history);
    }
    notify();
}

void MainProvider::clearHistory(const QString &versionId)
{
    m_recentHistory.insert(versionId, {});
    m_userData.remove(historyKey(versionId));
    notify();
}

QCoro::Task<> MainProvider::reloadUserData()
{
    QPointer<MainProvider> self(this);
    ReadRecords records = co_await readRecordsOnWorker();
    if (!self)
        co_return;
    takeRecords(std::move(records));
    loadAllHistory();
    notify();
}
