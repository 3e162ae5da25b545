#include "services/BackupService.h"

#include "l10n/AppMessages.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/JsonDom.h"
#include "platform/PreferenceStore.h"
#include "platform/SafeFiles.h"
#include "platform/UserError.h"
#include "services/SyncConfig.h"
#include "utils/InsertionOrdered.h"
#include "utils/IsoDateTime.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <simdjson.h>
#include <cmath>
#include <deque>
#include <unordered_set>

namespace {

const QSet<QString> &deviceKeys()
{
    static const QSet<QString> keys = {
        QStringLiteral("device_id"),
        QStringLiteral("customFonts"),
        QStringLiteral("auth_session_token"),
        QStringLiteral("auth_user_email"),
        QStringLiteral("auth_user_name"),
        QStringLiteral("auth_user_photo"),
        QStringLiteral("auth_user_id"),
        QStringLiteral("sync_last_updated_at"),
        QStringLiteral("sync_last_remote_updated_at"),
        QStringLiteral("sync_last_snapshot_hash"),
        QStringLiteral("sync_last_background_at"),
        QStringLiteral("sync_account"),
        QStringLiteral("pending_typo_reports"),
    };
    return keys;
}

const QSet<QString> &keysKeptOffSync()
{
    static const QSet<QString> keys = {
        // The reading position: a sync never moves the reader.
        QStringLiteral("selectedVersion"),
        QStringLiteral("lastBook"),
        QStringLiteral("lastChapter"),
        QStringLiteral("index"),
        QStringLiteral("lastChapterIndex"),
        QStringLiteral("lastScrollPosition"),
        // The assistant's question history, which the assistant says is saved only on this device.
        QStringLiteral("ai_question_answer_history_v1"),
    };
    return keys;
}

bool isStreakKey(const QString &key)
{
    static const QSet<QString> keys = {
        QStringLiteral("lastReadDate"),       QStringLiteral("currentStreak"),     QStringLiteral("longestStreak"),
        QStringLiteral("totalReadDays"),      QStringLiteral("streakStartDate"),   QStringLiteral("streakRestoreChances"),
        QStringLiteral("lastStreakLostDate"), QStringLiteral("streakBeforeLoss"),
    };
    return keys.contains(key);
}

bool isUnionListKey(const QString &key)
{
    static const QSet<QString> keys = {QStringLiteral("markedVerses"), QStringLiteral("search_history"),
                                       QStringLiteral("rp_active_ids")};
    return keys.contains(key) || key.startsWith(QLatin1String("recentHistory_")) || key.startsWith(QLatin1String("rp_done_"));
}

bool isJsonMapKey(const QString &key)
{
    static const QSet<QString> keys = {QStringLiteral("verseColors"), QStringLiteral("verseMarkDates"),
                                       QStringLiteral("verseNotes"), QStringLiteral("verseNoteMetadata")};
    return keys.contains(key);
}

bool isJsonObjectListKey(const QString &key)
{
    return key == QLatin1String("prayer_journal") || key == QLatin1String("memorization_cards");
}

[[noreturn]] void unreadableRecords(const QString &key, const QString &what)
{
    throw AppError(QStringLiteral("the records of \"%1\" cannot be read: %2").arg(key, what));
}

QStringList unionItems(const PreferenceSnapshot::Held &value)
{
    if (const QStringList *list = std::get_if<QStringList>(&value))
        return *list;
    return {};
}

// Where each distinct key stands in a list kept beside it: a flat table of (hash, place) pairs with
// linear probing. A probe reads a key only when its hash agrees, and the table is a fraction of the
// size of a hash of the keys themselves: at hundreds of thousands of keys it stays in the processor's
// cache where the keys do not.
class PlaceIndex
{
public:
    explicit PlaceIndex(qsizetype room) { rehash(room); }

    // The place of the key with the hash given, which sameKey(place) tells apart from the key at a
    // place: its place, or newPlace for a key not there yet, which takes it.
    template<typename SameKey>
    qsizetype place(size_t hash, qsizetype newPlace, SameKey sameKey)
    {
        if ((m_count + 1) * 2 > qsizetype(m_slots.size()))
            rehash(m_count + 1);
        const auto h = quint32(hash);
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            Slot &slot = m_slots[i];
            if (slot.place == empty) {
                slot = {h, quint32(newPlace)};
                ++m_count;
                return newPlace;
            }
            if (slot.hash == h && sameKey(qsizetype(slot.place)))
                return qsizetype(slot.place);
        }
    }

