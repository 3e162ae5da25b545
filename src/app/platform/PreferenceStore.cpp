#include "platform/PreferenceStore.h"
#include "platform/StringPool.h"

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/JsonDom.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"
#include "platform/UserNotices.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <string_view>

namespace {
// PRAGMA user_version of the database this build writes.
constexpr int databaseFormat = 2;
// The mark a store leaves beside its file when its last changes could not be written.
constexpr char unsavedMark[] = "unsaved";
// The earlier file format, carried over once.
constexpr int legacyFormatVersion = 1;
// A failed write is tried again after this long, unless a change or a flush comes first.
constexpr int retryMs = 10000;
// The writer folds the log into the database once it holds this many pages (4 MiB).
constexpr int checkpointAfterPages = 1000;
// A record key's changes logged over its base text are folded into a new one past this many.
constexpr qint64 compactAfterChanges = 2048;

std::function<void()> &beforeFoldWrite()
{
    static std::function<void()> hook;
    return hook;
}

std::unique_ptr<PreferenceStore> &instanceSlot()
{
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}

void tellUser(const char *key, const QString &name, const QString &value)
{
    UserNotices::post({QString::fromLatin1(key), {{name, QDir::toNativeSeparators(value)}}});
}

// The list as compact JSON, written straight: the marked verses are hundreds of thousands of texts.
QByteArray listText(const QStringList &list)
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
void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// A rename in the folder reaches the disk.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The earlier file is read only when it is a regular file (a pipe would block the start for ever, a
// device never end), and only up to this size.
constexpr qint64 maxLegacyBytes = 512LL * 1024 * 1024;
enum class LegacyRead { Read, NotAFile, Failed };
LegacyRead readLegacyFile(const QString &path, QByteArray *bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return errno == EISDIR ? LegacyRead::NotAFile : LegacyRead::Failed;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *error = qt_error_string(errno);
        return LegacyRead::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return LegacyRead::NotAFile;
    }
    if (info.st_size > maxLegacyBytes) {
        *error = QStringLiteral("larger than %1 bytes").arg(maxLegacyBytes);
        return LegacyRead::NotAFile;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly)) {
        *error = file.errorString();
        return LegacyRead::Failed;
    }
    *bytes = file.read(maxLegacyBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return LegacyRead::Failed;
    }
    if (bytes->size() > maxLegacyBytes) {
        *error = QStringLiteral("larger than %1 bytes").arg(maxLegacyBytes);
        return LegacyRead::NotAFile;
    }
    return LegacyRead::Read;
}

const char *skipSpace(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

// The members of the JSON object that begins at p (its '{'), each as the text from its name to the end
// of its value, without parsing the values; nothing when the object's strings or brackets do not close.
std::optional<std::vector<QByteArrayView>> objectMembers(const char *p, const char *end)
{
    p = skipSpace(p, end);
    if (p == end || *p++ != '{')
        return std::nullopt;
    std::vector<QByteArrayView> members;
    const char *begin = skipSpace(p, end);
    int depth = 0;
    for (; p < end; ++p) {
        switch (*p) {
        case '"':
            if (!(p = Json::closingQuote(p + 1, end)))
                return std::nullopt;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (depth-- > 0)
                break;
            if (*p != '}')
                return std::nullopt;
            if (p > begin)
                members.emplace_back(begin, p);
            return members;
        case ',':
            if (depth == 0) {
                members.emplace_back(begin, p);
                begin = skipSpace(p + 1, end);
            }
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// The earlier file read member by member, for a file that does not parse whole because of values no
// parser takes (bytes that are no UTF-8, a number past a real's range): the document with every
// member that reads, and the names of the values that do not in unreadable. Nothing when the file is
// no object whose strings and brackets close.
std::optional<OJson> legacyValuesOneByOne(const QByteArray &bytes, QStringList *unreadable)
{
    const char *const end = bytes.constData() + bytes.size();
    const std::optional<std::vector<QByteArrayView>> root = objectMembers(bytes.constData(), end);
    if (!root)
        return std::nullopt;
    OJson document = OJson::object();
    const auto readMember = [](QByteArrayView member) -> std::optional<OJson> {
        std::optional<OJson> one = Json::parse(QByteArray("{") + member.toByteArray() + '}');
        return one && one->size() == 1 ? one : std::nullopt;
    };
    for (const QByteArrayView member : *root) {
        // The name, without reading the value.
        const char *nameEnd = member.startsWith('"') ? Json::closingQuote(member.data() + 1, member.data() + member.size()) : nullptr;
        const bool isValues = nameEnd && QByteArrayView(member.data(), nameEnd + 1 - member.data()) == QByteArrayView("\"values\"");
        if (!isValues) {
            if (std::optional<OJson> one = readMember(member))
                document.update(*one);
            continue;
        }
        const char *colon = skipSpace(nameEnd + 1, member.data() + member.size());
        if (colon == member.data() + member.size() || *colon != ':')
            return std::nullopt;
        const std::optional<std::vector<QByteArrayView>> entries = objectMembers(colon + 1, member.data() + member.size());
        if (!entries)
            return std::nullopt;
        OJson values = OJson::object();
        for (const QByteArrayView entry : *entries) {
            if (std::optional<OJson> one = readMember(entry)) {
                values.update(*one);
                continue;
            }
            const char *entryNameEnd = entry.startsWith('"') ? Json::closingQuote(entry.data() + 1, entry.data() + entry.size()) : nullptr;
            unreadable->append(entryNameEnd ? QString::fromUtf8(entry.data() + 1, entryNameEnd - entry.data() - 1) : QString());
        }
        document["values"] = std::move(values);
    }
    return document;
}

// Reads one entry {"t": letter, "v": value} of the earlier file format; nothing when it is malformed.
std::optional<PreferenceStore::Value> readLegacyEntry(const OJson &entry)
{
    const auto letter = Json::stringMember(entry, "t");
    const OJson *v = Json::member(entry, "v");
    if (!letter || !v)
        return std::nullopt;
    const auto type = PreferenceStore::typeFromLetter(*letter);
    if (!type)
        return std::nullopt;
    switch (*type) {
    case PreferenceStore::Type::Text:
        if (auto s = Json::stringOf(*v))
            return PreferenceStore::Value(*s);
        break;
    case PreferenceStore::Type::Integer:
        if (v->is_number_integer() || v->is_number_unsigned())
            return PreferenceStore::Value(*Json::intOf(*v));
        break;
    case PreferenceStore::Type::Real:
        if (v->is_number())
            return PreferenceStore::Value(v->get<double>());
        break;
    case PreferenceStore::Type::Boolean:
        if (v->is_boolean())
            return PreferenceStore::Value(v->get<bool>());
        break;
    case PreferenceStore::Type::TextList:
        if (auto list = Json::onlyStringsOf(*v))
            return PreferenceStore::Value(*list);
        break;
    }
    return std::nullopt;
}

char recordsLetter(PreferenceStore::Records records)
{
    return records == PreferenceStore::Records::Members ? 'm' : 'e';
}

bool isFinite(const PreferenceStore::Value &value)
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
    enum class Journal { Wal, Rollback };
    static std::unique_ptr<Database> open(const QString &path, Journal journal = Journal::Wal)
    {
        auto database = std::make_unique<Database>(std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::OwnFile));
        if (journal == Journal::Rollback) {
            database->m_db->prepare("PRAGMA synchronous=FULL").run();
            return database;
        }
        database->m_db->prepare("PRAGMA journal_mode=WAL").run();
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
                m_counter = Counter{read.integer(0), false, false};
            } else { // its row gone (another program): it starts again past every number in the file
                SqliteStatement highest = m_db->prepare("SELECT max((SELECT coalesce(max(seq), 0) FROM member_change),"
                                                        " (SELECT coalesce(max(generation), 0) FROM record))");
                m_counter = Counter{highest.next() ? highest.integer(0) : 0, false, true};
            }
        }
        m_counter->changed = true;
        return ++m_counter->last;
    }

    void saveCounter()
    {
        if (!m_counter || !m_counter->changed)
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
        bool changed = false;
        bool missing = false; // the file holds no row for it
    };

    std::unique_ptr<SqliteConnection> m_db;
    std::optional<SqliteStatement> m_setRow, m_deleteRow, m_deleteRecord, m_dropLog, m_dropLogTo, m_countLog,
        m_startRecord, m_addLog, m_setRecord, m_setBase, m_readCounter, m_saveCounter, m_addCounter;
    std::optional<Counter> m_counter;   // within a transaction
    QSet<QString> m_startedRecords;     // record rows known to be in the file, within a transaction
    QHash<QString, qint64> m_logRows;   // a hint: the changes each key's log holds
};

