#include "platform/PreferenceStore.h"

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"
#include "platform/UserNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <sqlite3.h>
#include <cmath>

namespace {
// PRAGMA user_version of the database this build writes.
constexpr int databaseFormat = 1;
// The earlier file format, carried over once.
constexpr int legacyFormatVersion = 1;
// A failed write is tried again after this long, unless a change or a flush comes first.
constexpr int retryMs = 10000;
// The writer folds the log into the database once it has grown past this.
constexpr qint64 checkpointAfterBytes = 4 * 1024 * 1024;

std::unique_ptr<PreferenceStore> &instanceSlot()
{
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}

void tellUser(const char *key, const QString &name, const QString &value)
{
    UserNotices::post({QString::fromLatin1(key), {{name, QDir::toNativeSeparators(value)}}});
}

QByteArray listText(const QStringList &list)
{
    return Json::dump(Json::fromStringList(list));
}

std::optional<QStringList> textListOf(const OJson &v)
{
    if (!v.is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(v.size()));
    for (const auto &item : v) {
        if (!item.is_string())
            return std::nullopt;
        list.append(Json::toQ(item.get_ref<const std::string &>()));
    }
    return list;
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
        if (auto list = textListOf(*v))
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
} // namespace

// One change, as the store holds it until written.
struct PreferenceStore::Change
{
    enum class Kind { Set, Remove, SetMember, RemoveMember, ReplaceMembers };
    Kind kind = Kind::Set;
    QString key;
    Value value;                             // Set
    Records records = Records::Members;      // the member changes
    QString member;                          // SetMember, RemoveMember
    QByteArray json;                         // SetMember
    std::shared_ptr<const Members> members;  // ReplaceMembers

    // A value set under its key: a record key's object text (or list) becomes its members.
    static Change set(const QString &key, const Value &value)
    {
        const std::optional<Records> records = recordsOf(key);
        if (records == Records::Members) {
            if (const QString *text = std::get_if<QString>(&value)) {
                if (auto parsed = Json::objectMembers(text->toUtf8())) {
                    auto members = std::make_shared<Members>();
                    members->reserve(parsed->size());
                    for (auto &[name, json] : *parsed)
                        members->push_back({Json::toQ(name), QByteArray(json.data(), qsizetype(json.size()))});
                    return replace(key, *records, std::move(members));
                }
            }
        } else if (records == Records::Items) {
            if (const QStringList *list = std::get_if<QStringList>(&value)) {
                auto members = std::make_shared<Members>();
                members->reserve(size_t(list->size()));
                QSet<QString> seen;
                for (const QString &item : *list)
                    if (!seen.contains(item)) {
                        seen.insert(item);
                        members->push_back({item, {}});
                    }
                return replace(key, *records, std::move(members));
            }
        }
        Change change;
        change.key = key;
        change.value = value;
        return change;
    }

    static Change replace(const QString &key, Records records, std::shared_ptr<const Members> members)
    {
        Change change;
        change.kind = Kind::ReplaceMembers;
        change.key = key;
        change.records = records;
        change.members = std::move(members);
        return change;
    }
};

// The database and its statements. Used by one thread at a time: the store's m_dbMutex.
class PreferenceStore::Database
{
public:
    explicit Database(std::unique_ptr<SqliteConnection> connection) : m_db(std::move(connection)) {}

    // Opens (or creates) the file; throws SqliteError.
    static std::unique_ptr<Database> open(const QString &path)
    {
        auto database = std::make_unique<Database>(std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::OwnFile));
        database->m_db->prepare("PRAGMA journal_mode=WAL").run();
        // Commits reach the log without waiting for the disk: a power cut may lose the last moments,
        // never the database; the writer folds the log in (and syncs) itself, off the window's thread.
        database->m_db->prepare("PRAGMA synchronous=NORMAL").run();
        database->m_db->prepare("PRAGMA wal_autocheckpoint=0").run();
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

    int format()
    {
        SqliteStatement version = m_db->prepare("PRAGMA user_version");
        return version.next() ? int(version.integer(0)) : 0;
    }

