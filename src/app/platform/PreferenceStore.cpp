/*
 * Keeps settings in memory and writes their changes to an SQLite file in the background. A change
 * takes effect in the maps under m_mutex, joins m_pending and is written by a pool of one thread
 * under m_dbMutex; a failed write puts its changes back and is tried again. Plain values are read
 * from memory, while record keys (large sets of members or items) are read from the database, with
 * unwritten changes laid over the rows. Where both mutexes are needed, m_dbMutex is taken before
 * m_mutex. Callers who must know that a change reached the file use flush, whenWritten or written.
 */
#include "platform/PreferenceStore.h"
#include "platform/PreferenceDatabase.h"

#include "platform/Folders.h"
#include "platform/StringPool.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStorageInfo>
#include <QThreadPool>
#include <QTimer>

namespace {
// A failed write is tried again after this long, unless a change or a flush comes first.
constexpr int retryMs = 10000;
// Less room than this on the store's disk is a full disk.
constexpr qint64 fullDiskBytes = 1024 * 1024;

std::unique_ptr<PreferenceStore> &instanceSlot()
{
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}
} // namespace

// ---- the store ----

namespace {
QString instancePath()
{
    return QDir(Folders::appSupport()).filePath(PreferenceStore::defaultFileName());
}
} // namespace

PreferenceStore &PreferenceStore::instance()
{
    auto &slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<PreferenceStore>(instancePath());
    return *slot;
}

bool PreferenceStore::instanceCarriesOver()
{
    // Meant to be asked before the first call of instance(): once the slot is filled the answer is
    // false, whatever the file holds.
    return !instanceSlot() && carriesOver(instancePath());
}

void PreferenceStore::openInstanceFor(QThread *home)
{
    PreferenceStore &store = instance();
    store.moveToThread(home);
    // The retry timer is a child of the store and moves along with it, but the pool is held by a
    // unique_ptr without being a child, so it needs its own move. From here on the queued work of
    // scheduleWrite runs in the event loop of home.
    store.m_writer->moveToThread(home);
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

// Only the last suffix is replaced: "prefs.db" gives "prefs.json" and "my.prefs.db" gives
// "my.prefs.json", in the same folder.
QString PreferenceStore::legacyFilePath(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

// The name of a key alone decides whether it is a record key and of which kind; nullopt means an
// ordinary value. Batch and enqueueLocked ask here too, so a new record key has to be added in
// this one place.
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
// One count for all stores of the process, starting at 1: a store made after another never repeats
// a revision the first one gave out, so a reader that compares revisions notices the exchange.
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
    // The thread is kept when idle instead of ending after the pool's default timeout.
    m_writer->setExpiryTimeout(-1);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(retryMs);
    // A retry takes the same way as a new change: the failed changes are back in m_pending, so a
    // scheduled write picks them up.
    connect(m_retry, &QTimer::timeout, this, &PreferenceStore::scheduleWrite);
    open();
}

PreferenceStore::~PreferenceStore()
{
    // First the running write ends, then flush takes what is left, including changes whose queued
    // call has not had its turn: the event loop no longer delivers calls to a destroyed object.
    m_writer->waitForDone();
    const bool written = flush();
    answerWaiters(true); // what is still pending now is never written
    // The database is let go before the mark is touched, so the mark goes only once the work on
    // the file is over.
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
QChar PreferenceStore::typeLetter(Type type)
{
    // Indexed by the number of the Type, so the order here, the order of the enumerators and the
    // string in typeFromLetter must agree. A new type goes at the same place in all three.
    static const char letters[] = {'s', 'i', 'd', 'b', 'l'};
    return QChar::fromLatin1(letters[int(type)]);
}

std::optional<PreferenceStore::Type> PreferenceStore::typeFromLetter(const QString &letter)
{
    static const QString letters = QStringLiteral("sidbl");
    // An empty or longer text is no type; "d" is found at index 2 and gives Type(2), the reverse
    // of typeLetter.
    if (letter.size() != 1)
        return std::nullopt;
    const auto index = letters.indexOf(letter[0]);
    if (index < 0)
        return std::nullopt;
    return Type(index);
}

// Writes a value as an object with its type letter under "t" and the value under "v". The letter
// lets a reader tell types that JSON alone could blur, such as an integer and a real.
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
        // enqueueLocked takes a key out of one map when it puts it into the other, so joining the
        // two lists adds no duplicates; the sort merges them into one order.
        keys.append(m_records.keys());
        std::sort(keys.begin(), keys.end());
    }
    return keys;
}

