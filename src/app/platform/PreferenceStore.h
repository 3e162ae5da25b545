#pragma once
// The per-user key-value preference store: settings and every user record.
//
// Values are typed (text, integer, real, boolean, text list) and keep their type across restarts,
// including 64-bit integers (colours are 0xAARRGGBB numbers). The store is an SQLite database in WAL
// mode with a row per key. The record keys (recordsOf: the JSON-object texts of colours, mark dates,
// tags, notes and note metadata, and the list of marked verses) are kept as the text they were last
// written whole, and a log of the changes of single members since, which the writer folds into a new
// text now and then: a change writes what changed whatever the number of records, and a whole write
// (a restore, a sync) writes one text. They are not held in memory, and reading one whole (value, all,
// members) reads the database: that belongs off the application's thread. Every other value is held
// in memory and read at once.
//
// Changes take effect at once for every reader and are written on the store's own writer thread, all
// the changes of one turn of the event loop in one transaction, in call order, so the last value set
// is always the one stored. A write that fails (a full disk, a file busy in another program) rolls
// back whole, keeps its changes pending and tells the user once; they are written with the next
// change, the next flush or a retry a little later, and that is told too. Changes that cannot be
// written when the store closes are told at the next start. A database that cannot be opened to write
// for a passing reason (a full disk, a lock another program holds) is read into memory for the run's
// reading, and the run's changes wait for it as a failed write's do. A database that cannot be read is moved
// aside (".bak") and reported, never silently overwritten; one of a newer format, or one that cannot
// be opened at all, is left as it is, and the store works on a copy in memory for the run. Each of
// these is told to the user (UserNotices).
//
// Several stores, in several processes, may have one file open (a second instance of the
// application): what each writes is kept, since where a record key's log stands is kept in the file.
// A record text the file holds damaged is told, and read as far as it can be (isDamaged); a change
// that cannot be written past the damage, or damage found after a run that did not end cleanly, has
// every row that can be read carried into a new file, the damaged one kept beside it.
//
// A "preferences.json" of the earlier file format beside the database (same folder, same base name)
// is read once when there is no database yet, carried over into it and then renamed
// "<name>.carried-over"; a damaged one is kept aside as before.

#include "platform/Json.h"
#include "platform/UserNotices.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QThread;
class QThreadPool;
class QTimer;
class SqliteConnection;
class SqliteError;
class StringPool;

class PreferenceStore : public QObject
{
    Q_OBJECT
    struct Change;
    class Database;

public:
    enum class Type { Text, Integer, Real, Boolean, TextList };
    using Value = std::variant<QString, qint64, double, bool, QStringList>;
    // How a record key is kept: a JSON object text member by member, or a text list without repeats
    // item by item.
    enum class Records { Members, Items };
    // One member of a record key: its name and its value as compact JSON text (empty for an item).
    struct Member
    {
        QString name;
        QByteArray json;
    };
    using Members = std::vector<Member>;

    // The store of this user, in the application-support folder. Created on first use.
    static PreferenceStore &instance();
    // Whether the store of this user has a file of the earlier format to carry over at its opening, which
    // takes as long as that file (seconds, for a large one): then it is opened off the window's thread
    // with openInstanceFor, before anything reads it, and made the thread home's.
    static bool instanceCarriesOver();
    static void openInstanceFor(QThread *home);
    // Tests: flush and drop the instance, so the next instance() opens the file of the current folders.
    static void resetInstanceForTests();
    // Tests: called on the writer between a fold's read of a long log and its write, without the lock.
    static void setBeforeFoldWriteForTests(std::function<void()> hook);
    static QString defaultFileName() { return QStringLiteral("preferences.sqlite"); }
    // The file of the earlier format that a store carries over: same folder and base name, ".json".
    static QString legacyFilePath(const QString &databasePath);
    // Whether a store of databasePath carries over its earlier file when it opens.
    static bool carriesOver(const QString &databasePath);
    static std::optional<Records> recordsOf(const QString &key);

    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    QString filePath() const { return m_filePath; }
    // Empty when the store opened cleanly; otherwise what was wrong and where the old file was kept.
    QString loadProblem() const { return m_loadProblem; }

