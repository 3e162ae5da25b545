#pragma once
// The preference store's insides, shared by its two files and by nothing else: PreferenceStore.cpp
// (the values, the changes and the writer, the reads of record keys) and PreferenceStoreOpening.cpp
// (opening the file, carrying the earlier file over, setting a damaged file aside and mending it).
// Here: the text of a record key as its base and the log over it (RecordText), a change as the store
// holds it until written (PreferenceStore::Change), and the database with its statements
// (PreferenceStore::Database).

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/JsonDom.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"
#include "platform/UserNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <sqlite3.h>
#include <cmath>
#include <string_view>

namespace {
// PRAGMA user_version of the database this build writes.
constexpr int databaseFormat = 2;
// The mark a store leaves beside its file when its last changes could not be written.
constexpr char unsavedMark[] = "unsaved";
// The writer folds the log into the database once it holds this many pages (4 MiB).
constexpr int checkpointAfterPages = 1000;
// A record key's changes logged over its base text are folded into a new one past this many.
constexpr qint64 compactAfterChanges = 2048;

inline std::function<void()> &beforeFoldWrite()
{
    static std::function<void()> hook;
    return hook;
}
inline void tellUser(const char *key, const QString &name, const QString &value)
{
    UserNotices::post({QString::fromLatin1(key), {{name, QDir::toNativeSeparators(value)}}});
}
// The list as compact JSON, written straight: the marked verses are hundreds of thousands of texts.
inline QByteArray listText(const QStringList &list)
{
    QByteArray text("[");
    for (const QString &item : list) {
        if (text.size() > 1)
            text.append(',');
        const QByteArray utf8 = item.toUtf8();
        Json::appendQuoted(text, std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    text.append(']');
    return text;
}
// A database file and whatever SQLite keeps beside it.
inline void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}
inline const char *skipSpace(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}
inline char recordsLetter(PreferenceStore::Records records)
{
    return records == PreferenceStore::Records::Members ? 'm' : 'e';
}

inline bool isFinite(const PreferenceStore::Value &value)
{
    const double *real = std::get_if<double>(&value);
    return !real || std::isfinite(*real);
}
// The text a record key is kept as when written whole (its base): a JSON object of compact member
// values, or a JSON array of texts; the members changed since lie over it as a log.
QByteArray baseTextOf(PreferenceStore::Records records, const PreferenceStore::Members &members)
{
    qsizetype size = 2;
    for (const PreferenceStore::Member &member : members)
        size += member.name.size() * 3 + member.json.size() + 4;
    QByteArray text;
    text.reserve(size);
    text.append(records == PreferenceStore::Records::Members ? '{' : '[');
    for (const PreferenceStore::Member &member : members) {
        if (text.size() > 1)
            text.append(',');
        const QByteArray name = member.name.toUtf8();
        Json::appendQuoted(text, std::string_view(name.constData(), size_t(name.size())));
        if (records == PreferenceStore::Records::Members) {
            text.append(':');
            text.append(member.json);
        }
    }
    text.append(records == PreferenceStore::Records::Members ? '}' : ']');
    return text;
}

// One change of a member, in the log over a record key's base text: set (json; empty for an item)
// or removed.
struct LoggedChange
{
    QString name;
    QByteArray json;
    bool removed = false;
};

// The base text of a record key (an object, or an array of texts) read a slice of members at a time.
// simdjson's document of a whole text holds two to three times the text (a hundred thousand notes:
// tens of megabytes, and a start reads several keys side by side); a slice's is a few hundred
// kilobytes, and its parser's room serves the next slice.
class BaseSlices
{
public:
    // Finds where the slices begin and counts the members; false when the text is not one object
    // (or array) whose strings and brackets close.
    bool scan(const QByteArray &text, PreferenceStore::Records records)
    {
        m_text = text;
        m_open = records == PreferenceStore::Records::Members ? '{' : '[';
        m_close = records == PreferenceStore::Records::Members ? '}' : ']';
        const char *const begin = text.constData();
        const char *const end = begin + text.size();
        const char *p = skipSpace(begin, end);
        if (p == end || *p++ != m_open)
            return false;
        const char *sliceBegin = p;
        int depth = 0;     // within a member
        bool open = false; // a member begun and not yet ended by a comma
        for (; p < end; ++p) {
            switch (*p) {
            case '"':
                p = Json::closingQuote(p + 1, end);
                if (!p)
                    return false;
                open = true;
                break;
            case '{':
            case '[':
                ++depth;
                open = true;
                break;
            case '}':
            case ']':
                if (depth > 0) {
                    --depth;
                    break;
                }
                if (*p != m_close || (!open && m_count > 0) || skipSpace(p + 1, end) != end)
                    return false;
                if (open) {
                    ++m_count;
                    m_slices.push_back({sliceBegin - begin, p - begin});
                }
                return true;
            case ',':
                if (depth > 0)
                    break;
                if (!open)
                    return false;
                ++m_count;
                open = false;
                if (p - sliceBegin >= sliceBytes) {
                    m_slices.push_back({sliceBegin - begin, p - begin});
                    sliceBegin = p + 1;
                }
                break;
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                break;
            default:
                open = true;
            }
        }
        return false;
    }

    qsizetype count() const { return m_count; }

    // fn(the slice's object or array) for each slice in order; false when one does not parse (the
    // slices before it were given).
    template<typename Fn>
    bool forEach(Fn fn)
    {
        std::string slice;
        for (const auto &[from, to] : m_slices) {
            slice.reserve(size_t(to - from) + 2 + Json::parsePadding);
            slice.assign(1, m_open);
            slice.append(m_text.constData() + from, size_t(to - from));
            slice.push_back(m_close);
            simdjson::dom::element root;
            if (m_parser.parse(slice.data(), slice.size(), false).get(root) != simdjson::SUCCESS)
                return false;
            fn(root);
        }
        return true;
    }

private:
    static constexpr qsizetype sliceBytes = 256 * 1024;

    QByteArray m_text;
    char m_open = '{';
    char m_close = '}';
    qsizetype m_count = 0;
    std::vector<std::pair<qsizetype, qsizetype>> m_slices; // [from, to) of the members' text
    simdjson::dom::parser m_parser;
};

// A record key's members in the order an insertion-ordered map would hold them after its base text
// and then each change of the log: a member set again keeps its place, a new one comes last, one
// removed and set again comes last. The base is read a slice at a time; only the members the log
// touches are looked up.
class RecordText
{
public:
    RecordText(PreferenceStore::Records records, const QByteArray &base, std::vector<LoggedChange> log)
        : m_records(records), m_log(std::move(log))
    {
        if (!base.isEmpty()) {
            m_baseOk = m_base.scan(base, records);
            m_damaged = !m_baseOk;
            if (!m_baseOk)
                debugLog(QStringLiteral("Preferences: a record's stored text is malformed; its changes since are kept"));
        }
    }

    // Whether the base text was found malformed (by the constructor, or by a forEach that read it).
    bool damaged() const { return m_damaged; }

    // At most how many members forEach gives: room for a reader to make before it reads them.
    qsizetype sizeHint() const { return (m_baseOk ? m_base.count() : 0) + qsizetype(m_log.size()); }

    // fn(name, base value or nullptr, logged json or nullptr) for each member in order.
    template<typename Fn>
    void forEach(Fn fn)
    {
        QHash<QString, Fate> fates;
        for (qsizetype i = 0; i < qsizetype(m_log.size()); ++i) {
            Fate &fate = fates[m_log[size_t(i)].name];
            if (m_log[size_t(i)].removed) {
                fate.removed = true;
                fate.lastSet = fate.placedSet = -1;
            } else {
                fate.lastSet = i;
                if (fate.placedSet < 0)
                    fate.placedSet = i;
            }
        }
        auto logged = [this](qsizetype i) { return i < 0 ? nullptr : &m_log[size_t(i)].json; };
        if (m_baseOk) {
            const bool whole = m_base.forEach([&](simdjson::dom::element slice) {
                // (a copy: value_unsafe() of a temporary result is a reference into it)
                if (m_records == PreferenceStore::Records::Members) {
                    const simdjson::dom::object object = slice.get_object().value_unsafe();
                    for (const auto field : object)
                        base(Json::toQ(field.key), &field.value, fates, logged, fn);
                } else {
                    const simdjson::dom::array array = slice.get_array().value_unsafe();
                    for (const auto item : array) {
                        std::string_view text;
                        if (item.get_string().get(text) == simdjson::SUCCESS)
                            base(Json::toQ(text), nullptr, fates, logged, fn);
                    }
                }
            });
            if (!whole) {
                m_damaged = true;
                debugLog(QStringLiteral("Preferences: a record's stored text is malformed; the members before the fault are kept"));
            }
        }
        // Then the members the log placed last, in the order it placed them.
        std::vector<std::pair<qsizetype, QString>> appended;
        for (auto it = fates.cbegin(); it != fates.cend(); ++it)
            if (it->placedSet >= 0 && (!it->inBase || it->removed))
                appended.emplace_back(it->placedSet, it.key());
        std::sort(appended.begin(), appended.end());
        for (const auto &[placed, name] : appended)
            fn(name, nullptr, logged(fates.value(name).lastSet));
    }

    // The compact text of the members, as written whole.
    QByteArray text()
    {
        PreferenceStore::Members members;
        forEach([&members](const QString &name, const simdjson::dom::element *value, const QByteArray *json) {
            members.push_back({name, json ? *json : value ? QByteArray::fromStdString(simdjson::minify(*value)) : QByteArray()});
        });
        return baseTextOf(m_records, members);
    }

private:
    // What the log makes of each name it touches.
    struct Fate
    {
        bool removed = false;     // a removal in the log: the base's place is gone
        qsizetype lastSet = -1;   // the last set, in log order
        qsizetype placedSet = -1; // the set that placed it last (the first after the last removal)
        bool inBase = false;
    };

    template<typename Logged, typename Fn>
    void base(const QString &name, const simdjson::dom::element *value, QHash<QString, Fate> &fates, Logged logged, Fn &fn)
    {
        const auto fate = fates.find(name);
        if (fate == fates.end()) {
            fn(name, value, nullptr);
            return;
        }
        if (fate->inBase) // a name given twice: its first place, as a map keeps it
            return;
        fate->inBase = true;
        if (!fate->removed)
            fn(name, fate->lastSet >= 0 ? nullptr : value, logged(fate->lastSet));
    }

    PreferenceStore::Records m_records;
    std::vector<LoggedChange> m_log;
    BaseSlices m_base;
    bool m_baseOk = false;
    bool m_damaged = false;
};
} // namespace

// One change, as the store holds it until written.
struct PreferenceStore::Change
{
    enum class Kind { Set, Remove, SetMember, RemoveMember, ReplaceMembers };
    Kind kind = Kind::Set;
    QString key;
    Value value;                         // Set
    Records records = Records::Members;  // the member changes
    QString member;                      // SetMember, RemoveMember
    QByteArray json;                     // SetMember; ReplaceMembers: the base text
    quint64 revision = 0;                // the store's revision the change raised it to

