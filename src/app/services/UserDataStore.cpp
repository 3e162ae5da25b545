/*
 * Reads and writes user records in the preference store while tracking, per key, what could not be
 * understood. Reads clear that bookkeeping and build it anew: a wholly unreadable value marks its
 * key in m_unreadable, and a single bad entry goes into m_keptEntries. Writes first pass through
 * prepareWrite, which must save a marked key's stored value to a file before anything may replace
 * it. writeObject also merges the kept entries back in, so a key has to be read before it is
 * rewritten whole.
 */
#include "services/UserDataStore.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/SafeFiles.h"
#include "platform/UserNotices.h"

#include <QDir>
#include <QRegularExpression>
#include <unordered_set>

namespace {

// "<key>-<local time>.json", the key reduced to letters, digits and "_".
QString keptAsideFileName(const QString &key)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    // Characters outside the set become "_", so "a.b/c" starts the name as "a_b_c". The
    // milliseconds keep apart copies of one key made within the same second.
    return QString(key).replace(unsafe, QStringLiteral("_")) + QLatin1Char('-')
        + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".json");
}

QString keptAsideFolder()
{
    return QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName());
}

void tellUser(const char *key)
{
    UserNotices::post({QString::fromLatin1(key), {{QStringLiteral("folder"), QDir::toNativeSeparators(keptAsideFolder())}}});
}
} // namespace

void UserDataStore::markUnreadable(const QString &key, const QString &reason)
{
    m_unreadable.insert(key);
    debugLog(QStringLiteral("Stored %1 could not be read (%2); it is left as stored and kept aside before it is "
                            "written again")
                 .arg(key, reason));
    // The notice carries only the folder; the key and the reason go to the log.
    tellUser("storage_user_data_unreadable");
}

std::optional<OJson> UserDataStore::parseStored(const Stored &stored, bool expectArray, QString *problem)
{
    // An absent key is a readable, empty record, so it never leads to markUnreadable and needs no
    // copy before its first write.
    if (!stored)
        return expectArray ? OJson::array() : OJson::object();
    const QString *text = std::get_if<QString>(&*stored);
    if (!text) {
        *problem = QStringLiteral("not text");
        return std::nullopt;
    }
    QString error;
    std::optional<OJson> value = Json::parse(text->toUtf8(), &error);
    // Valid JSON of the wrong kind is refused too: with expectArray set, the text "{}" parses but
    // gives "not a JSON array", while broken text passes on the parser's own error.
    if (!value || (expectArray ? !value->is_array() : !value->is_object())) {
        *problem = value ? (expectArray ? QStringLiteral("not a JSON array") : QStringLiteral("not a JSON object")) : error;
        return std::nullopt;
    }
    return value;
}

std::optional<OJson> UserDataStore::readJson(const QString &key, bool expectArray)
{
    // Both clearings come before the parse, so a value that has become readable since the last
    // read loses its mark, and markUnreadable below sets it again only if this read fails.
    m_keptEntries.remove(key);
    m_unreadable.remove(key);
    QString problem;
    std::optional<OJson> value = parseStored(stored(key), expectArray, &problem);
    if (!value)
        markUnreadable(key, problem);
    return value;
}

std::optional<OJson> UserDataStore::readObject(const QString &key)
{
    return readJson(key, false);
}

std::optional<OJson> UserDataStore::readArray(const QString &key)
{
    return readJson(key, true);
}

void UserDataStore::logSkippedElement(const QString &key, qsizetype index, const QString &reason)
{
    debugLog(QStringLiteral("Skipped the stored %1 element %2 (%3); it is kept as stored")
                 .arg(key, QString::number(index), reason));
}

std::optional<QStringList> UserDataStore::readList(const QString &key)
{
    return takeList(key, stored(key));
}

std::optional<QStringList> UserDataStore::takeList(const QString &key, const Stored &stored)
{
    m_keptEntries.remove(key);
    m_unreadable.remove(key);
    if (!stored)
        return QStringList();
    if (const QStringList *list = std::get_if<QStringList>(&*stored))
        return *list;
    markUnreadable(key, QStringLiteral("not a list of texts"));
    return std::nullopt;
}

void UserDataStore::keepEntry(const QString &key, const std::string &entryKey, const OJson &stored,
                              const QString &reason)
{
    debugLog(QStringLiteral("Skipped the stored %1 entry \"%2\" (%3); it is kept as stored")
                 .arg(key, Json::toQ(entryKey), reason));
    Json::appendMember(m_keptEntries[key], entryKey, stored); // keys of one read are distinct
    tellUser("storage_user_entries_unreadable");
}