    void createSchema()
    {
        m_db->transaction([this] {
            m_db->prepare("CREATE TABLE IF NOT EXISTS preference(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)"
                          " WITHOUT ROWID")
                .run();
            m_db->prepare("CREATE TABLE IF NOT EXISTS member(key TEXT NOT NULL, name TEXT NOT NULL, position INTEGER NOT NULL,"
                          " value TEXT, PRIMARY KEY(key, name)) WITHOUT ROWID")
                .run();
            m_db->prepare("CREATE INDEX IF NOT EXISTS member_order ON member(key, position)").run();
            m_db->prepare("PRAGMA user_version=1").run();
        });
        static_assert(databaseFormat == 1, "the schema above writes format 1");
    }

    // Every key's row: plain values, or the letter of a record key kept in rows.
    template<typename F>
    void forEachRow(F f)
    {
        SqliteStatement rows = m_db->prepare("SELECT key, type, value FROM preference");
        while (rows.next())
            f(rows);
    }

    Members members(const QString &key)
    {
        SqliteStatement &select = prepare(m_selectMembers, "SELECT name, value FROM member WHERE key=?1 ORDER BY position");
        select.bind(1, key);
        Members members;
        while (select.next())
            members.push_back({select.text(0), select.isNull(1) ? QByteArray() : select.blob(1)});
        select.reset();
        return members;
    }

    // The changes in one transaction: all or nothing.
    void write(const std::vector<Change> &changes)
    {
        try {
            m_db->transaction([&] {
                for (const Change &change : changes)
                    apply(change);
            });
        } catch (...) {
            m_nextPosition.clear(); // positions handed out in the transaction were rolled back
            throw;
        }
    }

    void checkpointIfLarge(const QString &path)
    {
        if (QFileInfo(path + QStringLiteral("-wal")).size() > checkpointAfterBytes)
            m_db->prepare("PRAGMA wal_checkpoint(PASSIVE)").run();
    }

private:
    SqliteStatement &prepare(std::optional<SqliteStatement> &slot, const char *sql)
    {
        if (!slot)
            slot.emplace(m_db->prepare(sql));
        return *slot;
    }

    void run(SqliteStatement &statement)
    {
        statement.run();
        statement.reset();
    }

    void setRow(const QString &key, char type, const Value *value)
    {
        SqliteStatement &set = prepare(m_setRow, "INSERT INTO preference(key, type, value) VALUES(?1, ?2, ?3)"
                                                   " ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value");
        set.bind(1, key).bind(2, QString(QLatin1Char(type)));
        if (!value) {
            set.bindNull(3);
        } else {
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
                *value);
        }
        run(set);
    }

    void deleteMembers(const QString &key)
    {
        SqliteStatement &remove = prepare(m_deleteMembers, "DELETE FROM member WHERE key=?1");
        remove.bind(1, key);
        run(remove);
        m_nextPosition.remove(key);
    }

    qint64 nextPosition(const QString &key)
    {
        auto found = m_nextPosition.find(key);
        if (found == m_nextPosition.end()) {
            SqliteStatement &last = prepare(m_lastPosition, "SELECT coalesce(max(position), 0) FROM member WHERE key=?1");
            last.bind(1, key);
            found = m_nextPosition.insert(key, last.next() ? last.integer(0) + 1 : 1);
            last.reset();
        }
        return (*found)++;
    }

    void setMember(const QString &key, const QString &name, const QByteArray &json)
    {
        SqliteStatement &set = prepare(m_setMember, "INSERT INTO member(key, name, position, value) VALUES(?1, ?2, ?3, ?4)"
                                                      " ON CONFLICT(key, name) DO UPDATE SET value=excluded.value");
        set.bind(1, key).bind(2, name).bind(3, nextPosition(key));
        if (json.isEmpty())
            set.bindNull(4);
        else
            set.bindUtf8(4, std::string_view(json.constData(), size_t(json.size())));
        run(set);
    }