    // A value set under its key: a record key's object text (or list) is kept as its base text.
    static Change set(const QString &key, const Value &value)
    {
        const std::optional<Records> records = recordsOf(key);
        if (records == Records::Members) {
            if (const QString *text = std::get_if<QString>(&value)) {
                const QByteArray utf8 = text->toUtf8();
                QByteArray base;
                const Read read = objectBase(utf8, &base);
                if (read == Read::Object)
                    return replace(key, *records, std::move(base));
                // What only the slower parser reads: a whole number beyond 64 bits.
                if (read == Read::Unreadable) {
                    if (const std::optional<OJson> object = Json::parse(utf8); object && object->is_object())
                        return replace(key, *records, Json::dump(*object));
                }
            }
        } else if (records == Records::Items) {
            if (const QStringList *list = std::get_if<QStringList>(&value))
                return replace(key, *records, listText(*list));
        }
        Change change;
        change.key = key;
        change.value = value;
        return change;
    }

    enum class Read { Object, NotObject, Unreadable };
    // The base text of a record key kept member by member, from its text parsed once: the text as it
    // is (read back as written, and member by member by its readers), or with a name given twice the
    // form both parsers read (the name in its first place with its last value). Unreadable: simdjson
    // does not read it (malformed, nested too deep, or a whole number beyond 64 bits).
    static Read objectBase(const QByteArray &utf8, QByteArray *base)
    {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (!Json::parseWithin(parser, utf8, root))
            return Read::Unreadable;
        if (!root.is_object())
            return Read::NotObject;
        if (!namesRepeat(root.get_object().value_unsafe())) {
            *base = utf8;
            return Read::Object;
        }
        const std::optional<OJson> object = Json::parse(utf8);
        if (!object || !object->is_object())
            return Read::Unreadable;
        *base = Json::dump(*object);
        return Read::Object;
    }