// The base text and log of a record key as a reader is to see them.
struct PreferenceStore::RecordState
{
    // The whole text as last written, empty if there is none; log holds the later changes, oldest
    // first, to be laid over it.
    QByteArray base;
    std::vector<LoggedChange> log;
};

// Tries to write what is pending first, so that the file alone holds the answer and can be read
// without m_dbMutex. When that cannot be relied on, recordLocked merges the rows and the pending
// changes under the mutex instead. A read that fails gives an empty state and marks the key
// damaged.
PreferenceStore::RecordState PreferenceStore::readRecord(const QString &key) const
{
    QMutexLocker lock(&m_dbMutex);
    if (!m_waitingForFile) // (a read does not try the file again)
        const_cast<PreferenceStore *>(this)->writePendingLocked();
    bool pendingForKey = false;
    {
        QMutexLocker values(&m_mutex);
        // The result of the write above is not looked at; a change of this key still in the queue
        // shows that it failed or came meanwhile, and the file alone would then be out of date.
        pendingForKey = std::any_of(m_pending.cbegin(), m_pending.cend(), [&key](const Change &c) { return c.key == key; });
    }
    // One connection, or the copy of a file that waits, or changes a failed write left to lay over the rows.
    if (m_inMemory || m_waitingForFile || pendingForKey)
        return recordLocked(key);
    lock.unlock();
    // What is written is in the file: a connection of its own reads it, beside the writer and other
    // readers.
    RecordState state;
    try {
        SqliteConnection reader(m_filePath, SqliteConnection::Mode::OwnFileReader);
        // The transaction holds one state of the file for the whole read, so the base and the log
        // fit together even if the writer folds or adds changes in between.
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

// With m_dbMutex held and m_database open. Replays the pending changes in their order over the
// stored rows, without writing anything.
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
            // A whole write makes everything before it void. With member x set, then the text
            // replaced by {"y":1}, then z set, the base becomes {"y":1} and the log holds z alone.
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
        // Set under the same lock as it is read, so of two threads that meet damage at once only
        // one makes the copy. It stays set if the copy fails: there is one attempt in a run.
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
        // Without a connection from the caller a separate one is opened, because the caller may
        // not hold m_dbMutex and so must not borrow the store's own.
        if (!from) {
            own.emplace(m_filePath, SqliteConnection::Mode::OwnFileReader);
            from = *own;
        }
        SqliteConnection target(copy, SqliteConnection::Mode::OwnFile);
        from->get().copyTo(target);
    } catch (const SqliteError &e) {
        debugLog(QStringLiteral("Preferences: no copy of the damaged file could be kept (%1)").arg(e.message()));
        // A half-made copy must not pass for a backup; the notice then names the store's file
        // instead of the copy.
        QFile::remove(copy);
        tellUser("storage_user_entries_unreadable", QStringLiteral("path"), m_filePath);
        return;
    }
    tellUser("storage_entries_set_aside", QStringLiteral("path"), copy);
}

// For damage that shows only when the text is parsed, after the rows themselves were read without
// an error. The cast is needed because reads are const but marking the key is not.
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
    // Only the kind is taken under m_mutex, which is released before readRecord: that one takes
    // m_dbMutex first, and holding m_mutex here would turn the order round and could deadlock with
    // the writer.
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
        // A members key comes back as its JSON text, the same type that typeOf reports for it. It
        // may have been removed since the lookup above, hence the second check.
        return text ? std::optional<Value>(QString::fromUtf8(*text)) : std::nullopt;
    }
    RecordState state = readRecord(key);
    RecordText text(records, state.base, std::move(state.log));
    QStringList items;
    items.reserve(text.sizeHint());
    StringPool::Cursor interned(names);
    text.forEach([&items, &interned](const QString &name, const simdjson::dom::element *, const QByteArray *) {
        // A list record has names without values, so only the name is used; interning lets equal
        // names share one string.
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
    // With no later changes the stored text already is the answer, which saves parsing and writing
    // a large object again. An empty base still goes through RecordText.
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
        // A value from the log comes as JSON text and is taken as it is; one from the base is a
        // parsed element and is written out compactly; an item has neither and gets an empty text.
        members.push_back({name, json ? *json : value ? QByteArray::fromStdString(simdjson::minify(*value)) : QByteArray()});
    });
    tellIfDamaged(key, text.damaged());
    return members;
}