// ---- the store ----

PreferenceStore &PreferenceStore::instance()
{
    auto &slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<PreferenceStore>(QDir(Folders::appSupport()).filePath(defaultFileName()));
    return *slot;
}

void PreferenceStore::resetInstanceForTests()
{
    // Reads of an earlier test's records may still run on the workers: they end with the store they use.
    QThreadPool::globalInstance()->waitForDone();
    instanceSlot().reset();
}

void PreferenceStore::setBeforeFoldWriteForTests(std::function<void()> hook)
{
    beforeFoldWrite() = std::move(hook);
}

QString PreferenceStore::legacyFilePath(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

std::optional<PreferenceStore::Records> PreferenceStore::recordsOf(const QString &key)
{
    static const QSet<QString> members = {QStringLiteral("verseColors"), QStringLiteral("verseMarkDates"),
                                          QStringLiteral("verseTags"), QStringLiteral("verseNotes"),
                                          QStringLiteral("verseNoteMetadata")};
    if (members.contains(key))
        return Records::Members;
    if (key == QLatin1String("markedVerses"))
        return Records::Items;
    return std::nullopt;
}

namespace {
quint64 nextRecordsRevision()
{
    static std::atomic<quint64> count{0};
    return ++count;
}
} // namespace

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_recordsRevision(nextRecordsRevision()),
      m_writer(std::make_unique<QThreadPool>())
{
    m_writer->setMaxThreadCount(1); // writes one after the other, in order
    m_writer->setExpiryTimeout(-1);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, &PreferenceStore::scheduleWrite);
    open();
}

PreferenceStore::~PreferenceStore()
{
    m_writer->waitForDone();
    const bool written = flush();
    answerWaiters(true); // what is still pending now is never written
    QMutexLocker lock(&m_dbMutex);
    m_database.reset();
    if (!m_inMemory) {
        // A clean end leaves no mark; changes that could not be written are told at the next start.
        if (written) {
            QFile::remove(runningMarkPath());
        } else {
            debugLog(QStringLiteral("Preferences: changes made before the end could not be written"));
            QFile marker(runningMarkPath());
            if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
                marker.write(unsavedMark);
        }
    }
}

// A file beside the database while a store has it open: found at a start, it tells that the last run
// ended without closing the store (a crash, a kill, a power cut), or with changes it could not write.
QString PreferenceStore::runningMarkPath() const
{
    return m_filePath + QStringLiteral(".running");
}

