// The preference store's file: opened (or made), checked, carried over from the earlier file format,
// set aside when damaged and mended when a write cannot get past its damage.

#include "platform/PreferenceStore.h"
#include "platform/PreferenceDatabase.h"

#include "platform/Folders.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The earlier file format, carried over once.
constexpr int legacyFormatVersion = 1;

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
} // namespace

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
// ---- opening ----

void PreferenceStore::open()
{
    removeDatabaseFiles(m_filePath + QStringLiteral(".new")); // a carry-over cut short: done again
    if (carriesOver(m_filePath)) {
        carryOver(legacyFilePath(m_filePath));
        return;
    }
    openDatabase(false);
}

bool PreferenceStore::carriesOver(const QString &databasePath)
{
    const QString legacy = legacyFilePath(databasePath);
    const QFileInfo database(databasePath);
    return !database.exists() && !database.isSymLink() && legacy != databasePath && QFileInfo::exists(legacy);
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
        // (Not long: a file another program holds is read as it stands instead.)
        std::unique_ptr<Database> database = Database::open(m_filePath, Database::Journal::Wal, 1000);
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
        if (!e.isDamage() && waitForFile(e))
            return false;
        workInMemory(QStringLiteral("Preferences database could not be opened (%1); changes are kept in memory only")
                         .arg(e.message()),
                     "storage_read_only", m_filePath);
        return false;
    }
}

// The file cannot be opened to write for now: the reader's records are read from a copy of it, and the
// run's changes wait for it (tried again as a failed write is, and written once it opens). The reader is
// told why in the words of a failed write. False when not even a copy could be read.
bool PreferenceStore::waitForFile(const SqliteError &why)
{
    std::unique_ptr<Database> copy;
    try {
        copy = Database::readOnlyCopy(m_filePath);
        if (copy->format() > databaseFormat)
            return false;
        copy->createSchema();
        copy->requireOwnSchema();
        QMutexLocker lock(&m_dbMutex);
        m_database = std::move(copy);
        loadRows();
        m_waitingForFile = true;
        m_loadProblem = QStringLiteral("Preferences database cannot be opened to write for now (%1); changes wait for it")
                            .arg(why.message());
        debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
        reportFailure(why.code(), why.message());
        return true;
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: no copy of the file could be read either (%1)").arg(e.message()));
        QMutexLocker lock(&m_dbMutex);
        m_database.reset();
        return false;
    }
}

// With m_dbMutex held: the file the run's changes wait for is opened and takes its copy's place.
// Throws SqliteError while it still cannot be opened to write.
void PreferenceStore::openWaitedForFileLocked()
{
    std::unique_ptr<Database> file = Database::open(m_filePath, Database::Journal::Wal, 0);
    if (file->format() > databaseFormat) // a newer version wrote it meanwhile: never written by this one
        throw SqliteError(QStringLiteral("the file was written by a newer version meanwhile"), SQLITE_READONLY);
    file->createSchema();
    file->requireOwnSchema();
    m_database = std::move(file);
    m_waitingForFile = false;
    debugLog(QStringLiteral("Preferences: the file opens again; the changes that waited are written"));
    markRunning();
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
    removeDatabaseFiles(fresh);
    try {
        std::unique_ptr<Database> target = Database::open(fresh);
        target->createSchema();
        m_database->salvageInto(*target);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: the damaged file could not be carried over: ") + e.message());
        removeDatabaseFiles(fresh);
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
        removeDatabaseFiles(fresh);
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_damaged.clear(); // the new file reads whole
    }
    tellUser("storage_entries_set_aside", QStringLiteral("path"), kept);
    return true;
}
