#pragma once
// The server's SQLite store (<state>/server.sqlite), on the application's SQLite layer: every
// statement is prepared and takes its values as bound parameters. Endpoint areas add their tables
// with ensureSchema, once per store.

#include "platform/AppError.h"
#include "platform/Sqlite.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using StoreError = AppError;
using Statement = SqliteStatement;

class ServerStore
{
public:
    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore &) = delete;
    ServerStore &operator=(const ServerStore &) = delete;

    // Opens or creates the file; throws StoreError when it cannot.
    void open(const QString &path);
    bool isOpen() const { return m_connection != nullptr; }
    // The file: another thread opens a connection of its own to it.
    QString path() const { return m_path; }

    Statement prepare(const char *sql);
    // Runs the statements of a named schema part once; the store remembers which parts it has.
    void ensureSchema(const QString &part, const QStringList &statements);
    // Runs fn inside a transaction; an exception rolls it back and is rethrown.
    void transaction(const std::function<void()> &fn);
    qint64 lastInsertId() const;
    int changes() const;

private:
    SqliteConnection &connection() const;

    std::unique_ptr<SqliteConnection> m_connection;
    QString m_path;
};