void PreferenceStore::markRunning()
{
    QFile marker(runningMarkPath());
    const bool found = marker.exists();
    if (found && marker.open(QIODevice::ReadOnly)) {
        if (marker.read(64) == QByteArrayView(unsavedMark))
            tellUser("storage_unsaved_at_quit", QStringLiteral("path"), m_filePath);
        marker.close();
    }
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) // (an empty file: a full disk makes it too)
        marker.close();
    if (!found)
        return;
    // The last run may have ended in the middle of a write: the file is checked on the writer, beside
    // the reads of the start, and mended where it is damaged.
    m_writer->start([this] {
        try {
            SqliteConnection reader(m_filePath, SqliteConnection::Mode::OwnFileReader);
            reader.requireSound();
        } catch (const SqliteError &e) {
            if (!e.isDamage())
                return;
            QMutexLocker lock(&m_dbMutex);
            if (!m_inMemory && m_database)
                repairLocked(e.message());
        }
    });
}

QChar PreferenceStore::typeLetter(Type type)
{
    static const char letters[] = {'s', 'i', 'd', 'b', 'l'};
    return QChar::fromLatin1(letters[int(type)]);
}

std::optional<PreferenceStore::Type> PreferenceStore::typeFromLetter(const QString &letter)
{
    static const QString letters = QStringLiteral("sidbl");
    if (letter.size() != 1)
        return std::nullopt;
    const auto index = letters.indexOf(letter[0]);
    if (index < 0)
        return std::nullopt;
    return Type(index);
}

OJson PreferenceStore::entryJson(const Value &value)
{
    OJson entry = OJson::object();
    entry["t"] = std::string(1, char(typeLetter(typeOfValue(value)).unicode()));
    std::visit(
        [&entry](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                entry["v"] = Json::toStd(v);
            else if constexpr (std::is_same_v<T, QStringList>)
                entry["v"] = Json::fromStringList(v);
            else
                entry["v"] = v;
        },
        value);
    return entry;
}

QByteArray PreferenceStore::entryText(const Value &value)
{
    return Json::dump(entryJson(value));
}

// ---- opening ----

void PreferenceStore::open()
{
    removeDatabaseFiles(m_filePath + QStringLiteral(".new")); // a carry-over cut short: done again
    const QString legacy = legacyFilePath(m_filePath);
    const QFileInfo database(m_filePath);
    if (!database.exists() && !database.isSymLink() && legacy != m_filePath && QFileInfo::exists(legacy)) {
        carryOver(legacy);
        return;
    }
    openDatabase(false);
}

// Opens the database at m_filePath, creating it when missing; a damaged one is moved aside once and a
// new one made. False when the store works in memory instead.
bool PreferenceStore::openDatabase(bool afterDamage)
{
    QString error;
    if (!SafeFiles::makeFolder(QFileInfo(m_filePath).absolutePath(), &error)) {
        workInMemory(error, "storage_read_only", m_filePath);
        return false;
    }
    // What stands in the file's place and is no file the store made (a link someone put there, a
    // folder) is set aside as a damaged file is, told, and the store starts afresh. A link in the place
    // of the file's log or index, which SQLite would refuse for ever, goes (never its target): the
    // store never makes one.
    const QFileInfo place(m_filePath);
    if (!afterDamage && (place.isSymLink() || place.isDir()))
        return keepAside(m_filePath, place.isDir() ? QStringLiteral("a folder in its place") : QStringLiteral("a link in its place"))
            && openDatabase(true);
    for (const char *beside : {"-wal", "-shm"})
        if (QFileInfo(m_filePath + QLatin1String(beside)).isSymLink())
            QFile::remove(m_filePath + QLatin1String(beside));
    try {
        std::unique_ptr<Database> database = Database::open(m_filePath);
        const int format = database->format();
        if (format > databaseFormat) {
            workInMemory(QStringLiteral("Preferences database was written by a newer version (format %1); changes "
                                        "are kept in memory only")
                             .arg(format),
                         "storage_newer_format", m_filePath, database->copyInMemory());
            return false;
        }
        database->createSchema();
        database->requireOwnSchema();
        QMutexLocker lock(&m_dbMutex);
        m_database = std::move(database);
        loadRows();
        lock.unlock();
        markRunning();
        return true;
    } catch (const SqliteError &e) {
        {
            QMutexLocker lock(&m_dbMutex);
            m_database.reset();
        }
        QMutexLocker lock(&m_mutex);
        m_values.clear();
        m_records.clear();
        lock.unlock();
        if (e.isDamage() && !afterDamage)
            return keepAside(m_filePath, e.message()) && openDatabase(true);
        workInMemory(QStringLiteral("Preferences database could not be opened (%1); changes are kept in memory only")
                         .arg(e.message()),
                     "storage_read_only", m_filePath);
        return false;
    }
}

// The store works on a database in memory for this run (content, or an empty one), and the file is
// left as it is.
void PreferenceStore::workInMemory(const QString &problem, const char *notice, const QString &path,
                                   std::unique_ptr<Database> content)
{
    m_inMemory = true;
    m_loadProblem = problem;
    debugLog(QStringLiteral("Preferences: ") + problem);
    tellUser(notice, QStringLiteral("path"), path);
    QMutexLocker lock(&m_dbMutex);
    m_database = content ? std::move(content) : Database::inMemory();
    try {
        loadRows();
    } catch (const SqliteError &e) { // a newer program's tables this one cannot read
        debugLog(QStringLiteral("Preferences: the copy in memory cannot be read (%1); starting empty").arg(e.message()));
        m_database = Database::inMemory();
        QMutexLocker values(&m_mutex);
        m_values.clear();
        m_records.clear();
    }
}