    static bool namesRepeat(const simdjson::dom::object &object)
    {
        // A set without a node for each name: a record text holds hundreds of thousands.
        QSet<QByteArrayView> names;
        names.reserve(qsizetype(object.size()));
        for (const auto field : object) {
            const qsizetype before = names.size();
            names.insert(QByteArrayView(field.key.data(), qsizetype(field.key.size())));
            if (names.size() == before)
                return true;
        }
        return false;
    }

    static Change replace(const QString &key, Records records, QByteArray base)
    {
        Change change;
        change.kind = Kind::ReplaceMembers;
        change.key = key;
        change.records = records;
        change.json = std::move(base);
        return change;
    }
};

// The database and its statements. Used by one thread at a time: the store's m_dbMutex. A record key
// has a row with its base text, and a log of the changes of its members since (member_change), which
// the writer folds into a new base text once it grows long.
//
// Other processes may write the same file (a second instance of the application). What says where a
// key's log stands is therefore kept in the file, never only here: each logged change and each whole
// write of a record key draws the next number of one counter of the file (change_counter), the logged
// change as its seq and the whole write as the key's generation. Numbers are never given twice, so a
// fold, which reads the log up to a seq and writes its text only where the key's generation is still
// the one it read, can never write over a newer whole write nor drop a change logged after its read.
// What is known here beyond one transaction is only a hint (how long a key's log has grown).
class PreferenceStore::Database
{
public:
    explicit Database(std::unique_ptr<SqliteConnection> connection) : m_db(std::move(connection)) {}

