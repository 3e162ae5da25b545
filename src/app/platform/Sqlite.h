#pragma once
// The SQLite layer, on SQLite's C interface, of the application and of the local server. Every
// statement is prepared, and values reach it only as bound parameters. A connection is used by one
// thread at a time; the owner decides which (the study database keeps one worker thread for its
// connection). Failures arrive as SqliteError (an AppError) with SQLite's own message and code.
//
// Downloaded files (read-only connections) come from outside: a step of a statement there (the work
// up to its next row) ends with SQLITE_INTERRUPT once it has taken more than readOnlyStepLimit()
// virtual-machine steps, or once the application is closing (interruptReadOnlyConnections), so that
// no file can keep a worker busy for ever. A writable database is never interrupted: its writes
// finish.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/AppError.h"

struct sqlite3;
struct sqlite3_stmt;

// A failure of SQLite, with its primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
class SqliteError : public AppError
{
public:
    SqliteError(const QString &message, int code) : AppError(message), m_code(code) {}
    int code() const { return m_code; }
    // Whether the code says the file is not a sound database (damaged, or not a database at all).
    bool isDamage() const;

private:
    int m_code;
};

class SqliteStatement
{
public:
    // steps: the connection's count of work done in the current step, when it is bounded.
    SqliteStatement(sqlite3 *db, const char *sql, std::atomic<qint64> *steps = nullptr); // throws AppError
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters are numbered from 1. A missing optional text is bound as NULL.
    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bind(int index, const std::optional<QString> &value);
    SqliteStatement &bind(int index, const char *value) { return bind(index, QString::fromUtf8(value)); }
    SqliteStatement &bind(int index, qint64 value);
    // UTF-8 text that stays valid until the statement has run (no copy is made).
    SqliteStatement &bindUtf8(int index, std::string_view value);
    SqliteStatement &bind(int index, int value) { return bind(index, qint64(value)); }
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bindBlob(int index, const QByteArray &value);
    SqliteStatement &bindNull(int index);

    // Steps once: true when a row is ready to read, false when the statement is done. Throws AppError.
    bool next();
    // Steps to the end (for statements that return no rows).
    void run();
    void reset(); // to run again with new bindings

    bool isNull(int column) const;
    QString text(int column) const; // NULL reads as ""
    std::optional<QString> optionalText(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    // The bytes of a text or blob column, valid until the next step.
    QByteArrayView bytes(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::atomic<qint64> *m_steps = nullptr;
};

class SqliteConnection
{
public:
    enum class Mode {
        ReadWrite, // the file is created when missing
        // The application's own records: read-write, created when missing, and never opened through a
        // symbolic link (a link in the file's place fails the open).
        OwnFile,
        // A reader of such a file beside its writer (WAL): read-only, never through a link.
        OwnFileReader,
        // Downloaded files: never created or written, and opened defensively (no writes to the schema,
        // no functions called from a schema that came with the file).
        ReadOnly,
    };

    // Opens the file; throws AppError when it cannot.
    explicit SqliteConnection(const QString &path, Mode mode = Mode::ReadWrite);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    SqliteStatement prepare(const char *sql);
    void run(const char *sql) { prepare(sql).run(); }
    // Throws SqliteError (SQLITE_CORRUPT) unless every name is a real table of the file: a view or a
    // missing table in its place could make a plain SELECT run without end.
    void requireTables(std::initializer_list<const char *> names);
    // Runs fn inside a write transaction; an exception rolls it back and is rethrown.
    void transaction(const std::function<void()> &fn);
    // Pages in the write-ahead log after the last commit (WAL mode; 0 before the first).
    int logPages() const { return m_logPages.load(); }
    // Copies the whole database into target (an in-memory connection, say), replacing its content.
    void copyTo(SqliteConnection &target);
    qint64 lastInsertId() const;
    int changes() const; // rows changed by the last statement

    // The most virtual-machine steps one step of a statement of a read-only connection may take (a
    // few seconds of work; the largest query of a sound downloaded file needs a small share of it).
    static qint64 readOnlyStepLimit();
    // Tests: another limit (zero restores the default).
    static void setReadOnlyStepLimitForTests(qint64 limit);
    // Ends the statements running on read-only connections, and every later one, at their next
    // progress check: the application is closing. Safe from any thread.
    static void interruptReadOnlyConnections();
    // Tests: read-only connections run again.
    static void resumeReadOnlyConnectionsForTests();

private:
    sqlite3 *m_db = nullptr;
    std::atomic<qint64> m_steps{0}; // work of the current step, counted by the progress handler
    std::atomic<int> m_logPages{0};
    bool m_bounded = false;         // read-only: steps are bounded
};
