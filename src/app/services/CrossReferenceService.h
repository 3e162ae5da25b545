#pragma once
// The cross references as the screens use them: the rows of one verse through a cache of the last 128
// verses that have rows, the set of verses that have rows (the chapter view's marks), and, should the
// per-verse lookup fail, the whole table as a fallback. Static operations on the application's thread
// over CrossReferenceServiceSqlite; the cache is dropped whenever that service drops what it read from
// a replaced or removed file.

#include "l10n/AppMessages.h"
#include "services/CrossReferenceServiceSqlite.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class CrossReferenceService
{
public:
    static constexpr int cacheLimit = 128;

    // The rows of a study verse key; rows are cached only when there are some. An unusable database
    // is reported as such, not as a verse without rows.
    static QCoro::Task<CrossReferenceLookup> getCrossReferencesForVerseKey(QString key);
    // The verses that have cross references; empty when none can be read. Never fails.
    static QCoro::Task<QSet<QString>> loadCrossReferenceKeys();
    // The whole table by source verse; empty when it cannot be read.
    static QCoro::Task<QMap<QString, QList<CrossReference>>> loadCrossReferences();
    static QList<CrossReference> getCrossReferencesForVerse(const QMap<QString, QList<CrossReference>> &all,
                                                            const QString &key);
    static bool hasCrossReferenceForVerse(const QSet<QString> &keys, const QString &key) { return keys.contains(key); }
    // What the reader shows for an unusable database, offering to download it again
    // (CrossReferenceServiceSqlite::discardDatabase, then the download dialog).
    static QString unusableMessage() { return AppMessages::instance().text(QStringLiteral("cross_references_unusable")); }

    static void resetForTests();
};
