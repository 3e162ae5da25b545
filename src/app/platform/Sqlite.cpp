#include "platform/Sqlite.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>

#include <atomic>

namespace {
constexpr qint64 defaultStepLimit = 200'000'000;
std::atomic<qint64> stepLimitValue{defaultStepLimit};
std::atomic<bool> boundedInterrupted{false};

// Called by SQLite every progressInterval virtual-machine steps on a connection of the application's
// own files, with the connection's count of the current step's work: non-zero ends the statement with
// SQLITE_INTERRUPT. (SQLite's own step counter of a statement grows only when a step returns, too late
// for a step that never does.) Their schema is checked at their opening, and no statement of the
// application's own on a sound file comes near the limit: one step reads or writes a row.
constexpr int progressInterval = 10'000;
int ownFileProgress(void *steps)
{
    const qint64 done = static_cast<std::atomic<qint64> *>(steps)->fetch_add(progressInterval) + progressInterval;
    return done > stepLimitValue.load(std::memory_order_relaxed) ? 1 : 0;
}
// The same for downloaded files and the files made from them, whose statements also end when the
// application closes.
int boundedProgress(void *steps)
{
    if (boundedInterrupted.load(std::memory_order_relaxed))
        return 1;
    return ownFileProgress(steps);
}

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw SqliteError(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database")),
                      db ? sqlite3_errcode(db) & 0xff : SQLITE_MISUSE);
}
} // namespace

bool SqliteError::isDamage() const
{
    return m_code == SQLITE_CORRUPT || m_code == SQLITE_NOTADB || m_pastStepLimit;
}

