#include "core/ServerStore.h"

#include <sqlite3.h>

namespace {
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
} // namespace

Statement::Statement(sqlite3 *db, const char *sql) : m_db(db)
{
    if (!db)
        fail(db, "prepare");
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bindBlob(int index, const QByteArray &value)
{
    if (sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

void Statement::run()
{
    while (next()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArray Statement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

ServerStore::~ServerStore()
{
    sqlite3_close_v2(m_db);
}

void ServerStore::open(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw StoreError("cannot open " + path.toStdString() + ": " + message);
    }
    prepare("PRAGMA foreign_keys = ON").run();
    prepare("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, created_at TEXT NOT NULL)").run();
}

Statement ServerStore::prepare(const char *sql)
{
    return Statement(m_db, sql);
}

void ServerStore::ensureSchema(const QString &part, const QStringList &statements)
{
    Statement known = prepare("SELECT 1 FROM schema_parts WHERE name = ?1");
    known.bind(1, part);
    if (known.next())
        return;
    transaction([&] {
        for (const QString &sql : statements)
            prepare(sql.toUtf8().constData()).run();
        prepare("INSERT INTO schema_parts (name, created_at) VALUES (?1, datetime('now'))").bind(1, part).run();
    });
}

void ServerStore::transaction(const std::function<void()> &fn)
{
    prepare("BEGIN IMMEDIATE").run();
    try {
        fn();
    } catch (...) {
        prepare("ROLLBACK").run();
        throw;
    }
    prepare("COMMIT").run();
}

qint64 ServerStore::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int ServerStore::changes() const
{
    return sqlite3_changes(m_db);
}
