/*
 * Stores and looks up study records in an SQLite file, running each query or insert as a job on
 * the one worker thread of its StudyDatabase and handing the result back through a coroutine task.
 * Table<Record> supplies the SQL fragments and conversions that the generic select and insert code
 * is built from. A file that cannot serve is moved away: at opening a new one is tried at once,
 * while in a later job the object is marked damaged and shared() opens another. The shared state
 * has no lock, so shared() and its continuations must stay on one thread.
 */
#include "db/StudyDatabase.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QCoro/QCoroFuture>
#include <atomic>
#include <sqlite3.h>

using namespace study;

namespace {
// The tables, columns and indexes. Names are fixed here; values only ever reach SQL as bound parameters.
const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS StrongEntry (id INTEGER PRIMARY KEY, key TEXT NOT NULL, lang TEXT, lemma TEXT, "
    "transliteration TEXT, description TEXT, translationList TEXT)",
    "CREATE UNIQUE INDEX IF NOT EXISTS StrongEntry_key ON StrongEntry (key COLLATE NOCASE)",
    "CREATE TABLE IF NOT EXISTS StrongOccurrence (id INTEGER PRIMARY KEY, strongId TEXT NOT NULL, book TEXT NOT NULL, "
    "chapter INTEGER NOT NULL, verse INTEGER NOT NULL, refIndex TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS StrongOccurrence_strongId ON StrongOccurrence (strongId)",
    "CREATE INDEX IF NOT EXISTS StrongOccurrence_refIndex_chapter_verse ON StrongOccurrence (refIndex, chapter, verse)",
    "CREATE TABLE IF NOT EXISTS VerseMapRow (id INTEGER PRIMARY KEY, bookAbbr TEXT NOT NULL, chapter INTEGER NOT NULL, "
    "verse INTEGER NOT NULL, pos TEXT NOT NULL, strongId TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS VerseMapRow_bookAbbr_chapter_verse ON VerseMapRow (bookAbbr, chapter, verse)",
    "CREATE TABLE IF NOT EXISTS VerseTextRow (id INTEGER PRIMARY KEY, bookEn TEXT NOT NULL, chapter INTEGER NOT NULL, "
    "verse INTEGER NOT NULL, text TEXT)",
    "CREATE INDEX IF NOT EXISTS VerseTextRow_bookEn_chapter_verse ON VerseTextRow (bookEn, chapter, verse)",
    "CREATE TABLE IF NOT EXISTS Commentary (id INTEGER PRIMARY KEY, bookEn TEXT NOT NULL, chapter INTEGER NOT NULL, "
    "verse INTEGER NOT NULL, author TEXT NOT NULL, quote TEXT NOT NULL, source TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS Commentary_bookEn_chapter_verse ON Commentary (bookEn, chapter, verse)",
};

// The schema's version, kept in the file's user_version. A file at 0 is new, or was filled elsewhere
// without it: the tables and indexes it lacks are made and nothing stored in it is touched. A file at a
// higher version than this program knows is left alone.
constexpr qint64 schemaVersion = 1;
// Repeats the number in schemaVersion and must change with it. Were schemaVersion 2 and this still
// 1, each open would find 1 < 2 and run the schema again.
const char *const setSchemaVersion = "PRAGMA user_version = 1";

// A database written in place is never reached through a link below the application-support folder:
// a link in the file's place, or among the folders on the way, refuses the open. Links in the places
// of the files SQLite makes beside it (its journal) are removed, so that SQLite makes real ones.
void refuseLinks(const QString &path)
{
    // Thrown as AppError, which the SqliteError handler in openConnection does not take, so the
    // linked file is not set aside and replaced.
    if (const std::optional<QString> link = SafeFiles::linkBelowAppSupport(path))
        throw AppError(QStringLiteral("%1 is a symbolic link; nothing is written through it").arg(*link));
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString sidecar = path + QLatin1String(suffix);
        if (QFileInfo(sidecar).isSymLink())
            SafeFiles::removePath(sidecar);
    }
}

// How a record maps onto its table: column 0 (parameter 1) is the id, the others follow in this order.
template<typename Record>
struct Table;