void UserDataStore::forgetEntry(const QString &key, const QString &entryKey)
{
    const auto it = m_keptEntries.find(key);
    if (it == m_keptEntries.end())
        return;
    it->erase(Json::toStd(entryKey));
    // Dropping the emptied object keeps hasKeptEntries truthful, as it only asks whether the key
    // is present.
    if (it->empty())
        m_keptEntries.erase(it);
}

// The mark is lifted only once the copy is written or the stored value is gone. After a failed
// copy it stays, so the next write tries again.
bool UserDataStore::prepareWrite(const QString &key)
{
    if (!m_unreadable.contains(key))
        return true;
    // Fetched anew, so the copy holds what the write is about to replace, even if it changed since
    // the read.
    const std::optional<PreferenceStore::Value> stored = PreferenceStore::instance().value(key);
    if (!stored) { // removed meanwhile: nothing left to keep
        m_unreadable.remove(key);
        return true;
    }
    const QDir folder(keptAsideFolder());
    const QString path = folder.filePath(keptAsideFileName(key));
    QString reason;
    if (!SafeFiles::writeWhole(path, PreferenceStore::entryText(*stored), &reason)) {
        debugLog(QStringLiteral("Could not keep the unreadable stored %1 aside in %2 (%3); it is not overwritten")
                     .arg(key, path, reason));
        UserNotices::post({QStringLiteral("storage_write_failed"),
                           {{QStringLiteral("folder"), QDir::toNativeSeparators(folder.path())}}});
        return false;
    }
    debugLog(QStringLiteral("Kept the unreadable stored %1 aside in %2").arg(key, path));
    m_unreadable.remove(key);
    return true;
}

bool UserDataStore::writeObject(const QString &key, OJson entries)
{
    // Asked before the merge, so a held-back write leaves m_keptEntries untouched for the next
    // attempt.
    if (!prepareWrite(key))
        return false;
    if (const auto kept = m_keptEntries.find(key); kept != m_keptEntries.end()) {
        // Names the caller supplies win over kept ones. With entries {a, b} and kept {b, c}, the
        // store gets a, b, c and only c remains kept; the check also stops b from being appended
        // twice.
        std::unordered_set<std::string> written;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            written.insert(it.key());
        OJson stillKept = OJson::object();
        for (auto it = kept->begin(); it != kept->end(); ++it) {
            if (written.contains(it.key()))
                continue; // set by its reader since: the reader's value is the one to keep
            Json::appendMember(entries, it.key(), it.value());
            Json::appendMember(stillKept, it.key(), it.value());
        }
        if (stillKept.empty())
            m_keptEntries.erase(kept);
        else
            *kept = std::move(stillKept);
    }
    PreferenceStore &store = PreferenceStore::instance();
    // A key not stored by members gets the whole object as one JSON text; otherwise each value is
    // dumped separately and the member set is replaced in the order of entries.
    if (PreferenceStore::recordsOf(key) != PreferenceStore::Records::Members) {
        store.setString(key, QString::fromUtf8(Json::dump(entries)));
        return true;
    }
    PreferenceStore::Members members;
    members.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        members.push_back({Json::toQ(it.key()), Json::dump(it.value())});
    store.replaceMembers(key, std::move(members));
    return true;
}

bool UserDataStore::writeMember(const QString &key, const QString &member, const OJson &value)
{
    // A successful prepareWrite clears the unreadable mark, so needsWholeWrite has to be asked
    // before this call, as writeMembers does.
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().setMember(key, member, Json::dump(value));
    return true;
}

bool UserDataStore::removeMember(const QString &key, const QString &member)
{
    // Forgotten even if the write is then held back; otherwise a later writeObject would bring the
    // removed entry back.
    forgetEntry(key, member);
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().removeMember(key, member);
    return true;
}

bool UserDataStore::addItem(const QString &key, const QString &item)
{
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().addItem(key, item);
    return true;
}

bool UserDataStore::removeItem(const QString &key, const QString &item)
{
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().removeItem(key, item);
    return true;
}

bool UserDataStore::writeList(const QString &key, const QStringList &list)
{
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().setStringList(key, list);
    return true;
}

// Replaces the whole text and merges nothing, so the caller must already have put the elements it
// could not use back into the array.
bool UserDataStore::writeArray(const QString &key, const OJson &array)
{
    if (!prepareWrite(key))
        return false;
    PreferenceStore::instance().setString(key, QString::fromUtf8(Json::dump(array)));
    return true;
}

void UserDataStore::remove(const QString &key)
{
    // When the copy fails, the stored value and its mark both stay, but the kept entries are
    // dropped either way.
    if (prepareWrite(key))
        PreferenceStore::instance().remove(key);
    m_keptEntries.remove(key);
}