// Moves a damaged file aside (with its log), so that it is never overwritten. False when it could not
// be: the store then works in memory.
bool PreferenceStore::keepAside(const QString &path, const QString &reason)
{
    const QString backup = Folders::freeBackupPath(path);
    if (!QDir().rename(path, backup)) { // (the link itself, where one stands there)
        workInMemory(QStringLiteral("Preferences file is damaged (%1) and could not be kept aside; changes are kept "
                                    "in memory only")
                         .arg(reason),
                     "storage_read_only", path);
        return false;
    }
    QFile::rename(path + QStringLiteral("-wal"), backup + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    m_loadProblem = QStringLiteral("Preferences file is damaged (%1); it was kept as %2").arg(reason, backup);
    debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
    tellUser("storage_file_set_aside", QStringLiteral("path"), backup);
    return true;
}

// With m_dbMutex held: the keys and plain values of the database into memory. Throws SqliteError.
void PreferenceStore::loadRows()
{
    QMap<QString, Value> values;
    QHash<QString, Records> records;
    m_database->forEachRow(
        [&](const SqliteStatement &row) {
            const QString key = row.text(0);
            const QString type = row.text(1);
            switch (typeFromLetter(type).value_or(Type(-1))) {
            case Type::Text:
                values.insert(key, row.text(2));
                return;
            case Type::Integer:
                values.insert(key, row.integer(2));
                return;
            case Type::Real:
                values.insert(key, row.real(2));
                return;
            case Type::Boolean:
                values.insert(key, row.integer(2) != 0);
                return;
            case Type::TextList:
                if (const std::optional<OJson> json = Json::parse(row.blob(2))) {
                    if (std::optional<QStringList> list = Json::onlyStringsOf(*json)) {
                        values.insert(key, std::move(*list));
                        return;
                    }
                }
                break;
            }
            // Left in the database as it is: only a change of the key replaces it.
            debugLog(QStringLiteral("Preferences: skipped the unreadable stored %1 (type \"%2\")").arg(key, type));
        },
        [&](const SqliteStatement &row) {
            const QString key = row.text(0);
            const Records kind = row.text(1) == QLatin1String("e") ? Records::Items : Records::Members;
            records.insert(key, kind);
        });
    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
    m_records = std::move(records);
}

// The file of the earlier format, read once into a new database; it is then renamed, so that it is
// never read again and never lost.
void PreferenceStore::carryOver(const QString &legacyPath)
{
    QByteArray bytes;
    QString readError;
    switch (readLegacyFile(legacyPath, &bytes, &readError)) {
    case LegacyRead::Read:
        break;
    case LegacyRead::NotAFile: // a folder, a pipe, a device: never the store's file
        if (keepAside(legacyPath, readError))
            openDatabase(false);
        return;
    case LegacyRead::Failed:
        // We cannot read it, so we must not replace it either.
        workInMemory(QStringLiteral("Preferences file could not be read (%1); changes are kept in memory only").arg(readError),
                     "storage_read_only", legacyPath);
        return;
    }

    QString parseError;
    QStringList skipped;
    std::optional<OJson> document = Json::parse(bytes, &parseError);
    if (!document) // one value no parser takes need not cost every other: read them one by one
        document = legacyValuesOneByOne(bytes, &skipped);
    const OJson *values = document ? Json::member(*document, "values") : nullptr;
    if (!document || !values || !values->is_object()) {
        if (keepAside(legacyPath, document ? QStringLiteral("unexpected content") : parseError))
            openDatabase(false);
        return;
    }
    std::vector<Change> changes;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const QString key = Json::toQ(it.key());
        const std::optional<Value> value = readLegacyEntry(it.value());
        if (value && isFinite(*value))
            changes.push_back(Change::set(key, *value));
        else
            skipped.append(key);
    }
    auto intoMemory = [&](const QString &problem, const char *notice) {
        auto database = Database::inMemory();
        database->write(changes);
        workInMemory(problem, notice, legacyPath, std::move(database));
    };
    // A newer program may store what this one cannot read: its file is used as far as it can be, and
    // left as it is.
    const qint64 version = Json::intMember(*document, "version").value_or(legacyFormatVersion);
    if (version > legacyFormatVersion) {
        intoMemory(QStringLiteral("Preferences file was written by a newer version (format %1); changes are kept in "
                                  "memory only")
                       .arg(version),
                   "storage_newer_format");
        return;
    }

    const QString fresh = m_filePath + QStringLiteral(".new");
    QString error;
    bool written = SafeFiles::makeFolder(QFileInfo(m_filePath).absolutePath(), &error);
    if (written) {
        try {
            // Written with a rollback journal and synced at its commit: the new file holds everything
            // once the write returns (a log beside it could be left behind by a close that fails for
            // lack of room). It is then read back, and takes its place only when it holds every key.
            std::unique_ptr<Database> database = Database::open(fresh, Database::Journal::Rollback);
            database->createSchema();
            database->write(changes);
            database.reset();
            const qsizetype stored = Database::countKeys(fresh);
            written = stored == qsizetype(changes.size());
            if (!written)
                error = QStringLiteral("%1 holds %2 of %3 values").arg(fresh).arg(stored).arg(changes.size());
            else if (!(written = QFile::rename(fresh, m_filePath)))
                error = QStringLiteral("%1 could not be renamed").arg(fresh);
            else
                syncFolder(QFileInfo(m_filePath).absolutePath());
        } catch (const SqliteError &e) {
            written = false;
            error = e.message();
        }
    }
    if (!written) {
        removeDatabaseFiles(fresh);
        intoMemory(QStringLiteral("Preferences could not be carried over into %1 (%2); changes are kept in memory only")
                       .arg(m_filePath, error),
                   "storage_write_failed");
        return;
    }
    const QString kept = Folders::freeBackupPath(legacyPath, QStringLiteral(".carried-over"));
    if (!QFile::rename(legacyPath, kept))
        debugLog(QStringLiteral("Preferences: %1 was carried over but could not be renamed").arg(legacyPath));
    if (!skipped.isEmpty()) {
        m_loadProblem = QStringLiteral("Preferences file had unreadable entries (%1); the file was kept as %2")
                            .arg(skipped.join(QStringLiteral(", ")), kept);
        debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
        tellUser("storage_entries_set_aside", QStringLiteral("path"), kept);
    }
    openDatabase(false);
}