// In each specialization the column list, parameter numbers, bind and read depend on one another:
// a new column has to be added to all four, and to the schema, in the same position.
template<>
struct Table<StrongEntry>
{
    static constexpr const char *name = "StrongEntry";
    static constexpr const char *columns = "key, lang, lemma, transliteration, description, translationList";
    static constexpr const char *parameters = "?2, ?3, ?4, ?5, ?6, ?7";
    static void bind(SqliteStatement &s, const StrongEntry &r)
    {
        // Parameters count from 1 and result columns from 0, so lemma is bound as 4 and read back
        // as 3. Parameter 1, the id, is left to put().
        s.bind(2, r.key).bind(3, r.lang).bind(4, r.lemma).bind(5, r.transliteration).bind(6, r.description).bind(7, r.translationList);
    }
    static StrongEntry read(const SqliteStatement &s)
    {
        // The values fill the record by position, so their order must follow that of its members.
        return {s.integer(0), s.text(1), s.optionalText(2), s.optionalText(3), s.optionalText(4), s.optionalText(5), s.optionalText(6)};
    }
};

template<>
struct Table<StrongOccurrence>
{
    static constexpr const char *name = "StrongOccurrence";
    static constexpr const char *columns = "strongId, book, chapter, verse, refIndex";
    static constexpr const char *parameters = "?2, ?3, ?4, ?5, ?6";
    static void bind(SqliteStatement &s, const StrongOccurrence &r)
    {
        s.bind(2, r.strongId).bind(3, r.book).bind(4, r.chapter).bind(5, r.verse).bind(6, r.refIndex);
    }
    static StrongOccurrence read(const SqliteStatement &s)
    {
        return {s.integer(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.text(5)};
    }
};

template<>
struct Table<VerseMapRow>
{
    static constexpr const char *name = "VerseMapRow";
    static constexpr const char *columns = "bookAbbr, chapter, verse, pos, strongId";
    static constexpr const char *parameters = "?2, ?3, ?4, ?5, ?6";
    // These numbers belong to the select that recordsOfVerse binds, not to the insert above. A
    // table without a verseFilter, such as StrongOccurrence, cannot be used with recordsOfVerse:
    // it would not compile.
    static constexpr const char *verseFilter = "bookAbbr = ?1 AND chapter = ?2 AND verse = ?3";
    static void bind(SqliteStatement &s, const VerseMapRow &r)
    {
        s.bind(2, r.bookAbbr).bind(3, r.chapter).bind(4, r.verse).bind(5, r.pos).bind(6, r.strongId);
    }
    static VerseMapRow read(const SqliteStatement &s)
    {
        return {s.integer(0), s.text(1), s.integer(2), s.integer(3), s.text(4), s.text(5)};
    }
};

template<>
struct Table<VerseTextRow>
{
    static constexpr const char *name = "VerseTextRow";
    static constexpr const char *columns = "bookEn, chapter, verse, text";
    static constexpr const char *parameters = "?2, ?3, ?4, ?5";
    static constexpr const char *verseFilter = "bookEn = ?1 AND chapter = ?2 AND verse = ?3";
    static void bind(SqliteStatement &s, const VerseTextRow &r)
    {
        s.bind(2, r.bookEn).bind(3, r.chapter).bind(4, r.verse).bind(5, r.text);
    }
    static VerseTextRow read(const SqliteStatement &s)
    {
        return {s.integer(0), s.text(1), s.integer(2), s.integer(3), s.optionalText(4)};
    }
};

template<>
struct Table<Commentary>
{
    static constexpr const char *name = "Commentary";
    static constexpr const char *columns = "bookEn, chapter, verse, author, quote, source";
    static constexpr const char *parameters = "?2, ?3, ?4, ?5, ?6, ?7";
    static constexpr const char *verseFilter = "bookEn = ?1 AND chapter = ?2 AND verse = ?3";
    static void bind(SqliteStatement &s, const Commentary &r)
    {
        s.bind(2, r.bookEn).bind(3, r.chapter).bind(4, r.verse).bind(5, r.author).bind(6, r.quote).bind(7, r.source);
    }
    static Commentary read(const SqliteStatement &s)
    {
        return {s.integer(0), s.text(1), s.integer(2), s.integer(3), s.text(4), s.text(5), s.text(6)};
    }
};

// The records matching the filter, in stored order.
template<typename Record>
SqliteStatement selectWhere(SqliteConnection &connection, const char *filter)
{
    // For VerseTextRow with the filter "0" this gives "SELECT id, bookEn, chapter, verse, text
    // FROM VerseTextRow WHERE 0 ORDER BY id". The filter goes into the SQL as it stands, so it
    // must be a constant of this file, with values bound afterwards.
    const QByteArray sql = QByteArray("SELECT id, ") + Table<Record>::columns + " FROM " + Table<Record>::name
        + " WHERE " + filter + " ORDER BY id";
    return connection.prepare(sql.constData());
}

// Steps the statement to its end, so its parameters must be bound beforehand; no match gives an
// empty list.
template<typename Record>
QList<Record> readAll(SqliteStatement &statement)
{
    QList<Record> records;
    while (statement.next())
        records.append(Table<Record>::read(statement));
    return records;
}

template<typename Record>
QList<Record> recordsOfVerse(SqliteConnection &connection, const QString &book, qint64 chapter, qint64 verse)
{
    SqliteStatement select = selectWhere<Record>(connection, Table<Record>::verseFilter);
    select.bind(1, book).bind(2, chapter).bind(3, verse);
    return readAll<Record>(select);
}

// Opens the file as one that came from outside and brings its schema to this program's version, in
// one transaction; then checks that the five tables are real tables with the columns read. Throws
// SqliteError when the file cannot serve (cannotServe), AppError when it is not this program's to
// change.
std::shared_ptr<SqliteConnection> openSchema(const QString &path)
{
    // Has to come before the open, since SQLite would otherwise already have followed a link to
    // the file or its journal.
    refuseLinks(path);
    std::shared_ptr<SqliteConnection> connection =
        SqliteConnection::openChecked(path, SqliteConnection::Mode::Rebuildable, {});
    SqliteStatement version = connection->prepare("PRAGMA user_version");
    const qint64 stored = version.next() ? version.integer(0) : 0;
    // An AppError again, so that a newer file is reported and left in place instead of being set
    // aside for an empty one.
    if (stored > schemaVersion)
        throw AppError(QStringLiteral("it was made by a newer version of the program (schema %1, this one knows %2)")
                           .arg(stored)
                           .arg(schemaVersion));
    // A file at 0 gets the whole schema and becomes 1; a file at 1 skips this, and a table it
    // lacks is left for the checks below to find. The version is written in the same transaction
    // as the tables, so an interrupted run leaves 0 and is repeated at the next open, which IF NOT
    // EXISTS allows.
    if (stored < schemaVersion) {
        connection->transaction([&connection] {
            for (const char *statement : schema)
                connection->run(statement);
            connection->run(setSchemaVersion);
        });
    }
    connection->requireTables({Table<StrongEntry>::name, Table<StrongOccurrence>::name, Table<VerseMapRow>::name,
                               Table<VerseTextRow>::name, Table<Commentary>::name});
    // Preparing is enough for SQLite to resolve every column name, so a missing column fails here
    // with SQLITE_ERROR and not in a later query. The statements are dropped without being run.
    selectWhere<StrongEntry>(*connection, "0");
    selectWhere<StrongOccurrence>(*connection, "0");
    selectWhere<VerseMapRow>(*connection, "0");
    selectWhere<VerseTextRow>(*connection, "0");
    selectWhere<Commentary>(*connection, "0");
    return connection;
}

// Whether the failure says the file cannot serve, and is better replaced: damaged, unreadable, or
// SQLITE_ERROR (a view where a table goes, a column missing, a trigger of the file's own failing).
bool cannotServe(const SqliteError &e)
{
    // Both openConnection and onWorker move the file away on this answer, so each code added here
    // is one more failure after which the reader starts again with an empty database.
    return e.isUnreadable() || e.code() == SQLITE_ERROR;
}

// Moves a file that cannot serve out of the way of a new one. False when it could not be moved.
bool setAside(const QString &path, const QString &reason)
{
    const QString kept = Folders::freeBackupPath(path);
    const bool moved = SqliteConnection::moveFile(path, kept);
    debugLog(moved ? QStringLiteral("The study database cannot serve (%1); it was set aside as %2").arg(reason, kept)
                   : QStringLiteral("The study database cannot serve (%1) and could not be set aside").arg(reason));
    // openConnection needs the answer, because a new file can be made only once the path is free;
    // onWorker gives up its connection either way.
    return moved;
}

// openSchema, and once more on a new file when the one there cannot serve.
std::shared_ptr<SqliteConnection> openConnection(const QString &path)
{
    try {
        // The inner try allows one replacement; the outer one puts the path into the message,
        // whichever of the two attempts failed.
        try {
            return openSchema(path);
        } catch (const SqliteError &e) {
            // The failed attempt's connection was released as the exception left openSchema, so it
            // no longer holds the file when it is moved. If the move fails the error goes on,
            // since a second attempt would meet the same file.
            if (!cannotServe(e) || !setAside(path, e.message()))
                throw;
        }
        // Reached only after a file was set aside. A failure here is not retried, so a fault that
        // a new file does not cure cannot loop.
        return openSchema(path);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("The study database %1 cannot be opened (%2)").arg(path, e.message()));
    }
}
} // namespace

