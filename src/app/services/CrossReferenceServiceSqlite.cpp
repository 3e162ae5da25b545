/*
 * Reads the cross-reference table through one shared connection and remembers which copy of the
 * file everything came from. Operations compare that stamp with the file on disk, open the
 * database when needed, and send their SQL to a single worker thread while the shared state stays
 * with the calling thread. Since a query suspends its caller, each one holds its own reference to
 * the connection, and a failure or a new key set is recorded only if that connection is still the
 * current one. The verse keys have a second source, a text file next to the database, which is
 * used when it is not older than the database.
 */
#include "services/CrossReferenceServiceSqlite.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"
#include "services/DownloadService.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <filesystem>

using std::chrono::milliseconds;

namespace {

const char *const verseQuery =
    "SELECT to_verse, votes FROM cross_references WHERE from_verse = ?1 ORDER BY votes DESC, to_verse ASC";
const char *const allRowsQuery =
    "SELECT from_verse, to_verse, votes FROM cross_references ORDER BY from_verse ASC, votes DESC";
const char *const keysQuery = "SELECT DISTINCT from_verse FROM cross_references";

// Which copy of a file: its size and modification time (nanoseconds where the system keeps them).
struct FileStamp
{
    qint64 size = 0;
    qint64 modified = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The error_code overloads report failure without raising, so a missing file simply has no stamp.
// An empty result also differs from a stored stamp, which is how checkFile notices a removal.
std::optional<FileStamp> stampOf(const QString &path)
{
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return FileStamp{qint64(size), qint64(modified.time_since_epoch().count())};
}

struct State
{
    std::shared_ptr<SqliteConnection> connection; // used on the worker only
    std::optional<FileStamp> stamp;               // the copy that connection, keys and cache came from
    // Without a value the keys have not been read yet; an empty set is never stored here.
    std::optional<QSet<QString>> keys;
    std::optional<QFuture<void>> opening;         // the open in flight, shared by later callers
    bool unusable = false;
    // Only ever grows, so a number noted earlier that still matches proves that nothing was
    // dropped in between.
    quint64 generation = 0;
    milliseconds retryUnit{2000};
};

State &state()
{
    static State value;
    return value;
}

// One thread, the connection's only user, kept for the life of the process.
QThreadPool &worker()
{
    struct Worker : QThreadPool
    {
        Worker()
        {
            // With one thread the jobs run in the order they were queued; discardDatabase relies
            // on this when it waits for earlier queries with an empty job.
            setMaxThreadCount(1);
            setExpiryTimeout(-1);
        }
    };
    static Worker pool;
    return pool;
}

QString databasePath()
{
    return DownloadService::localPath(CrossReferenceServiceSqlite::fileName());
}

QString keyFilePath()
{
    return DownloadService::localPath(CrossReferenceServiceSqlite::keyFileName());
}

// Forgets everything taken from the file and the key file made from it.
void forgetFile()
{
    State &s = state();
    s.connection.reset();
    s.keys.reset();
    s.stamp.reset();
    s.unusable = false;
    // The per-verse cache in CrossReferenceService compares this number and empties itself at its
    // next lookup.
    ++s.generation;
    QFile::remove(keyFilePath());
}

// Opens the file read-only, checked whole and holding the table this service reads as a real table,
// with the columns the queries read.
std::shared_ptr<SqliteConnection> openChecked(const QString &path)
{
    std::shared_ptr<SqliteConnection> connection =
        SqliteConnection::openChecked(path, SqliteConnection::Mode::ReadOnly, {"cross_references"});
    // Preparing a query makes SQLite resolve its table and columns, so a file lacking one of them
    // fails here, at opening, and not at the first read. The statements themselves are thrown
    // away.
    for (const char *sql : {verseQuery, allRowsQuery, keysQuery})
        connection->prepare(sql);
    return connection;
}

CrossReference readRow(const SqliteStatement &row, int firstColumn)
{
    // The target and its votes stand next to each other: from column 0 in verseQuery, from column
    // 1 in allRowsQuery, where the source verse comes first.
    return {row.text(firstColumn), row.integer(firstColumn + 1)};
}

// After a failed read: the connection is of no further use.
void markUnusable(const std::shared_ptr<SqliteConnection> &connection)
{
    State &s = state();
    // While the query ran, the file may have been dropped and another copy opened. A failure on
    // the old connection must then not condemn the new one.
    if (s.connection == connection) {
        s.connection.reset();
        s.unusable = true;
    }
}

QSet<QString> readKeyFile()
{
    QFile file(keyFilePath());
    QSet<QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    // An unreadable file gives the same empty set as a file without keys; getFromVerseKeys then
    // turns to the table.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            keys.insert(QString::fromUtf8(line));
    return keys;
}

void writeKeyFile(const QStringList &keys)
{
    QString error;
    // A failed write costs only time: the keys stay in memory, and the next start reads them from
    // the table again.
    if (!SafeFiles::writeWhole(keyFilePath(), keys.join(QLatin1Char('\n')).toUtf8(), &error))
        debugLog(QStringLiteral("Cross reference key file not written: ") + error);
}

} // namespace

QVariantMap CrossReference::toMap() const
{
    return {{QStringLiteral("to_verse"), toVerse}, {QStringLiteral("votes"), votes}};
}

bool CrossReferenceServiceSqlite::isDownloaded()
{
    return DownloadService::isDownloaded(fileName());
}

quint64 CrossReferenceServiceSqlite::checkFile()
{
    State &s = state();
    // Without a stamp nothing has been taken from a file, so a database that appears for the first
    // time is not counted as a drop.
    if (s.stamp && stampOf(databasePath()) != s.stamp) {
        debugLog(QStringLiteral("Cross reference database replaced or removed; dropping what was read from it"));
        forgetFile();
    }
    return s.generation;
}

CrossReferenceDatabaseEvents *CrossReferenceDatabaseEvents::instance()
{
    static CrossReferenceDatabaseEvents events;
    return &events;
}

QCoro::Task<> CrossReferenceServiceSqlite::initDatabase(bool allowDownload)
{
    State &s = state();
    checkFile();
    if (s.connection)
        co_return;
    if (!allowDownload && !isDownloaded())
        co_return;
    // A caller that joins a running open gets no result from it, neither success nor failure. It
    // has to look at the state's connection afterwards, as the callers in this class do.
    if (s.opening) {
        QFuture<void> opening = *s.opening;
        co_await opening;
        co_return;
    }
    QPromise<void> promise;
    promise.start();
    // Published before the first suspension, so a call arriving during the download or the check
    // finds it and does not start a second open.
    s.opening = promise.future();
    try {
        const QString path = co_await DownloadService::ensureFile(fileName());
        // Taken before the file is opened. Should the file be replaced while it is being checked,
        // the stamp is that of the earlier copy, and the next checkFile drops the connection.
        const std::optional<FileStamp> stamp = stampOf(path);
        auto open = [path] { return openChecked(path); };
        std::shared_ptr<SqliteConnection> connection = co_await BackgroundWorker::runIn(&worker(), std::move(open));
        s.connection = std::move(connection);
        s.stamp = stamp;
        s.unusable = false;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error initializing cross reference database: ") + errorText(e));
        // Whatever is there in the file's place (a folder too) stays unusable until it is discarded.
        if (QFileInfo(databasePath()).exists() || QFileInfo(databasePath()).isSymLink()) {
            s.unusable = true;
            // With the stamp kept, replacing the file clears the unusable mark through checkFile.
            // The mark does not block another try: a later initDatabase opens the file again.
            s.stamp = stampOf(databasePath());
        }
    }
    // Cleared before the promise finishes, so that a waiter resumed by it can start a new open
    // instead of finding the finished one.
    s.opening.reset();
    promise.finish();
    // A call that found the database open or joined another open has returned earlier, so the
    // signal comes once for each successful open.
    if (s.connection)
        emit CrossReferenceDatabaseEvents::instance()->opened();
}

QCoro::Task<bool> CrossReferenceServiceSqlite::ensureReady(int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        co_await initDatabase(true);
        if (state().connection)
            co_return true;
        // The pause grows with each attempt and is left out after the last. With three tries and
        // the usual unit it waits 2 s, then 4 s, then gives up; with zero tries the answer is
        // false at once.
        if (attempt + 1 < tries)
            co_await QCoro::sleepFor((attempt + 1) * state().retryUnit);
    }
    co_return false;
}