    // Opens (or creates) the file; throws SqliteError. A rollback journal for a file written once and
    // closed (every commit synced, nothing left beside it), else a write-ahead log.
    // busyTimeoutMs: how long the opening waits for a file another program holds.
    enum class Journal { Wal, Rollback };
    static std::unique_ptr<Database> open(const QString &path, Journal journal = Journal::Wal,
                                          int busyTimeoutMs = SqliteConnection::defaultBusyTimeoutMs)
    {
        auto database = std::make_unique<Database>(std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::OwnFile));
        if (journal == Journal::Rollback) {
            database->m_db->prepare("PRAGMA synchronous=FULL").run();
            return database;
        }
        database->m_db->setBusyTimeout(busyTimeoutMs);
        database->m_db->prepare("PRAGMA journal_mode=WAL").run();
        database->m_db->setBusyTimeout(SqliteConnection::defaultBusyTimeoutMs);
        // Commits reach the log without waiting for the disk: a power cut may lose the last moments,
        // never the database; the writer folds the log in (and syncs) itself, off the window's thread.
        database->m_db->prepare("PRAGMA synchronous=NORMAL").run();
        // SQLite's own checkpoint is off already: the connection's log hook (logPages) replaces it.
        // PRAGMA wal_autocheckpoint would remove that hook: logPages would stay 0 and the writer would
        // never fold the log in.
        database->m_db->prepare("PRAGMA journal_size_limit=16777216").run();
        return database;
    }

    static std::unique_ptr<Database> inMemory()
    {
        auto database = std::make_unique<Database>(std::make_unique<SqliteConnection>(QStringLiteral(":memory:")));
        database->createSchema();
        return database;
    }

    // A copy in memory of this database, as it is.
    std::unique_ptr<Database> copyInMemory()
    {
        auto copy = std::make_unique<Database>(std::make_unique<SqliteConnection>(QStringLiteral(":memory:")));
        m_db->copyTo(*copy->m_db);
        return copy;
    }

    // The file at path copied into memory, for a run that cannot open it to write (a full disk leaves
    // SQLite no room for its shared-memory index; another program holds its lock): read beside its
    // writers where it can be; else, with its log, from a copy of both in the run's private folder
    // (SQLite folds the log into the copy there), or the file alone as it stands when no log beside it
    // holds what the file lacks. The copy is checked whole. Throws SqliteError.
    static std::unique_ptr<Database> readOnlyCopy(const QString &path)
    {
        auto copy = std::make_unique<Database>(std::make_unique<SqliteConnection>(QStringLiteral(":memory:")));
        try {
            SqliteConnection reader(path, SqliteConnection::Mode::OwnFileReader);
            reader.setBusyTimeout(0);
            reader.copyTo(*copy->m_db);
        } catch (const SqliteError &) {
            if (QFileInfo(path + QStringLiteral("-wal")).size() > 0) {
                copyWithLog(path, *copy->m_db);
            } else {
                SqliteConnection reader(path, SqliteConnection::Mode::OwnFileAsItStands);
                reader.copyTo(*copy->m_db);
            }
        }
        copy->m_db->requireSound();
        return copy;
    }

    // How many keys the file at path holds (plain values and records), read back on a connection of
    // its own. Throws SqliteError.
    static qsizetype countKeys(const QString &path)
    {
        SqliteConnection db(path, SqliteConnection::Mode::OwnFileReader);
        SqliteStatement count = db.prepare("SELECT (SELECT count(*) FROM preference) + (SELECT count(*) FROM record)");
        return count.next() ? qsizetype(count.integer(0)) : 0;
    }

    static int format(SqliteConnection &db)
    {
        SqliteStatement version = db.prepare("PRAGMA user_version");
        return version.next() ? int(version.integer(0)) : 0;
    }
    int format() { return format(*m_db); }