// What the jobs need of a database. Each job holds it through a shared pointer and does not touch
// the StudyDatabase itself. After the open the connection is used on the worker thread alone,
// while damaged is atomic because isDamaged() may read it from another thread.
struct StudyDatabase::File
{
    QString path;
    std::shared_ptr<SqliteConnection> connection; // none once set aside
    std::atomic<bool> damaged{false};
};

namespace {
// The one database of the process and the open that may be under way. At most one open is recorded
// at a time, and later callers wait on its future instead of starting their own.
struct SharedDatabase
{
    std::shared_ptr<StudyDatabase> instance;
    std::optional<QFuture<void>> opening; // finishes when the open in flight has ended
    int generation = 0;                   // moved on by resetSharedForTests
};

SharedDatabase &sharedDatabase()
{
    static SharedDatabase state;
    return state;
}

// Runs detached from the caller that started it and reports through done, which finishes on
// success and failure alike. Its arguments are taken by value because they must outlive the
// suspension.
QCoro::Task<> openSharedDatabase(std::shared_ptr<QPromise<void>> done, int generation)
{
    std::unique_ptr<StudyDatabase> database;
    try {
        database = co_await StudyDatabase::open(StudyDatabase::defaultPath());
    } catch (const std::exception &) {
        // Silent: the callers go on with their other sources and the next call tries again.
    }
    SharedDatabase &state = sharedDatabase();
    // A reset during the open makes the numbers differ, say 0 here against 1 in the state. The
    // database just opened is then dropped, and an open begun since the reset keeps its own entry.
    if (state.generation == generation) {
        state.instance = std::move(database);
        state.opening.reset();
    }
    // Must follow the assignment above, or waiters could wake to an instance not yet stored. It
    // also runs for an outdated generation, whose waiters would otherwise wait without end.
    done->finish();
}
} // namespace