QCoro::Task<CrossReferenceLookup> CrossReferenceServiceSqlite::getCrossReferencesFor(QString key)
{
    co_await initDatabase(true);
    // This copy keeps the connection alive until the query has ended, even if the state lets go of
    // it meanwhile.
    std::shared_ptr<SqliteConnection> connection = state().connection;
    if (!connection)
        co_return CrossReferenceLookup{{}, isUnusable()};
    // Tested after opening, so an unusable database is reported for an empty key too.
    if (key.isEmpty())
        co_return CrossReferenceLookup{};
    auto query = [connection, key] {
        SqliteStatement select = connection->prepare(verseQuery);
        select.bind(1, key);
        QList<CrossReference> rows;
        while (select.next())
            rows.append(readRow(select, 0));
        return rows;
    };
    CrossReferenceLookup lookup;
    try {
        lookup.rows = co_await BackgroundWorker::runIn(&worker(), std::move(query));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error getting cross references: ") + errorText(e));
        markUnusable(connection);
        lookup.unusable = true;
    }
    co_return lookup;
}

QCoro::Task<QMap<QString, QList<CrossReference>>> CrossReferenceServiceSqlite::getAllCrossReferences()
{
    co_await initDatabase(false);
    std::shared_ptr<SqliteConnection> connection = state().connection;
    if (!connection)
        co_return {};
    auto query = [connection] {
        SqliteStatement select = connection->prepare(allRowsQuery);
        QMap<QString, QList<CrossReference>> rows;
        while (select.next()) {
            const QString from = select.text(0);
            // Rows without a source verse are skipped. The others arrive with the most votes first
            // within a source, and appending keeps that order.
            if (!from.isEmpty())
                rows[from].append(readRow(select, 1));
        }
        return rows;
    };
    QMap<QString, QList<CrossReference>> rows;
    try {
        rows = co_await BackgroundWorker::runIn(&worker(), std::move(query));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error getting all cross references: ") + errorText(e));
        markUnusable(connection);
    }
    co_return rows;
}