    void apply(const Change &change)
    {
        switch (change.kind) {
        case Change::Kind::Set:
            setRow(change.key, PreferenceStore::typeLetter(typeOfValue(change.value)).toLatin1(), &change.value);
            deleteMembers(change.key);
            break;
        case Change::Kind::Remove: {
            SqliteStatement &remove = prepare(m_deleteRow, "DELETE FROM preference WHERE key=?1");
            remove.bind(1, change.key);
            run(remove);
            deleteMembers(change.key);
            break;
        }
        case Change::Kind::SetMember:
            setRow(change.key, recordsLetter(change.records), nullptr);
            setMember(change.key, change.member, change.json);
            break;
        case Change::Kind::RemoveMember: {
            SqliteStatement &remove = prepare(m_deleteMember, "DELETE FROM member WHERE key=?1 AND name=?2");
            remove.bind(1, change.key).bind(2, change.member);
            run(remove);
            break;
        }
        case Change::Kind::ReplaceMembers:
            setRow(change.key, recordsLetter(change.records), nullptr);
            deleteMembers(change.key);
            for (const Member &member : *change.members)
                setMember(change.key, member.name, member.json);
            break;
        }
    }

    std::unique_ptr<SqliteConnection> m_db;
    std::optional<SqliteStatement> m_setRow, m_deleteRow, m_deleteMembers, m_setMember, m_deleteMember, m_lastPosition,
        m_selectMembers;
    QHash<QString, qint64> m_nextPosition; // the next member's place, per key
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
    instanceSlot().reset();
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

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath), m_writer(std::make_unique<QThreadPool>())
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
    flush();
    QMutexLocker lock(&m_dbMutex);
    m_database.reset();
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
    QFile::remove(m_filePath + QStringLiteral(".new")); // a carry-over cut short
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
    // A link in the file's place below the application's folder was put there by someone else: it goes
    // (never its target), and the database is made anew in its place.
    if (SafeFiles::linkBelowAppSupport(m_filePath) == QFileInfo(m_filePath).absoluteFilePath())
        QFile::remove(m_filePath);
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
        QMutexLocker lock(&m_dbMutex);
        m_database = std::move(database);
        loadRows();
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
    if (!QFile::rename(path, backup)) {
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
    m_database->forEachRow([&](const SqliteStatement &row) {
        const QString key = row.text(0);
        const QString type = row.text(1);
        if (type == QLatin1String("m") || type == QLatin1String("e")) {
            records.insert(key, type == QLatin1String("m") ? Records::Members : Records::Items);
            return;
        }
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
            if (const std::optional<OJson> list = Json::parse(row.blob(2)); list && textListOf(*list)) {
                values.insert(key, *textListOf(*list));
                return;
            }
            break;
        }
        // Left in the database as it is: only a change of the key replaces it.
        debugLog(QStringLiteral("Preferences: skipped the unreadable stored %1 (type \"%2\")").arg(key, type));
    });
    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
    m_records = std::move(records);
}

// The file of the earlier format, read once into a new database; it is then renamed, so that it is
// never read again and never lost.
void PreferenceStore::carryOver(const QString &legacyPath)
{
    QFile file(legacyPath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // We cannot read it, so we must not replace it either.
        workInMemory(QStringLiteral("Preferences file could not be read (%1); changes are kept in memory only")
                         .arg(file.errorString()),
                     "storage_read_only", legacyPath);
        return;
    }
    file.close();

    QString parseError;
    const auto document = Json::parse(bytes, &parseError);
    const OJson *values = document ? Json::member(*document, "values") : nullptr;
    if (!document || !values || !values->is_object()) {
        if (keepAside(legacyPath, document ? QStringLiteral("unexpected content") : parseError))
            openDatabase(false);
        return;
    }
    std::vector<Change> changes;
    QStringList skipped;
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
            std::unique_ptr<Database> database = Database::open(fresh);
            database->createSchema();
            database->write(changes);
            database.reset(); // closed: its log folded in
            written = QFile::rename(fresh, m_filePath);
            if (!written)
                error = QStringLiteral("%1 could not be renamed").arg(fresh);
        } catch (const SqliteError &e) {
            written = false;
            error = e.message();
        }
    }
    if (!written) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-wal"));
        QFile::remove(fresh + QStringLiteral("-shm"));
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

std::optional<PreferenceStore::Value> PreferenceStore::value(const QString &key) const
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
    const std::optional<Members> rows = members(key);
    if (!rows)
        return value(key); // replaced by a plain value meanwhile
    if (records == Records::Items) {
        QStringList items;
        items.reserve(qsizetype(rows->size()));
        for (const Member &member : *rows)
            items.append(member.name);
        return items;
    }
    QByteArray text;
    qsizetype size = 2;
    for (const Member &member : *rows)
        size += member.name.size() + member.json.size() + 4;
    text.reserve(size);
    text.append('{');
    for (const Member &member : *rows) {
        if (text.size() > 1)
            text.append(',');
        const QByteArray name = member.name.toUtf8();
        Json::appendQuoted(text, std::string_view(name.constData(), size_t(name.size())));
        text.append(':');
        text.append(member.json);
    }
    text.append('}');
    return QString::fromUtf8(text);
}