// Gives the open database, joins an open in flight or starts one. The result is null when the open
// failed, so callers must check it.
QCoro::Task<std::shared_ptr<StudyDatabase>> StudyDatabase::shared()
{
    // Copies: QCoro moves from an lvalue given to co_return.
    SharedDatabase &state = sharedDatabase();
    if (state.instance && !state.instance->isDamaged())
        co_return std::shared_ptr<StudyDatabase>(state.instance);
    // Gives up this reference only; a caller still holding the damaged object keeps it, and its
    // queries throw StudyDatabaseDamaged.
    state.instance.reset(); // a damaged one was set aside: a new file is made
    QFuture<void> opening;
    if (state.opening) {
        opening = *state.opening;
    } else {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        opening = done->future();
        // Recorded before the coroutine starts, because that runs at once up to its first
        // suspension and clears the entry when it ends. Set afterwards, a finished future could
        // stay here, and after a failed open each later call would get null without a new attempt.
        state.opening = opening;
        openSharedDatabase(done, state.generation);
    }
    co_await opening;
    // Read again after the wait, since the instance was set, or a reset happened, while this
    // coroutine was suspended.
    co_return std::shared_ptr<StudyDatabase>(sharedDatabase().instance);
}

void StudyDatabase::resetSharedForTests()
{
    SharedDatabase &state = sharedDatabase();
    state.instance.reset();
    state.opening.reset();
    // Tells an open still in flight that its result is no longer wanted; clearing the two fields
    // alone would let it store its database later.
    ++state.generation;
}