    // file(i, hash) for the keys 0 to count - 1 in order, hashOf(i) giving the hash of each. The hashes
    // are taken first and each key's slot is read a few keys ahead of its filing, so that the reads of
    // a large filing overlap instead of waiting one after another.
    template<typename HashOf, typename File>
    void fileInOrder(size_t count, HashOf hashOf, File file)
    {
        std::vector<size_t> hashes(count);
        for (size_t i = 0; i < count; ++i)
            hashes[i] = hashOf(i);
        constexpr size_t ahead = 8;
        for (size_t i = 0; i < count; ++i) {
            if (i + ahead < count)
                __builtin_prefetch(&m_slots[quint32(hashes[i + ahead]) & m_mask]);
            file(i, hashes[i]);
        }
    }

private:
    static constexpr quint32 empty = std::numeric_limits<quint32>::max();
    struct Slot
    {
        quint32 hash = 0;
        quint32 place = empty;
    };

    // Room for count keys at most half full.
    void rehash(qsizetype count)
    {
        size_t size = 16;
        while (size < size_t(count) * 2)
            size *= 2;
        if (size <= m_slots.size())
            return;
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        m_mask = size - 1;
        for (const Slot &slot : old) {
            if (slot.place == empty)
                continue;
            size_t i = slot.hash & m_mask;
            while (m_slots[i].place != empty)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    qsizetype m_count = 0;
};

// The items of the local list, then those of the remote list not yet present, once each. With the
// remote side preferred, a union that holds nothing the remote side lacks is that side's list.
QStringList unionOf(const QStringList &local, const QStringList &remote, bool preferRemote)
{
    PlaceIndex places(local.size() + remote.size());
    QStringList items;
    items.reserve(local.size() + remote.size());
    std::vector<bool> namedByRemote;
    qsizetype remoteNamed = 0;
    const auto localCount = size_t(local.size());
    auto itemAt = [&](size_t i) -> const QString & { return i < localCount ? local[i] : remote[i - localCount]; };
    auto hashOf = [&](size_t i) { return qHash(itemAt(i)); };
    places.fileInOrder(localCount + size_t(remote.size()), hashOf, [&](size_t i, size_t hash) {
        const QString &item = itemAt(i);
        const bool fromRemote = i >= localCount;
        const qsizetype place = places.place(hash, items.size(), [&](qsizetype at) { return items.at(at) == item; });
        if (place == items.size()) {
            items.append(item);
            namedByRemote.push_back(false);
        }
        if (fromRemote && !namedByRemote[size_t(place)]) {
            namedByRemote[size_t(place)] = true;
            ++remoteNamed;
        }
    });
    if (preferRemote && remoteNamed == items.size())
        return remote.size() == items.size() ? remote : OrderedStringSet(remote).values();
    return local.size() == items.size() ? local : items; // the local list itself when it is the union
}

// The JSON text a side holds for a JSON-map or JSON-list key: the text value, parsed; anything else,
// text that is not JSON and text nested too deep, is nothing. simdjson keeps the members' order and
// reads thousands of members in linear time.
struct ParsedText
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    bool ok = false;

    explicit ParsedText(const PreferenceSnapshot::Held *value)
    {
        const PreferenceSnapshot::Text *text = value ? std::get_if<PreferenceSnapshot::Text>(value) : nullptr;
        if (text && !text->utf8.isEmpty())
            ok = Json::parseWithin(parser, text->utf8, root);
    }

    // How many members (or elements) the text holds at the top.
    qsizetype count() const
    {
        simdjson::dom::object object;
        simdjson::dom::array array;
        if (ok && root.get_object().get(object) == simdjson::SUCCESS)
            return qsizetype(object.size());
        if (ok && root.get_array().get(array) == simdjson::SUCCESS)
            return qsizetype(array.size());
        return 0;
    }
};

// Members (name, value) or elements (id, element) in a stable order; a later one under a key already
// filed replaces it in its place. Keys and values are read where the parses hold them (which outlive
// the filing), not copied: a merge files hundreds of thousands of them. It keeps count of the items the
// preferred side filed, and of the order in which that side named them first.
class FiledJson
{
public:
    explicit FiledJson(qsizetype room) : m_index(room) { m_items.reserve(size_t(room)); }