// ---- reading ----

bool PreferenceStore::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key) || m_records.contains(key);
}

QStringList PreferenceStore::keys() const
{
    QMutexLocker lock(&m_mutex);
    QStringList keys = m_values.keys();
    if (!m_records.isEmpty()) {
        keys.append(m_records.keys());
        std::sort(keys.begin(), keys.end());
    }
    return keys;
}

// The base text and log of a record key as a reader is to see them.
struct PreferenceStore::RecordState
{
    QByteArray base;
    std::vector<LoggedChange> log;
};

PreferenceStore::RecordState PreferenceStore::readRecord(const QString &key) const
{
    QMutexLocker lock(&m_dbMutex);
    const_cast<PreferenceStore *>(this)->writePendingLocked();
    bool pendingForKey = false;
    {
        QMutexLocker values(&m_mutex);
        pendingForKey = std::any_of(m_pending.cbegin(), m_pending.cend(), [&key](const Change &c) { return c.key == key; });
    }
    if (m_inMemory || pendingForKey) // one connection, or changes a failed write left to lay over the rows
        return recordLocked(key);
    lock.unlock();
    // What is written is in the file: a connection of its own reads it, beside the writer and other
    // readers.
    RecordState state;
    try {
        SqliteConnection reader(m_filePath, SqliteConnection::Mode::OwnFileReader);
        reader.run("BEGIN");
        Database::Stored stored = Database::record(reader, key);
        reader.run("COMMIT");
        if (!stored.damage.isEmpty())
            const_cast<PreferenceStore *>(this)->metDamage(key, stored.damage, reader);
        state.base = std::move(stored.base);
        state.log = std::move(stored.log);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: %1 could not be read (%2)").arg(key, e.message()));
        const_cast<PreferenceStore *>(this)->metDamage(key, e.message(), std::nullopt);
    }
    return state;
}

PreferenceStore::RecordState PreferenceStore::recordLocked(const QString &key) const
{
    RecordState state;
    try {
        Database::Stored stored = Database::record(m_database->connection(), key);
        if (!stored.damage.isEmpty())
            const_cast<PreferenceStore *>(this)->metDamage(key, stored.damage, m_database->connection());
        state.base = std::move(stored.base);
        state.log = std::move(stored.log);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: %1 could not be read (%2)").arg(key, e.message()));
        const_cast<PreferenceStore *>(this)->metDamage(key, e.message(), std::nullopt);
    }
    QMutexLocker lock(&m_mutex);
    for (const Change &change : m_pending) {
        if (change.key != key)
            continue;
        switch (change.kind) {
        case Change::Kind::Set:
        case Change::Kind::Remove:
        case Change::Kind::ReplaceMembers:
            state.base = change.kind == Change::Kind::ReplaceMembers ? change.json : QByteArray();
            state.log.clear();
            break;
        case Change::Kind::SetMember:
            state.log.push_back({change.member, change.json, false});
            break;
        case Change::Kind::RemoveMember:
            state.log.push_back({change.member, QByteArray(), true});
            break;
        }
    }
    return state;
}

// A record key the file holds damaged: the key is marked unreadable (no snapshot of the store takes
// what little of it could be read for the whole), and the first time in a run a copy of the file as it
// is, damage and all, is kept beside it and the reader is told where.
void PreferenceStore::metDamage(const QString &key, const QString &reason, std::optional<std::reference_wrapper<SqliteConnection>> from)
{
    bool first = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_damaged.contains(key))
            return;
        m_damaged.insert(key);
        first = !m_damageCopied;
        m_damageCopied = true;
    }
    debugLog(QStringLiteral("Preferences: the stored %1 is damaged (%2); what could be read is shown").arg(key, reason));
    if (!first)
        return;
    if (m_inMemory) { // no file to keep
        tellUser("storage_user_entries_unreadable", QStringLiteral("path"), m_filePath);
        return;
    }
    const QString copy = Folders::freeBackupPath(m_filePath, QStringLiteral(".damaged"));
    try {
        std::optional<SqliteConnection> own;
        if (!from) {
            own.emplace(m_filePath, SqliteConnection::Mode::OwnFileReader);
            from = *own;
        }
        SqliteConnection target(copy, SqliteConnection::Mode::OwnFile);
        from->get().copyTo(target);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: no copy of the damaged file could be kept (%1)").arg(e.message()));
        QFile::remove(copy);
        tellUser("storage_user_entries_unreadable", QStringLiteral("path"), m_filePath);
        return;
    }
    tellUser("storage_entries_set_aside", QStringLiteral("path"), copy);
}

void PreferenceStore::tellIfDamaged(const QString &key, bool damaged) const
{
    if (damaged)
        const_cast<PreferenceStore *>(this)->metDamage(key, QStringLiteral("a malformed text"), std::nullopt);
}

bool PreferenceStore::isDamaged(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_damaged.contains(key);
}