    bool contains(const QString &key) const;
    QStringList keys() const; // in order of their text
    // A record key kept in rows is read from the database: off the application's thread.
    // names: a pool the items of a list kept in rows are interned in (see StringPool).
    std::optional<Value> value(const QString &key, StringPool *names = nullptr) const;
    std::optional<Type> typeOf(const QString &key) const;
    QMap<QString, Value> all() const;
    // The members (or items) of a record key kept in rows, in their order; nothing when the key holds a
    // plain value or none (read value() then). Reads the database.
    std::optional<Members> members(const QString &key) const;
    // The compact JSON text of a record key kept in rows (an object, or the list's array) in UTF-8, as
    // value() gives it; nothing when the key is not kept in rows. Reads the database.
    std::optional<QByteArray> recordText(const QString &key) const;
    // The same handed one by one to fn(name, value) (null for an item), read on a connection of the
    // caller's own, so that readers of several keys read side by side and beside the writer. False
    // when the key is not kept in rows. names: a pool the names are interned in. expect, when given,
    // hears first at most how many members come: room a reader makes once instead of growing.
    using MemberReader = std::function<void(const QString &name, const OJson &value)>;
    bool readMembers(const QString &key, const MemberReader &fn, StringPool *names = nullptr,
                     const std::function<void(qsizetype count)> &expect = {}) const;

    // Each getter gives a value only when the stored one has that type.
    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    // A real, or an integer read as a real (a real setting stored by an older or another writer).
    std::optional<double> getNumber(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void setStringList(const QString &key, const QStringList &value);
    // A real that is not finite (no JSON text can hold it) is refused: logged, nothing changes. A
    // record key's text holding a JSON object (a list, for the list kept item by item) is split into
    // its members here, which takes as long as the text.
    void setValue(const QString &key, const Value &value);
    void remove(const QString &key);

    // A member of a record key kept member by member: set in its place, or added at the end; json is
    // the value's compact JSON text. A key that holds a plain value instead (a text that is no JSON
    // object) loses it: its reader keeps such a value aside before it writes members.
    void setMember(const QString &key, const QString &member, const QByteArray &json);
    void removeMember(const QString &key, const QString &member);
    // All members at once, in this order (a reader that rewrites the whole object).
    void replaceMembers(const QString &key, Members members);
    // An item of the record list kept item by item: added at the end unless it is there already.
    void addItem(const QString &key, const QString &item);
    void removeItem(const QString &key, const QString &item);

    // Changes prepared anywhere (splitting record texts into members is the long part: do it on a
    // worker) and made in one step with apply, which notifies once (changed with an empty key).
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &);
        Batch &operator=(const Batch &);
        Batch(Batch &&) noexcept;
        Batch &operator=(Batch &&) noexcept;
        void set(const QString &key, const Value &value);
        // A record key kept member by member, set from its text in UTF-8, which is parsed here once;
        // false (nothing set) when the key is no such key or the text is no JSON object that simdjson
        // reads.
        bool setRecordText(const QString &key, QByteArrayView utf8);
        // The same for a text known to be a JSON object that simdjson reads and that names each member
        // once (a merge wrote it): taken as it is, unparsed.
        void setRecordObject(const QString &key, QByteArray utf8);
        void remove(const QString &key);
        bool isEmpty() const;

    private:
        friend class PreferenceStore;
        std::vector<Change> m_changes;
    };
    void apply(Batch batch);

    // Writes pending changes now, on the calling thread, which waits for a write the writer has begun
    // (never on the window's thread: a large write takes a second there; see whenWritten). False when
    // they could not be written (they stay pending) or when the store keeps its changes in memory for
    // this run.
    bool flush();
    // done(true), on context's thread, once every change made so far has reached the file; done(false)
    // once a write of them fails first (they stay pending and are written later), or at once when the
    // store keeps its changes in memory for this run. Nothing waits meanwhile. Without a context done
    // is called on the thread that learns it (the store's writer, say).
    void whenWritten(QObject *context, std::function<void(bool written)> done);
    // The same for a coroutine.
    QCoro::Task<bool> written();
    // Whether a read of the record key met damage in the file this run (what could be read was given,
    // the changes logged over it among them); a whole write of the key ends it. A snapshot of the store
    // (a backup, a sync) must not take such a key for the whole.
    bool isDamaged(const QString &key) const;
    // Raised by every change; a reader compares it to tell whether the store changed meanwhile.
    quint64 revision() const { return m_revision.load(); }
    // The revision up to which the changes reached the file (none while the store works in memory): a
    // change that does not wait for its write learns from it, after writeFailed, whether it got there.
    quint64 writtenRevision() const { return m_writtenRevision.load(); }
    // False when the store works in memory for this run: no change reaches the file.
    bool writesToFile() const { return !m_inMemory; }
    // The keys changed after the revision given (a removed key too).
    QStringList keysChangedSince(quint64 revision) const;
    // Changed by every change of a record key (recordsOf). Drawn from one count for all the stores of
    // the process: two stores, or one store before and after a change, never share one.
    quint64 recordsRevision() const { return m_recordsRevision.load(); }

    static Type typeOfValue(const Value &value) { return Type(value.index()); }
    // The value in its entry form, {"t": type letter, "v": value}, as JSON and as JSON text.
    static OJson entryJson(const Value &value);
    static QByteArray entryText(const Value &value);
    static QChar typeLetter(Type type);
    static std::optional<Type> typeFromLetter(const QString &letter);