    using Field = std::pair<std::string_view, simdjson::dom::element>;
    void fileAll(const std::vector<Field> &fields, bool fromPreferred)
    {
        m_index.fileInOrder(
            fields.size(), [&](size_t i) { return std::hash<std::string_view>()(fields[i].first); },
            [&](size_t i, size_t hash) { file(fields[i].first, fields[i].second, hash, fromPreferred); });
    }

    // Where keys that are not in a parse as they are (an id that is no text) are kept.
    std::deque<std::string> &keptKeys() { return m_keptKeys; }

    qsizetype size() const { return qsizetype(m_items.size()); }
    // Every item was filed by the preferred side: the items are that side's alone.
    bool allFromPreferred() const { return m_preferredCount == size(); }

    // The compact JSON text of the object or array of the items: in their order, or (when all came
    // from the preferred side) in the order in which that side named them.
    QByteArray text(bool object, bool inPreferredOrder) const
    {
        std::vector<const Item *> order(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i)
            order[inPreferredOrder ? size_t(m_items[i].preferredPlace) : i] = &m_items[i];
        QByteArray out(object ? "{" : "[");
        simdjson::internal::string_builder<> value;
        for (const Item *item : order) {
            if (out.size() > 1)
                out.append(',');
            if (object) {
                Json::appendQuoted(out, item->key);
                out.append(':');
            }
            appendCompact(out, value, item->value);
        }
        out.append(object ? '}' : ']');
        return out;
    }

private:
    void file(std::string_view key, simdjson::dom::element value, size_t hash, bool fromPreferred)
    {
        const qsizetype place = m_index.place(hash, qsizetype(m_items.size()),
                                              [&](qsizetype at) { return m_items[size_t(at)].key == key; });
        if (place == qsizetype(m_items.size())) {
            m_items.push_back({key, value});
        } else {
            m_items[size_t(place)].value = value;
        }
        if (Item &item = m_items[size_t(place)]; fromPreferred && item.preferredPlace < 0)
            item.preferredPlace = m_preferredCount++;
    }

    struct Item
    {
        std::string_view key;
        simdjson::dom::element value;
        qsizetype preferredPlace = -1;
    };

    // The value's compact text, written by a builder whose room serves every value of the text.
    static void appendCompact(QByteArray &out, simdjson::internal::string_builder<> &builder, simdjson::dom::element value)
    {
        builder.clear();
        builder.append(value);
        const std::string_view json = builder.str();
        out.append(json.data(), qsizetype(json.size()));
    }

    std::vector<Item> m_items;
    PlaceIndex m_index;
    std::deque<std::string> m_keptKeys;
    qsizetype m_preferredCount = 0;
};

void fileMembers(FiledJson &filed, const ParsedText &parsed, bool preferred)
{
    simdjson::dom::object object;
    if (!parsed.ok || parsed.root.get_object().get(object) != simdjson::SUCCESS)
        return;
    std::vector<FiledJson::Field> fields;
    fields.reserve(object.size());
    for (const auto field : object)
        fields.emplace_back(field.key, field.value);
    filed.fileAll(fields, preferred);
}

// An element's id as text: a string as it lies in the parse, any other value as its JSON text, kept
// in `kept`; null is none.
std::optional<std::string_view> elementId(simdjson::dom::object element, std::deque<std::string> &kept)
{
    simdjson::dom::element id;
    if (element["id"].get(id) != simdjson::SUCCESS || id.is_null())
        return std::nullopt;
    std::string_view text;
    if (id.get_string().get(text) == simdjson::SUCCESS)
        return text;
    return kept.emplace_back(simdjson::minify(id));
}

void fileElements(FiledJson &filed, const ParsedText &parsed, bool preferred)
{
    simdjson::dom::array array;
    if (!parsed.ok || parsed.root.get_array().get(array) != simdjson::SUCCESS)
        return;
    std::vector<FiledJson::Field> elements;
    elements.reserve(array.size());
    for (const auto element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS)
            continue;
        if (std::optional<std::string_view> id = elementId(object, filed.keptKeys()))
            elements.emplace_back(*id, element);
    }
    filed.fileAll(elements, preferred);
}