bool SqliteError::isUnreadable() const
{
    return isDamage() || m_code == SQLITE_IOERR || m_code == SQLITE_CANTOPEN;
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql, std::atomic<qint64> *steps) : m_db(db), m_steps(steps)
{
    if (!db || sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "SQLite prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_steps(other.m_steps)
{
    other.m_stmt = nullptr;
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bindUtf8(int index, std::string_view value)
{
    // An empty view may have no data pointer, which SQLite would store as NULL.
    if (sqlite3_bind_text(m_stmt, index, value.empty() ? "" : value.data(), int(value.size()), SQLITE_STATIC) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const std::optional<QString> &value)
{
    return value ? bind(index, *value) : bindNull(index);
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bindBlob(int index, const QByteArray &value)
{
    if (sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bindBlobView(int index, QByteArrayView value)
{
    // An empty view may have no data pointer, which SQLite would store as NULL.
    if (sqlite3_bind_blob(m_stmt, index, value.isEmpty() ? "" : value.data(), int(value.size()), SQLITE_STATIC) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, "SQLite bind");
    return *this;
}

bool SqliteStatement::next()
{
    if (m_steps)
        m_steps->store(0); // each step has the whole limit
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A statement that failed is reset at once, whatever its caller does next: one left as it is keeps
    // its transaction's locks and refuses every later bind (SQLITE_MISUSE), so that a statement kept for
    // reuse could never run again.
    if (rc == SQLITE_INTERRUPT && m_steps && m_steps->load() > stepLimitValue.load()) {
        sqlite3_reset(m_stmt);
        throw SqliteError(QStringLiteral("SQLite step: the statement ran past its limit of work"), SQLITE_INTERRUPT, true);
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_errcode(m_db) & 0xff;
    sqlite3_reset(m_stmt);
    throw SqliteError(QStringLiteral("SQLite step: %1").arg(message), code);
}

void SqliteStatement::run()
{
    while (next()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::type(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString(QLatin1String(""));
}

std::optional<QString> SqliteStatement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView SqliteStatement::bytes(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

SqliteConnection::SqliteConnection(const QString &path, Mode mode)
{
    // (SQLite would open a folder read-only and fail at the first read.)
    if (QFileInfo(path).isDir())
        throw SqliteError(QStringLiteral("SQLite open: %1 is a folder").arg(path), SQLITE_CANTOPEN);
    const bool ownFile = mode == Mode::OwnFile || mode == Mode::OwnFileReader || mode == Mode::OwnFileAsItStands;
    int flags = mode == Mode::ReadOnly || mode == Mode::OwnFileReader || mode == Mode::OwnFileAsItStands
                    ? SQLITE_OPEN_READONLY
                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (ownFile || mode == Mode::Rebuildable)
        flags |= SQLITE_OPEN_NOFOLLOW;
    QByteArray name = path.toUtf8();
    if (mode == Mode::OwnFileAsItStands) { // a URI: every character that could end its path escaped
        flags |= SQLITE_OPEN_URI;
        name = "file:" + QByteArray(path.startsWith(u'/') ? "" : "/") + QUrl::toPercentEncoding(path, "/:") + "?immutable=1";
    }
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        const int code = m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_NOMEM;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(QStringLiteral("SQLite open: %1").arg(message), code);
    }
    sqlite3_busy_timeout(m_db, defaultBusyTimeoutMs); // another program holding the file briefly is waited for
    sqlite3_wal_hook(
        m_db,
        [](void *pages, sqlite3 *, const char *, int count) {
            static_cast<std::atomic<int> *>(pages)->store(count);
            return SQLITE_OK;
        },
        &m_logPages);
    // No file is trusted to change what its own statements do (the application's own records too:
    // anyone can put a file in their place).
    if (mode != Mode::ReadWrite) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    if (mode == Mode::ReadOnly || mode == Mode::Rebuildable) {
        sqlite3_progress_handler(m_db, progressInterval, boundedProgress, &m_steps);
        m_bounded = true;
    } else if (ownFile) { // never ended at the application's close: its last changes are written then
        sqlite3_progress_handler(m_db, progressInterval, ownFileProgress, &m_steps);
        m_bounded = true;
    }
}

std::unique_ptr<SqliteConnection> SqliteConnection::openChecked(const QString &path, Mode mode,
                                                                std::initializer_list<const char *> tables)
{
    auto connection = std::make_unique<SqliteConnection>(path, mode);
    connection->requireSound();
    connection->requireTables(tables);
    return connection;
}

bool SqliteConnection::moveFile(const QString &path, const QString &newPath)
{
    if (!QDir().rename(path, newPath))
        return false;
    for (const QString &log : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (QFileInfo::exists(path + log))
            QFile::rename(path + log, newPath + log);
    QFile::remove(path + QStringLiteral("-shm"));
    return true;
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

SqliteStatement SqliteConnection::prepare(const char *sql)
{
    return SqliteStatement(m_db, sql, m_bounded ? &m_steps : nullptr);
}

void SqliteConnection::requireTables(std::initializer_list<const char *> names)
{
    SqliteStatement type = prepare("SELECT type FROM sqlite_master WHERE name = ?1");
    for (const char *name : names) {
        type.reset();
        type.bind(1, name);
        if (!type.next() || type.text(0) != QLatin1String("table"))
            throw SqliteError(QStringLiteral("SQLite schema: %1 is not a table").arg(QLatin1String(name)), SQLITE_CORRUPT);
    }
}

void SqliteConnection::requireOnlyTables(std::initializer_list<const char *> names)
{
    requireTables(names);
    QSet<QString> tables;
    for (const char *name : names)
        tables.insert(QString::fromUtf8(name));
    SqliteStatement objects = prepare("SELECT type, name, tbl_name FROM sqlite_master");
    while (objects.next()) {
        const QString type = objects.text(0);
        const bool own = tables.contains(objects.text(2))
            && (type == QLatin1String("table")
                || (type == QLatin1String("index") && objects.text(1).startsWith(QLatin1String("sqlite_autoindex_"))));
        if (!own)
            throw SqliteError(QStringLiteral("SQLite schema: the file holds a %1 %2 of its own").arg(type, objects.text(1)),
                              SQLITE_CORRUPT);
    }
}

void SqliteConnection::requireSound()
{
    SqliteStatement check = prepare("PRAGMA quick_check");
    const QString verdict = check.next() ? check.text(0) : QStringLiteral("no answer");
    if (verdict != QLatin1String("ok"))
        throw SqliteError(QStringLiteral("SQLite check: the file is damaged (%1)").arg(verdict), SQLITE_CORRUPT);
}

void SqliteConnection::transaction(const std::function<void()> &fn)
{
    run("BEGIN IMMEDIATE");
    try {
        fn();
        run("COMMIT"); // a commit that fails (the file busy) rolls back below rather than staying open
    } catch (...) {
        // SQLite may already have rolled back on its own (a full disk, for one); the first failure is
        // the one to report, so a failing rollback is not raised over it.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteConnection::copyTo(SqliteConnection &target)
{
    sqlite3_backup *backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    if (!backup)
        fail(target.m_db, "SQLite copy");
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw SqliteError(QStringLiteral("SQLite copy: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))), rc & 0xff);
}

qint64 SqliteConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

QByteArray SqliteConnection::readBlob(const char *table, const char *column, qint64 rowid, qsizetype room)
{
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(m_db, "main", table, column, rowid, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        fail(m_db, "SQLite blob open");
    }
    const int size = sqlite3_blob_bytes(blob);
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + room);
    bytes.resize(size);
    const int rc = sqlite3_blob_read(blob, bytes.data(), size, 0);
    sqlite3_blob_close(blob);
    if (rc != SQLITE_OK)
        fail(m_db, "SQLite blob read");
    return bytes;
}

void SqliteConnection::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteConnection::stepLimit()
{
    return stepLimitValue.load();
}

void SqliteConnection::setStepLimitForTests(qint64 limit)
{
    stepLimitValue.store(limit > 0 ? limit : defaultStepLimit);
}

void SqliteConnection::interruptBoundedConnections()
{
    boundedInterrupted.store(true);
}

void SqliteConnection::resumeBoundedConnectionsForTests()
{
    boundedInterrupted.store(false);
}
