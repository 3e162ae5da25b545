#include "platform/PreferenceStore.h"

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/SafeFiles.h"
#include "platform/UserNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>

namespace {
constexpr const char *formatName = "veltrane-preferences";
constexpr int formatVersion = 1;

std::unique_ptr<PreferenceStore> &instanceSlot()
{
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}

// Reads one stored entry {"t": letter, "v": value}; nothing when it is malformed.
std::optional<PreferenceStore::Value> readEntry(const OJson &entry)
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
        if (v->is_array()) {
            QStringList list;
            for (const auto &item : *v) {
                if (!item.is_string())
                    return std::nullopt;
                list.append(Json::toQ(item.get_ref<const std::string &>()));
            }
            return PreferenceStore::Value(list);
        }
        break;
    }
    return std::nullopt;
}

OJson writeEntry(const PreferenceStore::Value &value)
{
    OJson entry = OJson::object();
    entry["t"] = std::string(1, char(PreferenceStore::typeLetter(PreferenceStore::typeOfValue(value)).unicode()));
    std::visit(
        [&entry](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                entry["v"] = Json::toStd(v);
            else if constexpr (std::is_same_v<T, QStringList>)
                entry["v"] = Json::fromStringList(v);
            else if constexpr (std::is_same_v<T, double>)
                entry["v"] = v;
            else
                entry["v"] = v;
        },
        value);
    return entry;
}

void tellUser(const char *key, const QString &name, const QString &value)
{
    UserNotices::post({QString::fromLatin1(key), {{name, QDir::toNativeSeparators(value)}}});
}
} // namespace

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

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
    load();
}

PreferenceStore::~PreferenceStore()
{
    flush();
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

void PreferenceStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // We cannot read it, so we must not replace it either.
        m_readOnly = true;
        m_loadProblem = QStringLiteral("Preferences file could not be read (%1); changes are kept in memory only")
                            .arg(file.errorString());
        debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
        tellUser("storage_read_only", QStringLiteral("path"), m_filePath);
        return;
    }
    file.close();

    QString parseError;
    const auto document = Json::parse(bytes, &parseError);
    const OJson *values = document ? Json::member(*document, "values") : nullptr;
    if (!document || !values || !values->is_object()) {
        keepAside(true, document ? QStringLiteral("unexpected content") : parseError);
        return;
    }

    QStringList skipped;
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (auto value = readEntry(it.value()))
            m_values.insert(Json::toQ(it.key()), *value);
        else
            skipped.append(Json::toQ(it.key()));
    }
    // A newer program may store what this one cannot read: its file is used as far as it can be, and
    // left as it is.
    const qint64 version = Json::intMember(*document, "version").value_or(formatVersion);
    if (version > formatVersion) {
        m_readOnly = true;
        m_loadProblem = QStringLiteral("Preferences file was written by a newer version (format %1); changes are "
                                       "kept in memory only")
                            .arg(version);
        debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
        tellUser("storage_newer_format", QStringLiteral("path"), m_filePath);
        return;
    }
    if (!skipped.isEmpty())
        keepAside(false, QStringLiteral("unreadable entries skipped: ") + skipped.join(QStringLiteral(", ")));
}

// Keeps the file as it is under a ".bak" name: moved when nothing of it could be used, copied when
// only some entries were bad (the good ones stay in use, and the file is rewritten without the bad
// ones, so the next start does not copy it again).
void PreferenceStore::keepAside(bool move, const QString &reason)
{
    const QString backup = Folders::freeBackupPath(m_filePath);
    const bool kept = move ? QFile::rename(m_filePath, backup) : QFile::copy(m_filePath, backup);
    if (!kept) {
        m_readOnly = true;
        m_loadProblem = QStringLiteral("Preferences file is damaged (%1) and could not be kept aside; "
                                       "changes are kept in memory only")
                            .arg(reason);
        tellUser("storage_read_only", QStringLiteral("path"), m_filePath);
    } else {
        m_loadProblem = QStringLiteral("Preferences file is damaged (%1); it was kept as %2").arg(reason, backup);
        tellUser(move ? "storage_file_set_aside" : "storage_entries_set_aside", QStringLiteral("path"), backup);
        if (!move) {
            m_dirty = true;
            scheduleWrite();
        }
    }
    debugLog(QStringLiteral("Preferences: ") + m_loadProblem);
}

bool PreferenceStore::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QStringList PreferenceStore::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

std::optional<PreferenceStore::Value> PreferenceStore::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<PreferenceStore::Type> PreferenceStore::typeOf(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return std::nullopt;
    return typeOfValue(*v);
}

QMap<QString, PreferenceStore::Value> PreferenceStore::all() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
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

void PreferenceStore::setString(const QString &key, const QString &value) { setValue(key, value); }
void PreferenceStore::setInt(const QString &key, qint64 value) { setValue(key, value); }
void PreferenceStore::setDouble(const QString &key, double value) { setValue(key, value); }
void PreferenceStore::setBool(const QString &key, bool value) { setValue(key, value); }
void PreferenceStore::setStringList(const QString &key, const QStringList &value) { setValue(key, value); }

void PreferenceStore::setValue(const QString &key, const Value &value)
{
    if (const double *real = std::get_if<double>(&value); real && !std::isfinite(*real)) {
        debugLog(QStringLiteral("Preferences: a real that is not finite is not stored under ") + key);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, value);
        m_dirty = true;
    }
    scheduleWrite();
    emit changed(key);
}

void PreferenceStore::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_values.remove(key))
            return;
        m_dirty = true;
    }
    scheduleWrite();
    emit changed(key);
}

void PreferenceStore::replaceAll(const QMap<QString, Value> &values)
{
    {
        QMutexLocker lock(&m_mutex);
        m_values = values;
        m_dirty = true;
    }
    scheduleWrite();
    emit changed(QString());
}

// Changes made in one turn of the event loop are written together, at the end of that turn.
void PreferenceStore::scheduleWrite()
{
    if (m_writeScheduled)
        return;
    m_writeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_writeScheduled = false;
        flush();
    });
}

OJson PreferenceStore::entryJson(const Value &value)
{
    return writeEntry(value);
}

QByteArray PreferenceStore::entryText(const Value &value)
{
    return Json::dump(writeEntry(value));
}

QByteArray PreferenceStore::serialize() const
{
    OJson values = OJson::object();
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        values[Json::toStd(it.key())] = writeEntry(it.value());
    OJson document = OJson::object();
    document["format"] = formatName;
    document["version"] = formatVersion;
    document["values"] = std::move(values);
    return Json::dump(document, 1);
}

bool PreferenceStore::flush()
{
    QByteArray bytes;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_dirty)
            return true;
        if (m_readOnly)
            return false;
        bytes = serialize();
        m_dirty = false;
    }
    QString reason;
    if (SafeFiles::writeWhole(m_filePath, bytes, &reason))
        return true;

    {
        QMutexLocker lock(&m_mutex);
        m_dirty = true;
    }
    debugLog(QStringLiteral("Preferences: write failed: ") + reason);
    tellUser("storage_write_failed", QStringLiteral("folder"), QFileInfo(m_filePath).absolutePath());
    emit writeFailed(reason);
    return false;
}