// A merge whose result the remote side already holds, in another order, takes the remote side as it
// is: two devices that merged the same records in different orders then agree on one text, where
// each would otherwise upload its own order after every download, for ever.
PreferenceSnapshot::Held mergeValues(const QString &key, const PreferenceSnapshot::Held &local,
                                     const PreferenceSnapshot::Held &remote, bool preferRemote)
{
    const PreferenceSnapshot::Held &preferred = preferRemote ? remote : local;
    const PreferenceSnapshot::Held &other = preferRemote ? local : remote;
    if (isUnionListKey(key))
        return unionOf(unionItems(local), unionItems(remote), preferRemote);
    const bool map = isJsonMapKey(key);
    if (map || isJsonObjectListKey(key)) {
        const auto file = map ? &fileMembers : &fileElements;
        const ParsedText preferredText(&preferred);
        const ParsedText otherText(&other);
        FiledJson merged(preferredText.count() + otherText.count());
        file(merged, otherText, false);
        file(merged, preferredText, true);
        // With the remote side preferred, a merge whose every item the remote side named holds that side
        // alone: its text, in its order.
        const bool asRemote = preferRemote && merged.allFromPreferred();
        QByteArray text = merged.text(map, asRemote);
        // A merge that is one side's text as it stands shares that side's text: a sync then holds one
        // copy of a large record, not two.
        for (const PreferenceSnapshot::Held *side : {&preferred, &other}) {
            if (const auto *sideText = std::get_if<PreferenceSnapshot::Text>(side); sideText && sideText->utf8 == text)
                return PreferenceSnapshot::Text{sideText->utf8, map};
        }
        return PreferenceSnapshot::Text{std::move(text), map};
    }
    return preferred; // streak keys and plain keys
}

QString backupText(const char *key, const AppMessages::Params &params = {})
{
    return AppMessages::instance().text(QString::fromLatin1(key), params);
}

} // namespace

bool BackupService::isDeviceKey(const QString &key)
{
    return deviceKeys().contains(key);
}

bool BackupService::isKeptOffSync(const QString &key)
{
    return keysKeptOffSync().contains(key);
}

namespace {
// The entries of the store that a snapshot holds, in the order of their keys, each handed to take(key,
// value) as it is read.
template<typename Take>
void forEachCollected(const PreferenceStore &store, bool forSync, Take take)
{
    for (const QString &key : store.keys()) {
        if (BackupService::isDeviceKey(key) || (forSync && BackupService::isKeptOffSync(key)))
            continue;
        // A record text as the store keeps it, in UTF-8 (checked: the file is outside this program).
        if (PreferenceStore::recordsOf(key) == PreferenceStore::Records::Members) {
            std::optional<QByteArray> text = store.recordText(key);
            // What a damaged text left readable is not the key: a snapshot of it would replace the
            // whole, here or on every computer of the account.
            if (store.isDamaged(key))
                throw BackupService::DamagedRecords(key);
            if (text && simdjson::validate_utf8(text->constData(), size_t(text->size()))) {
                take(key, PreferenceSnapshot::Text{std::move(*text)});
                continue;
            }
        }
        std::optional<PreferenceStore::Value> value = store.value(key);
        if (store.isDamaged(key))
            throw BackupService::DamagedRecords(key);
        if (!value)
            continue;
        if (const double *real = std::get_if<double>(&*value); real && !std::isfinite(*real))
            continue; // the store refuses these; no JSON text could carry one
        take(key, PreferenceSnapshot::held(std::move(*value)));
    }
}
} // namespace

PreferenceSnapshot BackupService::collect(const PreferenceStore &store, bool forSync)
{
    PreferenceSnapshot snapshot;
    forEachCollected(store, forSync, [&snapshot](const QString &key, PreferenceSnapshot::Held value) {
        snapshot.setHeld(key, std::move(value));
    });
    return snapshot;
}

QString BackupService::syncHash(const PreferenceStore &store)
{
    return syncText(store, {});
}

QString BackupService::syncText(const PreferenceStore &store, const PreferenceSnapshot::TextSink &write)
{
    PreferenceSnapshot::Hasher hasher(write);
    forEachCollected(store, true, [&hasher](const QString &key, const PreferenceSnapshot::Held &value) {
        hasher.add(key, value);
    });
    return hasher.finish();
}