    // Makes the tables of a new database, or brings those of an earlier format up to this one; one of
    // this format has them (and on a full disk it could not write them again). The format is read again
    // inside the transaction: another instance may have made them meanwhile.
    void createSchema()
    {
        if (format() == databaseFormat)
            return;
        m_db->transaction([this] {
            const int found = format();
            if (found == databaseFormat)
                return;
            if (found == 0) {
                m_db->prepare("CREATE TABLE IF NOT EXISTS preference(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                              " value) WITHOUT ROWID")
                    .run();
                // A record key's text as last written whole (large: a table of its own, with row ids), and
                // the changes of its members since.
                m_db->prepare("CREATE TABLE IF NOT EXISTS record(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                              " base BLOB NOT NULL, generation INTEGER NOT NULL DEFAULT 0)")
                    .run();
                m_db->prepare("CREATE TABLE IF NOT EXISTS member_change(key TEXT NOT NULL, seq INTEGER NOT NULL,"
                              " name TEXT NOT NULL, value TEXT, PRIMARY KEY(key, seq)) WITHOUT ROWID")
                    .run();
            } else { // format 1: the same tables, without generations
                m_db->run("ALTER TABLE record ADD COLUMN generation INTEGER NOT NULL DEFAULT 0");
            }
            // The counter starts past every seq the log holds.
            m_db->run("CREATE TABLE change_counter(last INTEGER NOT NULL)");
            m_db->run("INSERT INTO change_counter(last) SELECT coalesce(max(seq), 0) FROM member_change");
            m_db->run("PRAGMA user_version=2");
        });
        static_assert(databaseFormat == 2, "the schema above writes format 2");
    }

    SqliteConnection &connection() { return *m_db; }

    // Throws SqliteError (SQLITE_CORRUPT) unless the file holds the store's tables and nothing else
    // (no view, trigger or other object: one planted in the file could run without end on a read or
    // a write of the store).
    void requireOwnSchema() { m_db->requireOnlyTables({"preference", "record", "member_change", "change_counter"}); }

    // Every plain value's row (key, type letter, value), and every record key's (key, kind letter).
    template<typename Plain, typename Record>
    void forEachRow(Plain plain, Record record)
    {
        SqliteStatement rows = m_db->prepare("SELECT key, type, value FROM preference");
        while (rows.next())
            plain(rows);
        SqliteStatement records = m_db->prepare("SELECT key, kind FROM record");
        while (records.next())
            record(records);
    }

    // A record key as the file holds it: its base text, its generation and its log.
    struct Stored
    {
        QByteArray base;
        std::vector<LoggedChange> log;
        qint64 generation = -1; // -1: no row
        qint64 lastSeq = 0;     // the last seq of the log read
        QString damage;         // why the base text could not be read (the log is read all the same)
    };

    // The key read on the connection given (this one's, or a reader's of the same file), inside the
    // caller's transaction. A base text the file holds damaged is told in damage, and the log is still
    // read; a failure of the log's read throws SqliteError.
    static Stored record(SqliteConnection &db, const QString &key)
    {
        Stored record;
        SqliteStatement row = db.prepare("SELECT rowid, generation FROM record WHERE key=?1");
        row.bind(1, key);
        try {
            if (row.next()) { // read from the file into a buffer simdjson reads where it lies
                record.generation = row.integer(1);
                record.base = db.readBlob("record", "base", row.integer(0), Json::parsePadding);
            }
        } catch (const SqliteError &e) {
            if (!e.isUnreadable())
                throw;
            record.damage = e.message();
            record.base.clear();
        }
        SqliteStatement log = db.prepare("SELECT seq, name, value FROM member_change WHERE key=?1 ORDER BY key, seq");
        log.bind(1, key);
        while (log.next()) {
            record.lastSeq = log.integer(0);
            record.log.push_back({log.text(1), log.isNull(2) ? QByteArray() : log.blob(2), log.isNull(2)});
        }
        return record;
    }

    // The changes in one transaction: all or nothing.
    void write(const std::vector<Change> &changes)
    {
        try {
            m_db->transaction([&] {
                m_counter.reset();
                m_startedRecords.clear();
                for (const Change &change : changes)
                    apply(change);
                saveCounter();
            });
        } catch (...) {
            // What the transaction did is undone: what is known of the keys is found again.
            m_counter.reset();
            m_startedRecords.clear();
            m_logRows.clear();
            throw;
        }
    }

