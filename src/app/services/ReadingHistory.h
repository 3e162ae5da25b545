#pragma once
// The recent reading history of each version: its chapter keys, newest first, at most `limit`, written
// to the user's records at once as the text list "recentHistory_<version id>". Every change ends with
// historyChanged().

#include "services/UserDataStore.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class ReadingHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int limit = 20;

    explicit ReadingHistory(UserDataStore &records, QObject *parent = nullptr);

    // Puts the chapter first in the version's history (once: an earlier place is dropped); the chapter
    // that is first already changes nothing.
    void add(const QString &versionId, const QString &chapterKey);
    QStringList recent(const QString &versionId) const { return m_history.value(versionId); }
    // Reads the stored history of the versions; an unreadable one leaves what is held as it is.
    void load(const QStringList &versionIds);
    void clear(const QString &versionId);

signals:
    void historyChanged();

private:
    static QString storedKey(const QString &versionId);

    UserDataStore &m_records;
    QHash<QString, QStringList> m_history; // version id -> chapter keys, newest first
};