PreferenceSnapshot BackupService::merge(const PreferenceSnapshot &local, const PreferenceSnapshot &remote, bool preferRemote)
{
    PreferenceSnapshot merged;
    auto mergeKey = [&](const QString &key) {
        if (isDeviceKey(key) || isKeptOffSync(key))
            return;
        const PreferenceSnapshot::Held *l = local.find(key);
        const PreferenceSnapshot::Held *r = remote.find(key);
        if (!l || !r)
            merged.setHeld(key, l ? *l : *r);
        else if (isStreakKey(key))
            merged.setHeld(key, preferRemote ? *r : *l);
        else
            merged.setHeld(key, mergeValues(key, *l, *r, preferRemote));
    };
    for (const PreferenceSnapshot::Entry &entry : local.entries())
        mergeKey(entry.key);
    for (const PreferenceSnapshot::Entry &entry : remote.entries())
        if (!local.contains(entry.key))
            mergeKey(entry.key);
    return merged;
}

PreferenceSnapshot BackupService::read(const OJson &data)
{
    return PreferenceSnapshot::fromJson(data, [](const QString &key) { return isDeviceKey(key); });
}

namespace {
const QString notAJsonObject = QStringLiteral("not a JSON object");

// checkRecords for one entry.
void checkRecord(const QString &key, const PreferenceSnapshot::Held &value)
{
    if (isUnionListKey(key)) {
        if (!std::holds_alternative<QStringList>(value))
            unreadableRecords(key, QStringLiteral("not a list of texts"));
        return;
    }
    const bool map = isJsonMapKey(key) || key == QLatin1String("verseTags");
    if (!map && !isJsonObjectListKey(key))
        return;
    if (!std::holds_alternative<PreferenceSnapshot::Text>(value))
        unreadableRecords(key, QStringLiteral("not JSON text"));
    ParsedText parsed(&value);
    if (map) {
        if (!parsed.ok || !parsed.root.is_object())
            unreadableRecords(key, notAJsonObject);
        return;
    }
    simdjson::dom::array array;
    if (!parsed.ok || parsed.root.get_array().get(array) != simdjson::SUCCESS)
        unreadableRecords(key, QStringLiteral("not a JSON array"));
    std::deque<std::string> keptIds;
    std::unordered_set<std::string_view> ids;
    for (const auto element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS)
            unreadableRecords(key, QStringLiteral("an element is not an object"));
        const std::optional<std::string_view> id = elementId(object, keptIds);
        if (id && !ids.insert(*id).second)
            unreadableRecords(key, QStringLiteral("two records have the id %1").arg(Json::toQ(*id)));
    }
}
} // namespace

void BackupService::checkRecords(const PreferenceSnapshot &snapshot)
{
    for (const PreferenceSnapshot::Entry &entry : snapshot.entries())
        checkRecord(entry.key, entry.held);
}

PreferenceStore::Batch BackupService::changesFor(const PreferenceSnapshot &snapshot)
{
    PreferenceStore::Batch changes;
    for (const PreferenceSnapshot::Entry &entry : snapshot.entries()) {
        if (isDeviceKey(entry.key))
            continue;
        // A record text goes to the store in its UTF-8; what the store cannot take so, a text that is no
        // object among them, is set as a value.
        const auto *text = std::get_if<PreferenceSnapshot::Text>(&entry.held);
        if (text && text->objectOfDistinctNames && PreferenceStore::recordsOf(entry.key) == PreferenceStore::Records::Members)
            changes.setRecordObject(entry.key, text->utf8);
        else if (!text || !changes.setRecordText(entry.key, text->utf8))
            changes.set(entry.key, entry.value());
    }
    return changes;
}

void BackupService::apply(PreferenceStore &store, const PreferenceSnapshot &snapshot)
{
    store.apply(changesFor(snapshot));
}

qint64 BackupService::maxFileBytes()
{
    return SyncConfig::maxSnapshotBytes + 1024 * 1024;
}

