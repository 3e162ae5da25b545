/*
 * Wraps one SQLite connection, with errors reported as StoreError. open must come first: it sets
 * up the connection and the schema_parts table that ensureSchema relies on, and every statement
 * goes through connection(), which throws until then.
 */
#include "core/ServerStore.h"

ServerStore::~ServerStore() = default;

void ServerStore::open(const QString &path)
{
    try {
        m_connection = std::make_unique<SqliteConnection>(path);
    } catch (const AppError &e) {
        throw StoreError(QStringLiteral("cannot open %1: %2").arg(path, e.message()));
    }
    m_path = path;
    // SQLite keeps foreign_keys and synchronous per connection, so another connection to path()
    // has to set its own; WAL mode stays with the file.
    prepare("PRAGMA foreign_keys = ON").run();
    // A write-ahead log synced at checkpoints: a sign-in or a session check does not wait for the disk
    // (the store of a stand-in server need not survive a power cut).
    prepare("PRAGMA journal_mode = WAL").run();
    prepare("PRAGMA synchronous = NORMAL").run();
    prepare("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, created_at TEXT NOT NULL)").run();
}

SqliteConnection &ServerStore::connection() const
{
    if (!m_connection)
        throw StoreError(QStringLiteral("the store is not open"));
    return *m_connection;
}

Statement ServerStore::prepare(const char *sql)
{
    return connection().prepare(sql);
}

void ServerStore::ensureSchema(const QString &part, const QStringList &statements)
{
    // Only the name is looked up: editing the statements of a part a store already has changes
    // nothing there. Later changes need a part with a new name.
    Statement known = prepare("SELECT 1 FROM schema_parts WHERE name = ?1");
    known.bind(1, part);
    if (known.next())
        return;
    // The tables and the part's name are committed together, so a failed statement leaves the part
    // unrecorded and the next call tries it again.
    transaction([&] {
        for (const QString &sql : statements)
            prepare(sql.toUtf8().constData()).run();
        prepare("INSERT INTO schema_parts (name, created_at) VALUES (?1, datetime('now'))").bind(1, part).run();
    });
}

void ServerStore::transaction(const std::function<void()> &fn)
{
    connection().transaction(fn);
}

qint64 ServerStore::lastInsertId() const
{
    return connection().lastInsertId();
}

int ServerStore::changes() const
{
    return connection().changes();
}