std::optional<PreferenceStore::Value> PreferenceStore::value(const QString &key, StringPool *names) const
{
    Records records;
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_values.constFind(key); it != m_values.constEnd())
            return *it;
        const auto found = m_records.constFind(key);
        if (found == m_records.constEnd())
            return std::nullopt;
        records = *found;
    }
    if (records == Records::Members) {
        const std::optional<QByteArray> text = recordText(key);
        return text ? std::optional<Value>(QString::fromUtf8(*text)) : std::nullopt;
    }
    RecordState state = readRecord(key);
    RecordText text(records, state.base, std::move(state.log));
    QStringList items;
    items.reserve(text.sizeHint());
    StringPool::Cursor interned(names);
    text.forEach([&items, &interned](const QString &name, const simdjson::dom::element *, const QByteArray *) {
        items.append(interned.intern(name));
    });
    tellIfDamaged(key, text.damaged());
    return items;
}

std::optional<PreferenceStore::Records> PreferenceStore::storedRecords(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_records.constFind(key);
    return found == m_records.constEnd() ? std::nullopt : std::optional<Records>(*found);
}

std::optional<QByteArray> PreferenceStore::recordText(const QString &key) const
{
    const std::optional<Records> records = storedRecords(key);
    if (!records)
        return std::nullopt;
    RecordState state = readRecord(key);
    if (*records == Records::Members && state.log.empty() && !state.base.isEmpty())
        return state.base; // written whole, as it is
    RecordText text(*records, state.base, std::move(state.log));
    QByteArray utf8 = text.text();
    tellIfDamaged(key, text.damaged());
    return utf8;
}

std::optional<PreferenceStore::Members> PreferenceStore::members(const QString &key) const
{
    const std::optional<Records> records = storedRecords(key);
    if (!records)
        return std::nullopt;
    RecordState state = readRecord(key);
    Members members;
    RecordText text(*records, state.base, std::move(state.log));
    members.reserve(size_t(text.sizeHint()));
    text.forEach([&members](const QString &name, const simdjson::dom::element *value, const QByteArray *json) {
        members.push_back({name, json ? *json : value ? QByteArray::fromStdString(simdjson::minify(*value)) : QByteArray()});
    });
    tellIfDamaged(key, text.damaged());
    return members;
}

bool PreferenceStore::readMembers(const QString &key, const MemberReader &fn, StringPool *names,
                                  const std::function<void(qsizetype count)> &expect) const
{
    const std::optional<Records> records = storedRecords(key);
    if (!records)
        return false;
    RecordState state = readRecord(key);
    Json::Parser parser;
    const OJson none;
    RecordText text(*records, state.base, std::move(state.log));
    if (expect)
        expect(text.sizeHint());
    StringPool::Cursor interned(names);
    text.forEach([&](const QString &read, const simdjson::dom::element *value, const QByteArray *json) {
        const QString name = interned.intern(read);
        if (json && !json->isEmpty())
            fn(name, parser.parse(*json).value_or(OJson()));
        else
            fn(name, value ? Json::fromElement(*value) : none);
    });
    tellIfDamaged(key, text.damaged());
    return true;
}

QStringList PreferenceStore::keysChangedSince(quint64 revision) const
{
    QMutexLocker lock(&m_mutex);
    QStringList keys;
    for (auto it = m_changedAt.constBegin(); it != m_changedAt.constEnd(); ++it)
        if (it.value() > revision)
            keys.append(it.key());
    return keys;
}

std::optional<PreferenceStore::Type> PreferenceStore::typeOf(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_values.constFind(key); it != m_values.constEnd())
        return typeOfValue(*it);
    if (const auto it = m_records.constFind(key); it != m_records.constEnd())
        return *it == Records::Members ? Type::Text : Type::TextList;
    return std::nullopt;
}

QMap<QString, PreferenceStore::Value> PreferenceStore::all() const
{
    QMap<QString, Value> values;
    for (const QString &key : keys())
        if (std::optional<Value> v = value(key))
            values.insert(key, std::move(*v));
    return values;
}

namespace {
template<typename T>
std::optional<T> typed(const std::optional<PreferenceStore::Value> &v)
{
    if (v && std::holds_alternative<T>(*v))
        return std::get<T>(*v);
    return std::nullopt;
}
} // namespace

std::optional<QString> PreferenceStore::getString(const QString &key) const { return typed<QString>(value(key)); }
std::optional<qint64> PreferenceStore::getInt(const QString &key) const { return typed<qint64>(value(key)); }
std::optional<double> PreferenceStore::getDouble(const QString &key) const { return typed<double>(value(key)); }
std::optional<double> PreferenceStore::getNumber(const QString &key) const
{
    if (const auto integer = getInt(key))
        return double(*integer);
    return getDouble(key);
}
std::optional<bool> PreferenceStore::getBool(const QString &key) const { return typed<bool>(value(key)); }
std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    return typed<QStringList>(value(key));
}

// ---- changing ----

void PreferenceStore::setString(const QString &key, const QString &value) { setValue(key, value); }
void PreferenceStore::setInt(const QString &key, qint64 value) { setValue(key, value); }
void PreferenceStore::setDouble(const QString &key, double value) { setValue(key, value); }
void PreferenceStore::setBool(const QString &key, bool value) { setValue(key, value); }
void PreferenceStore::setStringList(const QString &key, const QStringList &value) { setValue(key, value); }

void PreferenceStore::setValue(const QString &key, const Value &value)
{
    if (!isFinite(value)) {
        debugLog(QStringLiteral("Preferences: a real that is not finite is not stored under ") + key);
        return;
    }
    enqueue(Change::set(key, value));
    emit changed(key);
}