QString BackupService::exportBackup(const PreferenceStore &store)
{
    // The keys are read one after the other: a backup taken while the reader marks could hold a verse
    // marked without its colour. It is read again while a key it holds changed meanwhile (a few times:
    // a reader cannot change the store faster than it is read for long).
    PreferenceSnapshot snapshot;
    for (int tries = 0;; ++tries) {
        const quint64 revision = store.revision();
        snapshot = collect(store);
        const QStringList changed = store.keysChangedSince(revision);
        const bool whole = std::none_of(changed.cbegin(), changed.cend(), [](const QString &key) { return !isDeviceKey(key); });
        if (whole || tries == 4)
            break;
    }
    qsizetype textBytes = 0;
    for (const PreferenceSnapshot::Entry &entry : snapshot.entries())
        if (const QByteArray *text = entry.text())
            textBytes += text->size() + text->size() / 4; // with room for the escapes
    // The room for the file's bytes (tens of megabytes for a large store) made once.
    QByteArray bytes;
    bytes.reserve(textBytes + 64 * 1024);
    bytes += "{\"version\":" + QByteArray::number(fileVersion) + ",\"exportedAt\":";
    Json::appendQuoted(bytes, IsoDateTime::localText(Clock::now()).toStdString());
    bytes += ",\"data\":";
    snapshot.appendJsonText(bytes);
    bytes += '}';

    const QString path = Folders::documents() + QLatin1Char('/') + QStringLiteral("backup_%1.%2").arg(Clock::nowMs()).arg(fileExtension);
    if (QString error; !SafeFiles::writeWhole(path, bytes, &error))
        throw UserError({QStringLiteral("backup_write_failed"), {{QStringLiteral("path"), QDir::toNativeSeparators(path)}}}, error);
    return path;
}

QCoro::Task<QString> BackupService::exportInBackground(const PreferenceStore &store)
{
    const PreferenceStore *source = &store;
    auto write = [source] { return exportBackup(*source); };
    co_return co_await BackgroundWorker::run(std::move(write));
}

namespace {
// A backup file's text parsed, its version and data object checked.
std::unique_ptr<CarriedSnapshot> openBackup(const QByteArray &bytes)
{
    auto file = std::make_unique<CarriedSnapshot>(bytes);
    const OJson *version = Json::member(file->members(), "version");
    if (!version || !(version->is_number_integer() || version->is_number_unsigned())
        || (version->get<qint64>() != 1 && version->get<qint64>() != 2))
        throw BackupService::UnsupportedVersion();
    if (file->data() != CarriedSnapshot::Data::Object)
        throw AppError(QStringLiteral("the backup holds no data object"));
    return file;
}
} // namespace

PreferenceSnapshot BackupService::readBackup(const QByteArray &bytes)
{
    PreferenceSnapshot snapshot = openBackup(bytes)->read();
    checkRecords(snapshot);
    return snapshot;
}

PreferenceStore::Batch BackupService::restoreChanges(const QByteArray &bytes)
{
    PreferenceStore::Batch changes;
    auto take = [&changes](const QString &key, const PreferenceSnapshot::Held &value) {
        checkRecord(key, value);
        changes.set(key, PreferenceSnapshot::valueOf(value));
    };
    // A record text is checked by the store's own parse as it becomes its change, from the file's UTF-8.
    openBackup(bytes)->readEntries(
        [&](const QString &key, std::string_view text) {
            if (PreferenceStore::recordsOf(key) != PreferenceStore::Records::Members)
                take(key, PreferenceSnapshot::Text{QByteArray(text.data(), qsizetype(text.size()))});
            else if (!changes.setRecordText(key, QByteArrayView(text.data(), qsizetype(text.size()))))
                unreadableRecords(key, notAJsonObject);
        },
        [&take](const QString &key, PreferenceStore::Value value) { take(key, PreferenceSnapshot::held(std::move(value))); });
    return changes;
}

struct CarriedSnapshot::Parsed
{
    simdjson::dom::parser parser;
    simdjson::dom::element data;
    std::optional<OJson> slowData; // where only the slower parser read the text
};