std::optional<PreferenceStore::Members> PreferenceStore::members(const QString &key) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_records.contains(key))
            return std::nullopt;
    }
    QMutexLocker lock(&m_dbMutex);
    const_cast<PreferenceStore *>(this)->writePendingLocked();
    return readMembersLocked(key);
}

PreferenceStore::Members PreferenceStore::readMembersLocked(const QString &key) const
{
    Members rows;
    try {
        rows = m_database->members(key);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: %1 could not be read (%2)").arg(key, e.message()));
    }
    // Changes a failed write left pending, in order.
    std::vector<const Change *> pending;
    QMutexLocker lock(&m_mutex);
    for (const Change &change : m_pending)
        if (change.key == key)
            pending.push_back(&change);
    if (pending.empty())
        return rows;
    // Removed rows are marked, so that the places of the others stay as they are.
    std::vector<bool> gone(rows.size(), false);
    QHash<QString, size_t> at;
    auto startFrom = [&](Members members) {
        rows = std::move(members);
        gone.assign(rows.size(), false);
        at.clear();
        for (size_t i = 0; i < rows.size(); ++i)
            at.insert(rows[i].name, i);
    };
    startFrom(std::move(rows));
    for (const Change *change : pending) {
        switch (change->kind) {
        case Change::Kind::Set:
        case Change::Kind::Remove:
            startFrom({});
            break;
        case Change::Kind::ReplaceMembers:
            startFrom(*change->members);
            break;
        case Change::Kind::SetMember:
            if (const auto found = at.constFind(change->member); found != at.constEnd()) {
                rows[*found].json = change->json;
            } else {
                at.insert(change->member, rows.size());
                rows.push_back({change->member, change->json});
                gone.push_back(false);
            }
            break;
        case Change::Kind::RemoveMember:
            if (const auto found = at.constFind(change->member); found != at.constEnd()) {
                gone[*found] = true;
                at.erase(found);
            }
            break;
        }
    }
    Members result;
    result.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!gone[i])
            result.push_back(std::move(rows[i]));
    return result;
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
    enqueue(Change::replace(key, recordsOf(key).value_or(Records::Members), std::make_shared<const Members>(std::move(members))));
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
        break;
    case Change::Kind::Remove:
        m_values.remove(change.key);
        m_records.remove(change.key);
        break;
    case Change::Kind::SetMember:
    case Change::Kind::ReplaceMembers:
        m_values.remove(change.key);
        m_records.insert(change.key, change.records);
        break;
    case Change::Kind::RemoveMember:
        break;
    }
    if (recordsOf(change.key))
        ++m_recordsRevision;
    m_changedAt.insert(change.key, ++m_revision);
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
                writePendingLocked();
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
        m_database->write(changes);
    } catch (const SqliteError &e) {
        {
            // Pending again, before whatever came meanwhile.
            QMutexLocker lock(&m_mutex);
            std::move(m_pending.begin(), m_pending.end(), std::back_inserter(changes));
            m_pending.swap(changes);
        }
        reportFailure(e.code(), e.message());
        return false;
    }
    if (!m_inMemory)
        m_database->checkpointIfLarge(m_filePath);
    return true;
}

void PreferenceStore::reportFailure(int code, const QString &reason)
{
    debugLog(QStringLiteral("Preferences: write failed: ") + reason);
    tellUser(code == SQLITE_FULL ? "storage_disk_full" : "storage_write_failed", QStringLiteral("folder"),
             QFileInfo(m_filePath).absolutePath());
    QMetaObject::invokeMethod(this, [this, reason] { emit writeFailed(reason); });
    retryLater();
}

bool PreferenceStore::flush()
{
    QMutexLocker lock(&m_dbMutex);
    const bool written = writePendingLocked();
    return written && !(m_inMemory && m_changedInMemory);
}