void PreferenceStore::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_values.contains(key) && !m_records.contains(key))
            return;
        Change change;
        change.kind = Change::Kind::Remove;
        change.key = key;
        enqueueLocked(std::move(change));
    }
    scheduleWrite();
    emit changed(key);
}

void PreferenceStore::setMember(const QString &key, const QString &member, const QByteArray &json)
{
    Change change;
    change.kind = Change::Kind::SetMember;
    change.key = key;
    change.records = recordsOf(key).value_or(Records::Members);
    change.member = member;
    change.json = json;
    enqueue(std::move(change));
    emit changed(key);
}

void PreferenceStore::removeMember(const QString &key, const QString &member)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_records.contains(key))
            return;
        Change change;
        change.kind = Change::Kind::RemoveMember;
        change.key = key;
        change.member = member;
        enqueueLocked(std::move(change));
    }
    scheduleWrite();
    emit changed(key);
}

void PreferenceStore::replaceMembers(const QString &key, Members members)
{
    const Records records = recordsOf(key).value_or(Records::Members);
    enqueue(Change::replace(key, records, baseTextOf(records, members)));
    emit changed(key);
}

void PreferenceStore::addItem(const QString &key, const QString &item)
{
    setMember(key, item, QByteArray());
}

void PreferenceStore::removeItem(const QString &key, const QString &item)
{
    removeMember(key, item);
}

PreferenceStore::Batch::Batch() = default;
PreferenceStore::Batch::~Batch() = default;
PreferenceStore::Batch::Batch(const Batch &) = default;
PreferenceStore::Batch &PreferenceStore::Batch::operator=(const Batch &) = default;
PreferenceStore::Batch::Batch(Batch &&) noexcept = default;
PreferenceStore::Batch &PreferenceStore::Batch::operator=(Batch &&) noexcept = default;

void PreferenceStore::Batch::set(const QString &key, const Value &value)
{
    if (isFinite(value))
        m_changes.push_back(Change::set(key, value));
}

bool PreferenceStore::Batch::setRecordText(const QString &key, QByteArrayView utf8)
{
    QByteArray base;
    if (recordsOf(key) != Records::Members || Change::objectBase(Json::paddedCopy(utf8), &base) != Change::Read::Object)
        return false;
    m_changes.push_back(Change::replace(key, Records::Members, std::move(base)));
    return true;
}

void PreferenceStore::Batch::setRecordObject(const QString &key, QByteArray utf8)
{
    Q_ASSERT(recordsOf(key) == Records::Members);
    m_changes.push_back(Change::replace(key, Records::Members, std::move(utf8)));
}

void PreferenceStore::Batch::remove(const QString &key)
{
    Change change;
    change.kind = Change::Kind::Remove;
    change.key = key;
    m_changes.push_back(std::move(change));
}

bool PreferenceStore::Batch::isEmpty() const
{
    return m_changes.empty();
}

void PreferenceStore::apply(Batch batch)
{
    if (batch.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        for (Change &change : batch.m_changes)
            enqueueLocked(std::move(change));
    }
    scheduleWrite();
    emit changed(QString());
}

void PreferenceStore::enqueue(Change change)
{
    {
        QMutexLocker lock(&m_mutex);
        enqueueLocked(std::move(change));
    }
    scheduleWrite();
}

// With m_mutex held: the change takes effect for readers at once and waits for the writer.
void PreferenceStore::enqueueLocked(Change change)
{
    switch (change.kind) {
    case Change::Kind::Set:
        m_values.insert(change.key, change.value);
        m_records.remove(change.key);
        m_damaged.remove(change.key); // written whole: the damaged text is replaced
        break;
    case Change::Kind::Remove:
        m_values.remove(change.key);
        m_records.remove(change.key);
        m_damaged.remove(change.key);
        break;
    case Change::Kind::ReplaceMembers:
        m_damaged.remove(change.key);
        [[fallthrough]];
    case Change::Kind::SetMember:
        m_values.remove(change.key);
        m_records.insert(change.key, change.records);
        break;
    case Change::Kind::RemoveMember:
        break;
    }
    if (recordsOf(change.key))
        m_recordsRevision = nextRecordsRevision();
    change.revision = ++m_revision;
    m_changedAt.insert(change.key, change.revision);
    m_pending.push_back(std::move(change));
    if (m_inMemory)
        m_changedInMemory = true;
}

// The changes of this turn of the event loop are written together by the writer, after it.
void PreferenceStore::scheduleWrite()
{
    if (m_writeScheduled.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeScheduled = false;
            m_writer->start([this] {
                QMutexLocker lock(&m_dbMutex);
                if (!writePendingLocked() || !m_database)
                    return;
                // Here, never on a thread that waits for a flush.
                m_database->compactLongLogs(m_filePath, !m_inMemory, [&lock](const std::function<void()> &work) {
                    lock.unlock();
                    work();
                    lock.relock();
                });
                if (!m_inMemory)
                    m_database->checkpointIfLarge();
            });
        },
        Qt::QueuedConnection);
}

void PreferenceStore::retryLater()
{
    QMetaObject::invokeMethod(this, [this] { m_retry->start(); });
}

bool PreferenceStore::writePendingLocked()
{
    std::vector<Change> changes;
    {
        QMutexLocker lock(&m_mutex);
        changes.swap(m_pending);
    }
    if (changes.empty() || !m_database)
        return true;
    try {
        try {
            m_database->write(changes);
        } catch (const SqliteError &e) {
            // A change that must free or rewrite a damaged page (a whole write of a damaged record)
            // fails for ever in this file: what can be read goes into a sound one, and the write is
            // tried there.
            if (!e.isDamage() || m_inMemory || !repairLocked(e.message()))
                throw;
            m_database->write(changes);
        }
    } catch (const SqliteError &e) {
        {
            // Pending again, before whatever came meanwhile.
            QMutexLocker lock(&m_mutex);
            std::move(m_pending.begin(), m_pending.end(), std::back_inserter(changes));
            m_pending.swap(changes);
        }
        reportFailure(e.code(), e.message());
        answerWaiters(true);
        return false;
    }
    if (!m_inMemory) {
        m_writtenRevision = changes.back().revision;
        tellSavedAgain();
    }
    answerWaiters(false);
    return true;
}