CarriedSnapshot::CarriedSnapshot(const QByteArray &bytes) : m_parsed(std::make_unique<Parsed>())
{
    auto dataKind = [](bool null, bool object) { return null ? Data::Null : object ? Data::Object : Data::Other; };
    simdjson::dom::element root;
    if (Json::parseWithin(m_parsed->parser, bytes, root)) {
        simdjson::dom::object object;
        if (root.get_object().get(object) != simdjson::SUCCESS)
            throw AppError(QStringLiteral("the text does not hold a JSON object"));
        for (const simdjson::dom::key_value_pair field : object) { // a name given twice: its last value
            if (field.key == "data") {
                m_parsed->data = field.value;
                m_data = dataKind(field.value.is_null(), field.value.is_object());
            } else {
                m_members[std::string(field.key)] = Json::fromElement(field.value);
            }
        }
        return;
    }
    // What simdjson refuses: malformed text or text nested too deep (the slower parser names the
    // fault), or a whole number beyond 64 bits.
    QString error;
    std::optional<OJson> file = Json::parse(bytes, &error);
    if (!file)
        throw AppError(QStringLiteral("the text is not JSON in UTF-8 (%1)").arg(error));
    if (!file->is_object())
        throw AppError(QStringLiteral("the text does not hold a JSON object"));
    for (auto it = file->begin(); it != file->end(); ++it) {
        if (it.key() == "data") {
            m_data = dataKind(it.value().is_null(), it.value().is_object());
            m_parsed->slowData = std::move(it.value());
        } else {
            m_members[it.key()] = std::move(it.value());
        }
    }
}

CarriedSnapshot::~CarriedSnapshot() = default;

PreferenceSnapshot CarriedSnapshot::read() const
{
    if (m_parsed->slowData)
        return BackupService::read(*m_parsed->slowData);
    if (m_data == Data::Missing)
        throw AppError(QStringLiteral("the text holds no snapshot"));
    return PreferenceSnapshot::fromElement(m_parsed->data, [](const QString &key) { return BackupService::isDeviceKey(key); });
}

void CarriedSnapshot::readEntries(const PreferenceSnapshot::TextReader &text, const PreferenceSnapshot::ValueReader &value) const
{
    if (m_parsed->slowData) {
        for (const PreferenceSnapshot::Entry &entry : BackupService::read(*m_parsed->slowData).entries()) {
            if (const QByteArray *utf8 = entry.text())
                text(entry.key, std::string_view(utf8->constData(), size_t(utf8->size())));
            else
                value(entry.key, entry.value());
        }
        return;
    }
    if (m_data == Data::Missing)
        throw AppError(QStringLiteral("the text holds no snapshot"));
    PreferenceSnapshot::readElement(
        m_parsed->data, [](const QString &key) { return BackupService::isDeviceKey(key); }, text, value);
}

namespace {
// A backup file read, checked and made into the changes that restore it; anywhere.
PreferenceStore::Batch restoreChangesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("could not open %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
    if (file.size() > BackupService::maxFileBytes())
        throw AppError(QStringLiteral("%1 is larger than a backup can be (%2 MiB)")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(BackupService::maxFileBytes() / (1024 * 1024)));
    // Read with room after it, so that the parse reads it where it lies. What the file grows by
    // meanwhile is not read.
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()) + Json::parsePadding);
    bytes.resize(qsizetype(file.size()));
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read < 0 || file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("could not read %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
    bytes.truncate(qsizetype(read)); // shrank while it was read
    return BackupService::restoreChanges(bytes);
}
} // namespace

QCoro::Task<QString> BackupService::importFile(PreferenceStore &store, QString path,
                                               std::function<QCoro::Task<>()> onDataApplied)
{
    QPointer<PreferenceStore> target(&store);
    std::optional<PreferenceStore::Batch> changes;
    QString failure;
    try {
        auto read = [path] { return restoreChangesOf(path); };
        changes = co_await BackgroundWorker::run(std::move(read));
    } catch (const UnsupportedVersion &) {
        co_return backupText("backup_unsupported_version");
    } catch (const AppError &e) {
        failure = e.message();
    }
    if (!changes) {
        debugLog(QStringLiteral("Backup import failed: ") + failure);
        co_return backupText("backup_error_reading", {{QStringLiteral("reason"), failure}});
    }
    if (!target)
        co_return backupText("backup_error_reading", {{QStringLiteral("reason"), QStringLiteral("the application is closing")}});
    target->apply(std::move(*changes));
    // Told restored only once the file holds it: a restart would otherwise lose it.
    const bool written = co_await target->written();
    if (onDataApplied)
        co_await onDataApplied();
    co_return backupText(written ? "backup_restored" : "backup_restored_unsaved");
}