QString StudyDatabase::defaultPath()
{
    return QDir(Folders::appSupport()).filePath(QStringLiteral("study.sqlite"));
}

StudyDatabase::StudyDatabase(const QString &path) : m_file(std::make_shared<File>())
{
    m_file->path = path;
    // With one thread the jobs run one after another, so the connection needs no lock and a
    // transaction is not mixed with another job's statements.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1); // the connection keeps its one thread
}

StudyDatabase::~StudyDatabase()
{
    // Blocks until the queued and running jobs are done, so destroying the object during a long
    // import waits for that import.
    m_worker.waitForDone();
}

bool StudyDatabase::isDamaged() const
{
    return m_file->damaged.load();
}

// Runs fn with the connection on the worker thread. fn is copied into the job and may run after
// the caller has returned, so it must capture values, not references to the caller's locals. What
// it throws reaches the awaiting caller.
template<typename Fn>
auto StudyDatabase::onWorker(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, SqliteConnection &>>
{
    auto job = [file = m_file, fn] {
        // Met by jobs that were queued behind the one that found the damage, and by calls made on
        // the old object later.
        if (!file->connection)
            throw StudyDatabaseDamaged(QStringLiteral("The study database %1 was set aside").arg(file->path));
        try {
            return fn(*file->connection);
        } catch (const SqliteError &e) {
            // A failure that does not condemn the file goes to the caller, and the connection
            // stays in use for the next job.
            if (!cannotServe(e))
                throw;
            file->connection.reset(); // closed before the file is moved
            file->damaged = true;
            setAside(file->path, e.message());
            throw StudyDatabaseDamaged(QStringLiteral("The study database %1 cannot serve (%2)").arg(file->path, e.message()));
        }
    };
    return BackgroundWorker::runIn(&m_worker, std::move(job));
}

QCoro::Task<std::unique_ptr<StudyDatabase>> StudyDatabase::open(QString path)
{
    std::unique_ptr<StudyDatabase> database(new StudyDatabase(path));
    auto opening = BackgroundWorker::runIn(&database->m_worker, [path] { return openConnection(path); });
    // Set from the awaiting coroutine, not the worker; no job can read it yet, because the
    // database has not been handed out. If the open throws, the unfinished object is destroyed and
    // its destructor waits for the worker.
    database->m_file->connection = co_await std::move(opening);
    co_return database;
}

QCoro::Task<QList<VerseMapRow>> StudyDatabase::verseMapRows(QString bookAbbr, qint64 chapter, qint64 verse)
{
    return onWorker([bookAbbr, chapter, verse](SqliteConnection &c) { return recordsOfVerse<VerseMapRow>(c, bookAbbr, chapter, verse); });
}

QCoro::Task<std::optional<VerseTextRow>> StudyDatabase::verseTextRow(QString bookEn, qint64 chapter, qint64 verse)
{
    return onWorker([bookEn, chapter, verse](SqliteConnection &c) -> std::optional<VerseTextRow> {
        const QList<VerseTextRow> rows = recordsOfVerse<VerseTextRow>(c, bookEn, chapter, verse);
        if (rows.isEmpty())
            return std::nullopt;
        // Nothing in the schema prevents several rows for one verse; the order by id makes this
        // the one with the lowest id.
        return rows.first();
    });
}

QCoro::Task<QList<Commentary>> StudyDatabase::commentaries(QString bookEn, qint64 chapter, qint64 verse)
{
    return onWorker([bookEn, chapter, verse](SqliteConnection &c) { return recordsOfVerse<Commentary>(c, bookEn, chapter, verse); });
}

QCoro::Task<QList<StrongOccurrence>> StudyDatabase::strongOccurrences(QString strongId)
{
    return onWorker([strongId](SqliteConnection &c) {
        // Compares case-sensitively, unlike strongEntry(): with "G25" stored in both tables, "g25"
        // finds the entry but no occurrences.
        SqliteStatement select = selectWhere<StrongOccurrence>(c, "strongId = ?1");
        select.bind(1, strongId);
        return readAll<StrongOccurrence>(select);
    });
}

QCoro::Task<std::optional<StrongEntry>> StudyDatabase::strongEntry(QString key)
{
    return onWorker([key](SqliteConnection &c) -> std::optional<StrongEntry> {
        // The collation must be the one of the StrongEntry_key index, or SQLite could not use that
        // index for this lookup. That index is unique, so one row is enough to read.
        SqliteStatement select = selectWhere<StrongEntry>(c, "key = ?1 COLLATE NOCASE");
        select.bind(1, key);
        if (!select.next())
            return std::nullopt;
        return Table<StrongEntry>::read(select);
    });
}

QCoro::Task<qint64> StudyDatabase::commentaryCount()
{
    return onWorker([](SqliteConnection &c) {
        SqliteStatement count = c.prepare("SELECT count(*) FROM Commentary");
        return count.next() ? count.integer(0) : qint64(0);
    });
}

// Inserts the records in list order and returns them with their ids filled in. An id already
// taken, or a StrongEntry key differing from a stored one only in ASCII case, makes the insert
// fail; nothing is overwritten.
template<typename Record>
QCoro::Task<QList<Record>> StudyDatabase::put(QList<Record> records)
{
    return onWorker([records](SqliteConnection &c) {
        QList<Record> stored = records;
        // For VerseTextRow: "INSERT INTO VerseTextRow (id, bookEn, chapter, verse, text) VALUES
        // (?1, ?2, ?3, ?4, ?5)".
        const QByteArray sql = QByteArray("INSERT INTO ") + Table<Record>::name + " (id, " + Table<Record>::columns
            + ") VALUES (?1, " + Table<Record>::parameters + ")";
        // One transaction for the whole list, so that the records share a single commit instead of
        // paying for one each.
        c.transaction([&] {
            SqliteStatement insert = c.prepare(sql.constData());
            for (Record &record : stored) {
                if (record.id == autoId)
                    insert.bindNull(1);
                else
                    insert.bind(1, record.id);
                Table<Record>::bind(insert, record);
                insert.run();
                // Read before the next insert, which would replace it; for a record with its own
                // id it gives that same id.
                record.id = c.lastInsertId();
                // SQLite needs the reset before the statement can be bound and run again.
                insert.reset();
            }
        });
        return stored;
    });
}

// The template put() is defined in this file, so code elsewhere reaches it through this and the
// four methods below, which fix the record type.
QCoro::Task<QList<Commentary>> StudyDatabase::putCommentaries(QList<Commentary> records)
{
    return put(std::move(records));
}

QCoro::Task<QList<StrongEntry>> StudyDatabase::putStrongEntries(QList<StrongEntry> records)
{
    return put(std::move(records));
}

QCoro::Task<QList<StrongOccurrence>> StudyDatabase::putStrongOccurrences(QList<StrongOccurrence> records)
{
    return put(std::move(records));
}

QCoro::Task<QList<VerseMapRow>> StudyDatabase::putVerseMapRows(QList<VerseMapRow> records)
{
    return put(std::move(records));
}

QCoro::Task<QList<VerseTextRow>> StudyDatabase::putVerseTextRows(QList<VerseTextRow> records)
{
    return put(std::move(records));
}

// Stores commentaries as the producer hands them over, without gathering them in a list first. The
// producer runs on the worker thread inside the open transaction, so it must not wait for another
// call on this database: that job could not start until the producer returned.
QCoro::Task<qint64> StudyDatabase::putCommentaryStream(CommentaryProducer producer)
{
    return onWorker([producer](SqliteConnection &c) {
        qint64 stored = 0;
        c.transaction([&] {
            // The id is left out, so SQLite assigns it, and the numbers are one lower than in
            // Table<Commentary>: bookEn is ?1 here and ?2 there.
            SqliteStatement insert = c.prepare("INSERT INTO Commentary (bookEn, chapter, verse, author, quote, source) "
                                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            producer([&](const CommentaryText &r) {
                insert.bindUtf8(1, r.bookEn).bind(2, r.chapter).bind(3, r.verse);
                insert.bindUtf8(4, r.author).bindUtf8(5, r.quote).bindUtf8(6, r.source);
                insert.run();
                insert.reset();
                // Counted after the run, so a row whose insert throws is not included.
                ++stored;
            });
        });
        return stored;
    });
}