void PreferenceStore::answerWaiters(bool failed)
{
    std::vector<Waiter> answered;
    {
        QMutexLocker lock(&m_mutex);
        const quint64 written = m_writtenRevision.load();
        const auto split = std::stable_partition(m_waiters.begin(), m_waiters.end(), [&](const Waiter &waiter) {
            return !failed && !m_inMemory && waiter.revision > written; // still waiting
        });
        std::move(split, m_waiters.end(), std::back_inserter(answered));
        m_waiters.erase(split, m_waiters.end());
    }
    for (Waiter &waiter : answered) {
        const bool written = !failed && !m_inMemory;
        if (!waiter.onContext)
            waiter.done(written);
        else if (waiter.context)
            QMetaObject::invokeMethod(waiter.context, [done = std::move(waiter.done), written] { done(written); }, Qt::QueuedConnection);
    }
}

void PreferenceStore::whenWritten(QObject *context, std::function<void(bool written)> done)
{
    {
        QMutexLocker lock(&m_mutex);
        const quint64 revision = m_revision.load();
        if (m_inMemory || m_writtenRevision.load() >= revision) {
            const bool written = !m_inMemory;
            if (context)
                QMetaObject::invokeMethod(context, [done = std::move(done), written] { done(written); }, Qt::QueuedConnection);
            else
                done(written);
            return;
        }
        m_waiters.push_back({revision, context, context != nullptr, std::move(done)});
    }
    scheduleWrite();
}

QCoro::Task<bool> PreferenceStore::written()
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    whenWritten(nullptr, [promise](bool ok) { // (a promise is answered from any thread)
        promise->addResult(ok);
        promise->finish();
    });
    co_return co_await future;
}

// With m_dbMutex held: every row of the file that can still be read is copied into a new file, which
// then takes the file's place; the damaged file is kept beside it, under a name of its own, and the
// reader is told where. A record text that cannot be read starts again from no members (its changes
// logged since are kept); the kept file holds it as it was. False when the new file could not be
// made (a full disk): the store goes on as it was. Another instance that has the file open goes on
// writing into the kept one until it starts again.
bool PreferenceStore::repairLocked(const QString &reason)
{
    debugLog(QStringLiteral("Preferences: the file is damaged (%1); what can be read is carried into a new one").arg(reason));
    const QString fresh = m_filePath + QStringLiteral(".repair");
    const auto removeFresh = [&fresh] { removeDatabaseFiles(fresh); };
    removeFresh();
    try {
        std::unique_ptr<Database> target = Database::open(fresh);
        target->createSchema();
        m_database->salvageInto(*target);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: the damaged file could not be carried over: ") + e.message());
        removeFresh();
        return false;
    }
    const QString kept = Folders::freeBackupPath(m_filePath, QStringLiteral(".damaged"));
    m_database.reset(); // closed, so that the file can move
    const bool moved = SqliteConnection::moveFile(m_filePath, kept);
    const bool replaced = moved && SqliteConnection::moveFile(fresh, m_filePath);
    if (moved && !replaced)
        SqliteConnection::moveFile(kept, m_filePath);
    try {
        m_database = Database::open(m_filePath);
    } catch (const SqliteError &e) { // the folder went away meanwhile: nothing more can be written
        debugLog(QStringLiteral("Preferences: the store could not be opened again: ") + e.message());
        m_database = Database::inMemory();
        m_inMemory = true;
        return false;
    }
    if (!replaced) {
        removeFresh();
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_damaged.clear(); // the new file reads whole
    }
    tellUser("storage_entries_set_aside", QStringLiteral("path"), kept);
    return true;
}

// With m_dbMutex held. The reader is told once until the changes are written after all (then that is
// told, and a later failure is told again).
void PreferenceStore::reportFailure(int code, const QString &reason)
{
    debugLog(QStringLiteral("Preferences: write failed: ") + reason);
    if (!m_failureTold) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(m_filePath).absolutePath());
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) // another program holds the file: its own words
            m_failureTold = UserNotice{QStringLiteral("storage_busy"), {}};
        else
            m_failureTold = UserNotice{QString::fromLatin1(code == SQLITE_FULL ? "storage_disk_full" : "storage_write_failed"),
                                       {{QStringLiteral("folder"), folder}}};
        UserNotices::withdraw(savedAgain());
        UserNotices::post(*m_failureTold);
    }
    QMetaObject::invokeMethod(this, [this, reason] { emit writeFailed(reason); });
    retryLater();
}

UserNotice PreferenceStore::savedAgain()
{
    return {QStringLiteral("storage_saved_again"), {}};
}

// With m_dbMutex held: the changes told not saved are written.
void PreferenceStore::tellSavedAgain()
{
    if (!m_failureTold)
        return;
    UserNotices::withdraw(*m_failureTold);
    m_failureTold.reset();
    debugLog(QStringLiteral("Preferences: the changes that could not be written are written"));
    UserNotices::post(savedAgain());
}

bool PreferenceStore::flush()
{
    QMutexLocker lock(&m_dbMutex);
    const bool written = writePendingLocked();
    return written && !(m_inMemory && m_changedInMemory);
}