// Hands the members to fn one by one instead of building a list. It returns false, without calling
// fn, for a key that holds no records; expect is called before the first member with a size hint
// to reserve room by.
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
    // Each key is read on its own, not under one lock, so a change from another thread can fall
    // between two keys; a key removed meanwhile is left out.
    for (const QString &key : keys())
        if (std::optional<Value> v = value(key))
            values.insert(key, std::move(*v));
    return values;
}

namespace {
// No conversion takes place: a value of another type reads as absent, so getInt on a stored real
// gives nullopt.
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
// Accepts both kinds of number, integer first. A double holds whole numbers exactly only up to
// 2^53, so 9007199254740993 comes back as 9007199254740992.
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
    // JSON has no number for infinity or NaN, so such a value is turned away before it changes
    // anything: the old value stays and no signal is sent.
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
        // Looked up under the same lock that queues the change, so no other thread can slip in
        // between. An unknown key costs no write, revision or signal.
        if (!m_values.contains(key) && !m_records.contains(key))
            return;
        Change change;
        change.kind = Change::Kind::Remove;
        change.key = key;
        enqueueLocked(std::move(change));
    }
    scheduleWrite();
    // Emitted after the lock is released: a slot may read the store at once, and m_mutex cannot be
    // taken twice by one thread.
    emit changed(key);
}

void PreferenceStore::setMember(const QString &key, const QString &member, const QByteArray &json)
{
    Change change;
    change.kind = Change::Kind::SetMember;
    change.key = key;
    // A key that recordsOf does not know is treated as an object of members. enqueueLocked stores
    // this kind, so a key that held a plain value becomes a record key.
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
        // Only the key is checked. Whether the member exists would take a read of the database, so
        // a removal is queued even for one that is not there.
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
    // An empty text marks a name without a value, which is what sets an item apart from a member
    // in the shared log.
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
    // The same rule as in setValue: a real that is not finite is left out, and the rest of the
    // batch is kept.
    if (isFinite(value))
        m_changes.push_back(Change::set(key, value));
}

// Takes the text only if the key holds members and the text is a JSON object; otherwise it returns
// false and the batch stays as it was.
bool PreferenceStore::Batch::setRecordText(const QString &key, QByteArrayView utf8)
{
    QByteArray base;
    if (recordsOf(key) != Records::Members || Change::objectBase(Json::paddedCopy(utf8), &base) != Change::Read::Object)
        return false;
    m_changes.push_back(Change::replace(key, Records::Members, std::move(base)));
    return true;
}

// For text the caller knows to be a JSON object: it is neither parsed nor checked here. The
// assertion covers the key only, and is dropped from builds without debug checks.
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
        // All changes are queued under one lock, so no reader of the maps sees half a batch, and
        // the writer takes them from m_pending together.
        for (Change &change : batch.m_changes)
            enqueueLocked(std::move(change));
    }
    scheduleWrite();
    // One signal with a null key stands for the whole batch; a listener that waits for one key has
    // to treat it as a possible change of that key.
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
        // SetMember leaves the damage mark alone, unlike a whole write: the new member only goes
        // on top of a base that is still damaged.
        m_records.insert(change.key, change.records);
        break;
    case Change::Kind::RemoveMember:
        // m_records tells the kind of a key, not its members, so there is nothing to change here,
        // and a key whose last member goes remains as an empty record.
        break;
    }
    if (recordsOf(change.key))
        m_recordsRevision = nextRecordsRevision();
    // Numbered and queued under one lock, so m_pending is in order of revision; writePendingLocked
    // relies on this when it takes the last change's revision as the written one.
    change.revision = ++m_revision;
    m_changedAt.insert(change.key, change.revision);
    m_pending.push_back(std::move(change));
    if (m_inMemory)
        m_changedInMemory = true;
}

