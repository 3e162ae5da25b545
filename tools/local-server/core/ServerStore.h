#pragma once
// The server's SQLite store (<state>/server.sqlite). Every statement is prepared and takes its values
// as bound parameters. Endpoint areas add their tables with ensureSchema, once per store.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters are numbered from 1.
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const char *value) { return bind(index, QString::fromUtf8(value)); }
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, double value);
    Statement &bindBlob(int index, const QByteArray &value);
    Statement &bindNull(int index);

    // Steps once: true when a row is ready to read, false when the statement is done.
    bool next();
    // Steps to the end (for statements that return no rows).
    void run();
    void reset(); // to run again with new bindings

    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

class ServerStore
{
public:
    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore &) = delete;
    ServerStore &operator=(const ServerStore &) = delete;

    // Opens or creates the file; throws StoreError when it cannot.
    void open(const QString &path);
    bool isOpen() const { return m_db != nullptr; }

    Statement prepare(const char *sql);
    // Runs the statements of a named schema part once; the store remembers which parts it has.
    void ensureSchema(const QString &part, const QStringList &statements);
    // Runs fn inside a transaction; an exception rolls it back and is rethrown.
    void transaction(const std::function<void()> &fn);
    qint64 lastInsertId() const;
    int changes() const;

private:
    sqlite3 *m_db = nullptr;
};