    // Folds the log of each record key that has grown long into a new base text. The text is made
    // without the store's lock (unlockWhile), from a reader of the file; it is written only where the
    // key's generation in the file is still the one read (no whole write came meanwhile), and only the
    // changes read are dropped: those logged meanwhile stay over it.
    template<typename UnlockWhile>
    void compactLongLogs(const QString &path, bool onFile, UnlockWhile unlockWhile)
    {
        std::vector<QString> keys;
        for (auto it = m_logRows.cbegin(); it != m_logRows.cend(); ++it)
            if (it.value() > compactAfterChanges)
                keys.push_back(it.key());
        for (const QString &key : keys) {
            const Records records = PreferenceStore::recordsOf(key).value_or(Records::Members);
            Stored stored;
            QByteArray text;
            try {
                auto fold = [&](SqliteConnection &db) {
                    db.run("BEGIN");
                    stored = record(db, key);
                    db.run("COMMIT");
                    if (stored.damage.isEmpty() && stored.generation >= 0 && !stored.log.empty())
                        text = RecordText(records, stored.base, std::move(stored.log)).text();
                };
                if (onFile) {
                    unlockWhile([&] {
                        SqliteConnection reader(path, SqliteConnection::Mode::OwnFileReader);
                        fold(reader);
                        if (beforeFoldWrite())
                            beforeFoldWrite()();
                    });
                } else {
                    fold(*m_db);
                }
                if (text.isEmpty()) { // nothing to fold, or a damaged text: the log stays as it is
                    m_logRows.remove(key);
                    continue;
                }
                bool folded = false;
                m_db->transaction([&] {
                    SqliteStatement &base = prepare(m_setBase, "UPDATE record SET base=?2 WHERE key=?1 AND generation=?3");
                    base.bind(1, key).bindBlobView(2, text).bind(3, stored.generation);
                    run(base);
                    folded = m_db->changes() == 1;
                    if (!folded)
                        return; // written whole meanwhile: that text stands
                    SqliteStatement &drop = prepare(m_dropLogTo, "DELETE FROM member_change WHERE key=?1 AND seq<=?2");
                    drop.bind(1, key).bind(2, stored.lastSeq);
                    run(drop);
                });
                m_logRows.remove(key); // counted again from the file at its next change
            } catch (const SqliteError &e) { // the log stays, and is folded in later
                debugLog(QStringLiteral("Preferences: the changes of %1 could not be folded in: %2").arg(key, e.message()));
                m_logRows.remove(key);
            }
        }
    }

    // Copies every row of this file that can be read into target (a new file of this format), row by
    // row, so that a damaged page loses only the rows on it. A record text that cannot be read is copied
    // as no members. Each read here is a transaction of its own: a read that meets damage leaves its
    // transaction unable to go on. Throws SqliteError when the copy cannot be written.
    void salvageInto(Database &target)
    {
        // What can be read of a statement's rows: those up to the first that cannot be read.
        const auto read = [this](const char *sql, auto bind, auto take) {
            try {
                SqliteStatement rows = m_db->prepare(sql);
                bind(rows);
                while (rows.next())
                    take(rows);
                return true;
            } catch (const SqliteError &e) {
                if (!e.isUnreadable())
                    throw;
                return false;
            }
        };
        const auto noBinding = [](SqliteStatement &) {};
        const auto bindValue = [](SqliteStatement &to, int index, const SqliteStatement &from, int column) {
            switch (from.type(column)) {
            case SQLITE_INTEGER:
                to.bind(index, from.integer(column));
                break;
            case SQLITE_FLOAT:
                to.bind(index, from.real(column));
                break;
            case SQLITE_TEXT:
                to.bind(index, from.text(column));
                break;
            case SQLITE_BLOB:
                to.bindBlob(index, from.blob(column));
                break;
            default:
                to.bindNull(index);
            }
        };
        SqliteConnection &into = *target.m_db;
        into.transaction([&] {
            SqliteStatement preference = into.prepare("INSERT OR IGNORE INTO preference(key, type, value) VALUES(?1, ?2, ?3)");
            read("SELECT key, type, value FROM preference", noBinding, [&](SqliteStatement &row) {
                preference.reset();
                preference.bind(1, row.text(0)).bind(2, row.text(1));
                bindValue(preference, 3, row, 2);
                preference.run();
            });
            std::vector<qint64> rows;
            read("SELECT rowid FROM record", noBinding, [&rows](SqliteStatement &row) { rows.push_back(row.integer(0)); });
            SqliteStatement record = into.prepare("INSERT OR IGNORE INTO record(key, kind, base, generation) VALUES(?1, ?2, ?3, ?4)");
            for (const qint64 rowid : rows) {
                const auto bindRow = [rowid](SqliteStatement &s) { s.bind(1, rowid); };
                const auto copy = [&](SqliteStatement &row) {
                    record.reset();
                    const bool whole = row.type(2) != SQLITE_NULL;
                    const QByteArray none = row.text(1) == QLatin1String("e") ? QByteArray("[]") : QByteArray("{}");
                    record.bind(1, row.text(0)).bind(2, row.text(1)).bindBlob(3, whole ? row.blob(2) : none).bind(4, row.integer(3));
                    record.run();
                };
                if (!read("SELECT key, kind, base, generation FROM record WHERE rowid=?1", bindRow, copy))
                    read("SELECT key, kind, NULL, 0 FROM record WHERE rowid=?1", bindRow, copy);
            }
            SqliteStatement change = into.prepare("INSERT OR IGNORE INTO member_change(key, seq, name, value) VALUES(?1, ?2, ?3, ?4)");
            read("SELECT key, seq, name, value FROM member_change", noBinding, [&](SqliteStatement &row) {
                change.reset();
                change.bind(1, row.text(0)).bind(2, row.integer(1)).bind(3, row.text(2));
                bindValue(change, 4, row, 3);
                change.run();
            });
            // The counter goes on past every number given, here and in the old file.
            qint64 last = 0;
            read("SELECT last FROM change_counter", noBinding, [&last](SqliteStatement &row) { last = std::max(last, row.integer(0)); });
            SqliteStatement counter = into.prepare(
                "UPDATE change_counter SET last=max(?1, (SELECT coalesce(max(seq), 0) FROM member_change),"
                " (SELECT coalesce(max(generation), 0) FROM record)) + 1");
            counter.bind(1, last).run();
        });
    }

