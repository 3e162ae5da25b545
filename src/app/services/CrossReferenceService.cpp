/*
 * Answers verse lookups from a process-wide cache when it can and from the SQLite service
 * otherwise. A lookup first brings the cache in line with the database generation, then tries the
 * cache, then awaits the query, and lines up again before it stores the rows. An exception on that
 * path is logged and the key is looked up in the whole table instead.
 */
#include "services/CrossReferenceService.h"

#include "platform/AppError.h"
#include "platform/DebugLog.h"

namespace {

// Verse key -> rows, oldest insertion first.
struct Cache
{
    QHash<QString, QList<CrossReference>> rows;
    QList<QString> order;
    quint64 generation = 0;

    // Forgets the entries when the database they came from was dropped.
    void follow(quint64 databaseGeneration)
    {
        if (generation == databaseGeneration)
            return;
        rows.clear();
        order.clear();
        generation = databaseGeneration;
    }
    void insert(const QString &key, const QList<CrossReference> &value)
    {
        // A hit does not move its key, so the 129th verse evicts the one inserted first, however
        // often that was read. Both containers must hold the same keys: a key inserted twice would
        // stand in the order twice, and its first eviction would drop rows too early. The caller
        // therefore checks for the key beforehand.
        if (rows.size() >= CrossReferenceService::cacheLimit)
            rows.remove(order.takeFirst());
        rows.insert(key, value);
        order.append(key);
    }
};

Cache &cache()
{
    static Cache value;
    return value;
}

} // namespace

QCoro::Task<CrossReferenceLookup> CrossReferenceService::getCrossReferencesForVerseKey(QString key)
{
    try {
        cache().follow(CrossReferenceServiceSqlite::checkFile());
        if (const auto it = cache().rows.constFind(key); it != cache().rows.constEnd())
            co_return CrossReferenceLookup{*it, false};
        // Noted before the query suspends, to tell afterwards whether the file was dropped
        // meanwhile.
        const quint64 generation = cache().generation;
        CrossReferenceLookup lookup = co_await CrossReferenceServiceSqlite::getCrossReferencesFor(key);
        cache().follow(CrossReferenceServiceSqlite::checkFile());
        // During the wait another call may have cached the same verse, or the file may have been
        // replaced. In the second case the rows still go to this caller but are not kept, as they
        // belong to the old copy.
        if (!lookup.rows.isEmpty() && cache().generation == generation && !cache().rows.contains(key))
            cache().insert(key, lookup.rows);
        co_return lookup;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("SQLite cross reference lookup failed: ") + errorText(e));
    }
    const QMap<QString, QList<CrossReference>> all = co_await loadCrossReferences();
    co_return CrossReferenceLookup{getCrossReferencesForVerse(all, key), false};
}

QCoro::Task<QSet<QString>> CrossReferenceService::loadCrossReferenceKeys()
{
    try {
        co_return co_await CrossReferenceServiceSqlite::getFromVerseKeys();
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("SQLite cross reference key loading failed: ") + errorText(e));
    }
    co_return {};
}

QCoro::Task<QMap<QString, QList<CrossReference>>> CrossReferenceService::loadCrossReferences()
{
    co_return co_await CrossReferenceServiceSqlite::getAllCrossReferences();
}

QList<CrossReference> CrossReferenceService::getCrossReferencesForVerse(const QMap<QString, QList<CrossReference>> &all,
                                                                        const QString &key)
{
    return all.value(key);
}

void CrossReferenceService::resetForTests()
{
    cache() = Cache();
}
