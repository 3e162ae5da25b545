#pragma once
// The SQLite layer, on SQLite's C interface, of the application and of the local server. Every
// statement is prepared, and values reach it only as bound parameters. A connection is used by one
// thread at a time; the owner decides which (the study database keeps one worker thread for its
// connection). Failures arrive as SqliteError (an AppError) with SQLite's own message and code.
//
// Downloaded files (read-only connections), and the files the application makes from them (which
// anyone could replace), come from outside. Their connections are bounded: a step of a statement (the
// work up to its next row) ends with SQLITE_INTERRUPT once it has taken more than stepLimit()
// virtual-machine steps, which only a file made to hang needs (the step then fails as damage), or once
// the application is closing (interruptBoundedConnections), so that no file can keep a worker busy for
// ever. The application's own records are never interrupted: their writes finish.
//
// Nothing in the place of a file is taken for one: a folder there fails the open (SQLITE_CANTOPEN).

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
    SqliteError(const QString &message, int code, bool pastStepLimit = false)
        : AppError(message), m_code(code), m_pastStepLimit(pastStepLimit)
    {
    }
    int code() const { return m_code; }
    // Whether the file is not a sound database: damaged, not a database at all, or made to hang (a
    // step of a bounded connection went past its limit).
    bool isDamage() const;
    // isDamage(), or the file could not be read (an I/O error) or not opened at all (a folder in its
    // place, no permission): a file that can be fetched or made again is better replaced.
    bool isUnreadable() const;

private:
    int m_code;
    bool m_pastStepLimit;
};

class SqliteStatement
{
public:
    // steps: the connection's count of work done in the current step, when it is bounded.
    SqliteStatement(sqlite3 *db, const char *sql, std::atomic<qint64> *steps = nullptr); // throws SqliteError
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
    // Bytes that stay valid until the statement has run (no copy is made: a record text of megabytes).
    SqliteStatement &bindBlobView(int index, QByteArrayView value);
    SqliteStatement &bindNull(int index);

    // Steps once: true when a row is ready to read, false when the statement is done. Throws AppError.
    bool next();
    // Steps to the end (for statements that return no rows).
    void run();
    void reset(); // to run again with new bindings

    bool isNull(int column) const;
    int type(int column) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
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
        // Such a file read as it stands, without its locks, its log or its shared-memory index, for a
        // copy of it when it cannot be read beside its writers (another program holds its lock, a full
        // disk leaves no room for the index): read-only, never through a link.
        OwnFileAsItStands,
        // Downloaded files: never created or written, bounded, and opened defensively (no writes to the
        // schema, no functions called from a schema that came with the file).
        ReadOnly,
        // A file the application makes from downloaded data and can make again (the study database):
        // read-write, created when missing, never through a link, and bounded and defensive as a
        // downloaded file, since anyone could have put another file in its place.
        Rebuildable,
    };

    // Opens the file; throws SqliteError when it cannot.
    explicit SqliteConnection(const QString &path, Mode mode = Mode::ReadWrite);
    // Opens a file that came from outside as a downloaded file is opened: checked whole (quick_check)
    // and each of the tables named checked to be a real table (requireTables). Throws SqliteError,
    // isUnreadable() when the file is to be replaced.
    static std::unique_ptr<SqliteConnection> openChecked(const QString &path, Mode mode,
                                                         std::initializer_list<const char *> tables);
    // Moves the database file (or whatever is in its place) to newPath, with its journal and
    // write-ahead log, and removes its shared-memory index; no connection may be open on it. False
    // when the file itself could not be moved.
    static bool moveFile(const QString &path, const QString &newPath);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    SqliteStatement prepare(const char *sql);
    void run(const char *sql) { prepare(sql).run(); }
    // Throws SqliteError (SQLITE_CORRUPT) unless every name is a real table of the file: a view or a
    // missing table in its place could make a plain SELECT run without end.
    void requireTables(std::initializer_list<const char *> names);
    // requireTables, and the file holds nothing else but SQLite's own indexes of them: no view, trigger
    // or other object (one planted in a file could run without end on a read or write of a table).
    void requireOnlyTables(std::initializer_list<const char *> names);
    // Throws SqliteError (SQLITE_CORRUPT) unless PRAGMA quick_check finds the file sound.
    void requireSound();
    // Runs fn inside a write transaction; an exception rolls it back and is rethrown.
    void transaction(const std::function<void()> &fn);
    // Pages in the write-ahead log after the last commit (WAL mode; 0 before the first).
    int logPages() const { return m_logPages.load(); }
    // Copies the whole database into target (an in-memory connection, say), replacing its content.
    void copyTo(SqliteConnection &target);
    qint64 lastInsertId() const;
    // The blob in column of table's row rowid, read from the file straight into its buffer (no copy of
    // SQLite's own on the way), with room bytes of spare capacity after it. Throws SqliteError.
    QByteArray readBlob(const char *table, const char *column, qint64 rowid, qsizetype room = 0);
    int changes() const; // rows changed by the last statement
    // How long a statement waits for a file another connection holds before it fails with SQLITE_BUSY.
    static constexpr int defaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int ms);

    // The most virtual-machine steps one step of a statement of a bounded connection may take (a few
    // seconds of work; the largest query of a sound file needs a small share of it).
    static qint64 stepLimit();
    // Tests: another limit (zero restores the default).
    static void setStepLimitForTests(qint64 limit);
    // Ends the statements running on bounded connections, and every later one, at their next progress
    // check: the application is closing. Safe from any thread.
    static void interruptBoundedConnections();
    // Tests: bounded connections run again.
    static void resumeBoundedConnectionsForTests();

private:
    sqlite3 *m_db = nullptr;
    std::atomic<qint64> m_steps{0}; // work of the current step, counted by the progress handler
    std::atomic<int> m_logPages{0};
    bool m_bounded = false;         // ReadOnly and Rebuildable: steps are bounded
};