    void checkpointIfLarge()
    {
        if (m_db->logPages() <= checkpointAfterPages)
            return;
        // Folded in whole and emptied to no size, so that the store takes about its own room on the
        // disk (a large write leaves a log as large). A reader in the middle of a read keeps part of
        // it: that is not waited for, and is folded in at the next large write.
        m_db->setBusyTimeout(0);
        try {
            m_db->prepare("PRAGMA wal_checkpoint(TRUNCATE)").run();
        } catch (const SqliteError &e) { // the log stays, and is folded in later
            debugLog(QStringLiteral("Preferences: checkpoint failed: ") + e.message());
        }
        m_db->setBusyTimeout(SqliteConnection::defaultBusyTimeoutMs);
    }

private:
    // The file at path and its log copied into the run's private folder, read there into target and
    // removed. Throws SqliteError.
    static void copyWithLog(const QString &path, SqliteConnection &target)
    {
        const QString folder = Folders::privateTemporary();
        const QString copied = QDir(folder).filePath(QStringLiteral("preferences-copy.sqlite"));
        if (folder.isEmpty())
            throw SqliteError(QStringLiteral("no private folder to copy the file into"), SQLITE_CANTOPEN);
        removeDatabaseFiles(copied);
        const auto removing = qScopeGuard([&copied] { removeDatabaseFiles(copied); });
        if (!QFile::copy(path, copied) || !QFile::copy(path + QStringLiteral("-wal"), copied + QStringLiteral("-wal")))
            throw SqliteError(QStringLiteral("the file and its log could not be copied into %1").arg(folder), SQLITE_CANTOPEN);
        SqliteConnection reader(copied, SqliteConnection::Mode::OwnFile);
        reader.copyTo(target);
    }

    // A statement kept for reuse, handed out reset and without bindings, whatever its last use left.
    SqliteStatement &prepare(std::optional<SqliteStatement> &slot, const char *sql)
    {
        if (slot)
            slot->reset();
        else
            slot.emplace(m_db->prepare(sql));
        return *slot;
    }

    // Runs a statement kept for reuse, and resets it however the run ends.
    static void run(SqliteStatement &statement)
    {
        const auto reset = qScopeGuard([&statement] { statement.reset(); });
        statement.run();
    }

    // The next number of the file's counter: read once a transaction (which holds the file's write
    // lock, so no other process draws from it meanwhile) and written back before it commits.
    qint64 nextNumber()
    {
        if (!m_counter) {
            SqliteStatement &read = prepare(m_readCounter, "SELECT last FROM change_counter");
            const auto reset = qScopeGuard([&read] { read.reset(); });
            if (read.next()) {
                m_counter = Counter{read.integer(0), false};
            } else { // its row gone (another program): it starts again past every number in the file
                SqliteStatement highest = m_db->prepare("SELECT max((SELECT coalesce(max(seq), 0) FROM member_change),"
                                                        " (SELECT coalesce(max(generation), 0) FROM record))");
                m_counter = Counter{highest.next() ? highest.integer(0) : 0, true};
            }
        }
        return ++m_counter->last;
    }

    void saveCounter()
    {
        if (!m_counter) // no number drawn in this transaction
            return;
        SqliteStatement &save = m_counter->missing ? prepare(m_addCounter, "INSERT INTO change_counter(last) VALUES(?1)")
                                                   : prepare(m_saveCounter, "UPDATE change_counter SET last=?1");
        save.bind(1, m_counter->last);
        run(save);
    }