signals:
    // One key changed or was removed (from the thread that changed it); an empty key after apply.
    void changed(const QString &key);
    // A write failed; its changes stay pending. Sent on the store's own thread.
    void writeFailed(const QString &reason);

private:
    void open();
    bool openDatabase(bool afterDamage);
    void carryOver(const QString &legacyPath);
    void workInMemory(const QString &problem, const char *notice, const QString &path,
                      std::unique_ptr<Database> content = {});
    bool keepAside(const QString &path, const QString &reason);
    bool waitForFile(const SqliteError &why);
    void openWaitedForFileLocked();
    void loadRows();
    // Records a change (under m_mutex) and has it written.
    void enqueue(Change change);
    void enqueueLocked(Change change);
    void scheduleWrite();
    void retryLater();
    // With m_dbMutex held: writes what is pending; false when the write failed (it stays pending).
    bool writePendingLocked();
    bool repairLocked(const QString &reason);
    QString runningMarkPath() const;
    void markRunning();
    // The waiters the writes have answered (all, after a failure) are told.
    void answerWaiters(bool failed);
    void reportFailure(int code, const QString &reason);
    void tellSavedAgain();
    static UserNotice savedAgain();
    // The base text and log of a record key as a reader is to see them: read from the file beside
    // the writer, or (with m_dbMutex held: recordLocked) from the store's own connection with the
    // changes still pending laid over them.
    struct RecordState;
    RecordState readRecord(const QString &key) const;
    // How the key's records are kept in this store; none when it holds no records under the key.
    std::optional<Records> storedRecords(const QString &key) const;
    RecordState recordLocked(const QString &key) const;
    void metDamage(const QString &key, const QString &reason,
                   std::optional<std::reference_wrapper<SqliteConnection>> from);
    void tellIfDamaged(const QString &key, bool damaged) const;

    QString m_filePath;
    QString m_loadProblem;
    mutable QMutex m_mutex; // m_values, m_records, m_pending, m_waiters, m_damaged
    QMap<QString, Value> m_values;
    QHash<QString, Records> m_records; // record keys kept in rows
    std::vector<Change> m_pending;
    struct Waiter
    {
        quint64 revision; // written once the file holds this revision
        QPointer<QObject> context;
        bool onContext = true; // else answered on the thread that learns it
        std::function<void(bool)> done;
    };
    std::vector<Waiter> m_waiters;
    QHash<QString, quint64> m_changedAt; // key -> the revision of its last change
    QSet<QString> m_damaged;             // record keys a read found damaged in the file
    bool m_damageCopied = false;         // a copy of the damaged file was made (or tried) this run
    std::atomic<quint64> m_revision{0};
    std::atomic<quint64> m_recordsRevision;
    std::atomic<quint64> m_writtenRevision{0};

    mutable QMutex m_dbMutex; // the database; taken before m_mutex, never after it
    std::unique_ptr<Database> m_database;
    bool m_inMemory = false;        // the file is left as it is for this run
    // With m_dbMutex: the file could not be opened to write at the start (a full disk, a lock held
    // elsewhere); m_database is a copy of it and the changes wait for it.
    bool m_waitingForFile = false;
    std::atomic<bool> m_changedInMemory{false}; // a change was made that no file holds
    std::atomic<bool> m_writeScheduled{false};
    std::unique_ptr<QThreadPool> m_writer;
    std::optional<UserNotice> m_failureTold; // with m_dbMutex: a failed write told and not yet mended
    QTimer *m_retry = nullptr;
};