// The changes of this turn of the event loop are written together by the writer, after it.
void PreferenceStore::scheduleWrite()
{
    // Any number of calls before the queued one runs lead to a single job: three setInt calls in
    // one turn give one write of three changes. It may be called from any thread.
    if (m_writeScheduled.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the job starts, so a change that comes while the job runs schedules
            // another and is not left behind.
            m_writeScheduled = false;
            m_writer->start([this] {
                QMutexLocker lock(&m_dbMutex);
                if (!writePendingLocked() || !m_database)
                    return;
                // Here, never on a thread that waits for a flush.
                m_database->compactLongLogs(m_filePath, !m_inMemory, [&lock](const std::function<void()> &work) {
                    // The work runs with m_dbMutex free so that reads and flushes need not wait
                    // for it. Others may write in that time, so what was read before the unlock
                    // may be out of date after the relock.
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
    // A timer may only be started in its own thread, and failures come from the writer or whoever
    // flushes. Starting it again restarts the wait, so there is one retry, counted from the latest
    // failure.
    QMetaObject::invokeMethod(this, [this] { m_retry->start(); });
}

// With m_dbMutex held. Takes the whole queue and writes it, returning true if there was nothing to
// write. On failure the changes go back, waiters are told no and a retry is set; the store's
// values in memory stay as changed.
bool PreferenceStore::writePendingLocked()
{
    std::vector<Change> changes;
    {
        QMutexLocker lock(&m_mutex);
        // From here until the write ends the changes are in neither the queue nor the file. Record
        // readers take m_dbMutex first and so never see that gap, while m_mutex stays free for new
        // changes.
        changes.swap(m_pending);
    }
    if (changes.empty() || !m_database)
        return true;
    try {
        if (m_waitingForFile)
            openWaitedForFileLocked();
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
            // Changes 1 and 2 that failed and a 3 queued meanwhile become 1, 2, 3. Any other order
            // would let an old value overwrite a newer one.
            std::move(m_pending.begin(), m_pending.end(), std::back_inserter(changes));
            m_pending.swap(changes);
        }
        reportFailure(e.code(), e.message());
        answerWaiters(true);
        return false;
    }
    if (!m_inMemory) {
        // Stored before answerWaiters takes m_mutex: a caller of whenWritten either sees the new
        // number or is already in the list that is about to be answered.
        m_writtenRevision = changes.back().revision;
        tellSavedAgain();
    }
    answerWaiters(false);
    return true;
}

// A failure answers everyone with false, even though the changes stay queued and may be written
// later. A success answers those whose revision is reached.
void PreferenceStore::answerWaiters(bool failed)
{
    std::vector<Waiter> answered;
    {
        QMutexLocker lock(&m_mutex);
        const quint64 written = m_writtenRevision.load();
        // Those still waiting move to the front, and both groups keep their order: with 7 written,
        // waiters for 5, 9 and 7 leave 9 in the list and answer 5, then 7.
        const auto split = std::stable_partition(m_waiters.begin(), m_waiters.end(), [&](const Waiter &waiter) {
            return !failed && !m_inMemory && waiter.revision > written; // still waiting
        });
        std::move(split, m_waiters.end(), std::back_inserter(answered));
        m_waiters.erase(split, m_waiters.end());
    }
    // Called without m_mutex, but writePendingLocked still holds m_dbMutex. A done without a
    // context runs right here, so it must not flush or read records.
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
        // The answer is for the changes made up to this call; later ones do not hold it back. In
        // memory nothing reaches a file, so the answer is false at once.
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
    // Needed even though the changes were scheduled when made: after a failed write they would
    // otherwise wait for the retry timer.
    scheduleWrite();
}

QCoro::Task<bool> PreferenceStore::written()
{
    // Shared because std::function must be copyable and a QPromise can only be moved.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    whenWritten(nullptr, [promise](bool ok) { // (a promise is answered from any thread)
        promise->addResult(ok);
        promise->finish();
    });
    co_return co_await future;
}
// With m_dbMutex held. The reader is told once until the changes are written after all (then that is
// told, and a later failure is told again).
void PreferenceStore::reportFailure(int code, const QString &reason)
{
    debugLog(QStringLiteral("Preferences: write failed: ") + reason);
    // m_failureTold keeps the notice itself, not just a flag, so that tellSavedAgain can withdraw
    // exactly what was posted.
    if (!m_failureTold) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(m_filePath).absolutePath());
        // (A full disk may also fail SQLite's shared-memory index: an I/O error.)
        const bool full = code == SQLITE_FULL || (code == SQLITE_IOERR && QStorageInfo(folder).bytesAvailable() < fullDiskBytes);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) // another program holds the file: its own words
            m_failureTold = UserNotice{QStringLiteral("storage_busy"), {}};
        else
            m_failureTold = UserNotice{QString::fromLatin1(full ? "storage_disk_full" : "storage_write_failed"),
                                       {{QStringLiteral("folder"), folder}}};
        // An earlier message that all is saved would contradict the new one, so it goes first.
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

// Writes on the calling thread, after waiting for a write that is under way. A store in memory
// returns false once anything was changed, as those changes end with it.
bool PreferenceStore::flush()
{
    QMutexLocker lock(&m_dbMutex);
    const bool written = writePendingLocked();
    return written && !(m_inMemory && m_changedInMemory);
}