QCoro::Task<QSet<QString>> CrossReferenceServiceSqlite::getFromVerseKeys()
{
    State &s = state();
    checkFile();
    if (s.keys)
        co_return *s.keys;
    const std::optional<FileStamp> database = stampOf(databasePath());
    if (!database) {
        QFile::remove(keyFilePath()); // no marks for a database that is gone
        co_return {};
    }
    // Equal times count as current: for a database modified at 100, a key file of 100 or 150 is
    // read and one of 90 is passed over.
    if (const std::optional<FileStamp> keyFile = stampOf(keyFilePath()); keyFile && keyFile->modified >= database->modified) {
        QSet<QString> keys = readKeyFile();
        if (!keys.isEmpty()) {
            s.keys = keys;
            // The keys can be held without any open connection. The stamp is what lets checkFile
            // notice a replaced database in that state.
            s.stamp = database;
            co_return keys;
        }
    }

    co_await initDatabase(false);
    std::shared_ptr<SqliteConnection> connection = s.connection;
    if (!connection)
        co_return {};
    auto query = [connection] {
        SqliteStatement select = connection->prepare(keysQuery);
        QStringList keys;
        while (select.next()) {
            const QString key = select.text(0);
            if (!key.isEmpty())
                keys.append(key);
        }
        return keys;
    };
    QStringList keys;
    try {
        keys = co_await BackgroundWorker::runIn(&worker(), std::move(query));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Error getting cross reference keys: ") + errorText(e));
        markUnusable(connection);
        co_return {};
    }
    // Keys from a connection that was dropped during the query are returned but not kept. Written
    // to the key file, they would carry a newer time than the replacing database and pass for its
    // keys at the next start.
    if (keys.isEmpty() || s.connection != connection)
        co_return QSet<QString>(keys.cbegin(), keys.cend());
    s.keys = QSet<QString>(keys.cbegin(), keys.cend());
    writeKeyFile(keys);
    co_return *s.keys;
}

bool CrossReferenceServiceSqlite::isOpen()
{
    return state().connection != nullptr;
}

bool CrossReferenceServiceSqlite::isUnusable()
{
    // Looks at the file first, so that a verdict on a replaced or removed copy is not passed on.
    checkFile();
    return state().unusable;
}

QCoro::Task<> CrossReferenceServiceSqlite::discardDatabase()
{
    // The state lets go of the connection before the wait, so calls from here on cannot queue
    // further jobs on it.
    forgetFile();
    // Jobs queued before this one hold the connection; once they are done it is closed, and the file
    // can go (a file in use cannot be deleted everywhere).
    auto drain = [] {};
    co_await BackgroundWorker::runIn(&worker(), std::move(drain));
    DownloadService::clearFile(fileName());
}

void CrossReferenceServiceSqlite::setRetryUnitForTests(milliseconds unit)
{
    // Zero and negative units both restore the default.
    state().retryUnit = unit.count() > 0 ? unit : milliseconds(2000);
}

void CrossReferenceServiceSqlite::resetForTests()
{
    // Running jobs are waited for before the state is cleared under them.
    worker().waitForDone();
    State &s = state();
    s.connection.reset();
    s.stamp.reset();
    s.keys.reset();
    s.opening.reset();
    s.unusable = false;
    s.retryUnit = milliseconds(2000);
    ++s.generation;
}