    void setRow(const QString &key, char type, const Value &value)
    {
        SqliteStatement &set = prepare(m_setRow, "INSERT INTO preference(key, type, value) VALUES(?1, ?2, ?3)"
                                                 " ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value");
        set.bind(1, key).bind(2, QString(QLatin1Char(type)));
        std::visit(
            [&set](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QString>)
                    set.bind(3, v);
                else if constexpr (std::is_same_v<T, QStringList>)
                    set.bindBlob(3, listText(v));
                else if constexpr (std::is_same_v<T, bool>)
                    set.bind(3, qint64(v ? 1 : 0));
                else
                    set.bind(3, v);
            },
            value);
        run(set);
    }

    void deleteFrom(std::optional<SqliteStatement> &slot, const char *sql, const QString &key)
    {
        SqliteStatement &remove = prepare(slot, sql);
        remove.bind(1, key);
        run(remove);
    }

    // A whole write of the key: a plain value, a new base text, or none; its log goes.
    void wroteWhole(const QString &key)
    {
        deleteFrom(m_dropLog, "DELETE FROM member_change WHERE key=?1", key);
        m_logRows.insert(key, 0);
    }

    // How many changes the key's log holds, as far as this process knows (a hint for folding).
    qint64 &logRows(const QString &key)
    {
        auto found = m_logRows.find(key);
        if (found == m_logRows.end()) {
            SqliteStatement &count = prepare(m_countLog, "SELECT count(*) FROM member_change WHERE key=?1");
            const auto reset = qScopeGuard([&count] { count.reset(); });
            count.bind(1, key);
            found = m_logRows.insert(key, count.next() ? count.integer(0) : 0);
        }
        return *found;
    }

    void logChange(const Change &change)
    {
        // A key that held a plain value, or none, starts from no members. Whether the file holds its
        // row is known only within this transaction: another process may have written the key since.
        if (!m_startedRecords.contains(change.key)) {
            SqliteStatement &start = prepare(m_startRecord, "INSERT INTO record(key, kind, base, generation) VALUES(?1, ?2, ?3, ?4)"
                                                            " ON CONFLICT(key) DO NOTHING");
            start.bind(1, change.key).bind(2, QString(QLatin1Char(recordsLetter(change.records))))
                .bindBlob(3, change.records == Records::Members ? QByteArray("{}") : QByteArray("[]"))
                .bind(4, nextNumber());
            run(start);
            deleteFrom(m_deleteRow, "DELETE FROM preference WHERE key=?1", change.key);
            m_startedRecords.insert(change.key);
        }
        SqliteStatement &add = prepare(m_addLog, "INSERT INTO member_change(key, seq, name, value) VALUES(?1, ?2, ?3, ?4)");
        add.bind(1, change.key).bind(2, nextNumber()).bind(3, change.member);
        if (change.kind == Change::Kind::RemoveMember)
            add.bindNull(4);
        else
            add.bindBlobView(4, change.json);
        run(add);
        ++logRows(change.key);
    }

    void apply(const Change &change)
    {
        switch (change.kind) {
        case Change::Kind::Set:
            setRow(change.key, PreferenceStore::typeLetter(typeOfValue(change.value)).toLatin1(), change.value);
            deleteFrom(m_deleteRecord, "DELETE FROM record WHERE key=?1", change.key);
            m_startedRecords.remove(change.key);
            wroteWhole(change.key);
            break;
        case Change::Kind::Remove:
            deleteFrom(m_deleteRow, "DELETE FROM preference WHERE key=?1", change.key);
            deleteFrom(m_deleteRecord, "DELETE FROM record WHERE key=?1", change.key);
            m_startedRecords.remove(change.key);
            wroteWhole(change.key);
            break;
        case Change::Kind::SetMember:
        case Change::Kind::RemoveMember:
            logChange(change);
            break;
        case Change::Kind::ReplaceMembers: {
            SqliteStatement &set = prepare(m_setRecord, "INSERT INTO record(key, kind, base, generation) VALUES(?1, ?2, ?3, ?4)"
                                                        " ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, base=excluded.base,"
                                                        " generation=excluded.generation");
            set.bind(1, change.key).bind(2, QString(QLatin1Char(recordsLetter(change.records)))).bindBlobView(3, change.json)
                .bind(4, nextNumber());
            run(set);
            deleteFrom(m_deleteRow, "DELETE FROM preference WHERE key=?1", change.key);
            m_startedRecords.insert(change.key);
            wroteWhole(change.key);
            break;
        }
        }
    }

    struct Counter
    {
        qint64 last = 0;
        bool missing = false; // the file holds no row for it
    };

    std::unique_ptr<SqliteConnection> m_db;
    std::optional<SqliteStatement> m_setRow, m_deleteRow, m_deleteRecord, m_dropLog, m_dropLogTo, m_countLog,
        m_startRecord, m_addLog, m_setRecord, m_setBase, m_readCounter, m_saveCounter, m_addCounter;
    std::optional<Counter> m_counter;   // within a transaction
    QSet<QString> m_startedRecords;     // record rows known to be in the file, within a transaction
    QHash<QString, qint64> m_logRows;   // a hint: the changes each key's log holds
};
