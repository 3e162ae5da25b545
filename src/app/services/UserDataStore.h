#pragma once
// The user's records in the preference store (marks, tags, notes, reading history, memorization cards,
// prayers), read and written so that a malformed stored value (from a sync, a backup or an older
// program) never stops a load and is never lost:
//
// - A key whose stored value cannot be read at all (another type, or text that is not a JSON object,
//   respectively array) reads as empty and is logged. Before such a key is written again, its stored value is copied to a
//   file of its own in the folder "unreadable-user-data" of the application-support folder; when that
//   copy fails the key is not written, and the change lives in memory for this run only. The first
//   write after that writes the reader's whole record (needsWholeWrite).
// - An entry of a JSON-object key that its reader cannot use is logged and kept as it was stored; it is
//   written back with the key, unless its reader has since set or removed that entry. An element of a
//   JSON-array key that its reader cannot use is logged, and its reader writes it back in its place.
//
// Either case is told to the user once (UserNotices), as is a copy that could not be made.
//
// The record keys the store keeps member by member (PreferenceStore::recordsOf) are written member by
// member: a change writes what it changed, whatever the number of records. Writes go to the preference
// store at once and in call order, so the last change always wins.

#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "utils/InsertionOrdered.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class UserDataStore
{
public:
    static QString keptAsideFolderName() { return QStringLiteral("unreadable-user-data"); }

    // The stored JSON object of the key, an empty object when the key is absent, nothing when the
    // stored value cannot be read (the reader then leaves what it holds as it is). A read starts the
    // key afresh: entries kept from an earlier read are forgotten.
    std::optional<OJson> readObject(const QString &key);
    // The stored text list of the key, empty when absent, nothing when unreadable.
    std::optional<QStringList> readList(const QString &key);
    // The stored JSON array of the key, an empty array when absent, nothing when unreadable.
    std::optional<OJson> readArray(const QString &key);
    // An element of an array key that its reader could not use: logged with the reason.
    static void logSkippedElement(const QString &key, qsizetype index, const QString &reason);

    // readObject in two halves, for a reader that reads a large value off the application's thread:
    // what it makes of the stored value (readEntries, anywhere) and the taking over of that (take, on
    // the application's thread), with the bookkeeping of readObject.
    using Stored = std::optional<PreferenceStore::Value>; // nothing: the key is absent
    static Stored stored(const QString &key, StringPool *names = nullptr) { return PreferenceStore::instance().value(key, names); }
    template<typename V>
    struct Entries
    {
        struct Unusable
        {
            std::string key;
            OJson stored;
            QString reason;
        };
        std::optional<OrderedMap<V>> values; // nothing: the stored value cannot be read at all
        QString problem;                     // why not
        std::vector<Unusable> unusable;      // entries the reader could not use, in order
    };
    // The entries of a record key as read(value, reason) -> std::optional<V> makes them, read from the
    // store anywhere (a large store takes a while: off the application's thread): member by member when
    // the store keeps the key so, else from its text. An absent key gives no entries. names: a pool the
    // names are interned in, shared by the readers of keys that name the same verses.
    template<typename V, typename Read>
    static Entries<V> readRecord(const QString &key, Read read, StringPool *names = nullptr)
    {
        const PreferenceStore &store = PreferenceStore::instance();
        Entries<V> entries;
        entries.values.emplace();
        const auto take = [&](const QString &name, const OJson &value) {
            QString reason;
            if (std::optional<V> entry = read(value, reason))
                entries.values->insert(name, std::move(*entry));
            else
                entries.unusable.push_back({Json::toStd(name), value, reason});
        };
        const auto expect = [&entries](qsizetype count) { entries.values->reserve(count); };
        const bool inRows = store.readMembers(key, take, names, expect);
        if (!inRows)
            return readEntries<V>(store.value(key), read);
        return entries;
    }
    // The entries of a JSON object as read(value, reason) -> std::optional<V> makes them.
    template<typename V, typename Read>
    static Entries<V> readEntries(const OJson &object, Read read)
    {
        Entries<V> entries;
        entries.values.emplace();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString reason;
            if (std::optional<V> value = read(it.value(), reason))
                entries.values->insert(Json::toQ(it.key()), std::move(*value));
            else
                entries.unusable.push_back({it.key(), it.value(), reason});
        }
        return entries;
    }
    // The same for a stored value, which must be text holding a JSON object; an absent key gives no
    // entries.
    template<typename V, typename Read>
    static Entries<V> readEntries(const Stored &stored, Read read)
    {
        Entries<V> entries;
        if (const std::optional<OJson> object = parseStored(stored, false, &entries.problem))
            return readEntries<V>(*object, read);
        return entries;
    }
    // The entries read, for the reader to hold; nothing when the stored value could not be read (the
    // reader then leaves what it holds as it is).
    template<typename V>
    std::optional<OrderedMap<V>> take(const QString &key, Entries<V> entries)
    {
        m_keptEntries.remove(key);
        m_unreadable.remove(key);
        if (!entries.values) {
            markUnreadable(key, entries.problem);
            return std::nullopt;
        }
        for (const auto &unusable : entries.unusable)
            keepEntry(key, unusable.key, unusable.stored, unusable.reason);
        return std::move(entries.values);
    }

    // An entry of the key that its reader could not use: logged with the reason, kept as stored.
    void keepEntry(const QString &key, const std::string &entryKey, const OJson &stored, const QString &reason);
    // The reader removed the entry: a kept one is not written back. (An entry the reader writes itself
    // replaces the kept one for good.)
    void forgetEntry(const QString &key, const QString &entryKey);
    bool hasKeptEntries(const QString &key) const { return m_keptEntries.contains(key); }

    // A stored list of texts taken over (readList in two halves: stored() anywhere, this on the
    // application's thread): the list, empty when absent, nothing when unreadable.
    std::optional<QStringList> takeList(const QString &key, const Stored &stored);

    // Each write is false when it was held back (an unreadable stored value that could not be kept
    // aside); the change then lives in memory only.
    // True when the key's stored value could not be read: the reader's next write of it writes the
    // whole record (writeObject), once the stored value is kept aside.
    bool needsWholeWrite(const QString &key) const { return m_unreadable.contains(key); }
    // One member of a record key, set to the value or removed.
    bool writeMember(const QString &key, const QString &member, const OJson &value);
    bool removeMember(const QString &key, const QString &member);
    // One item of a record list kept item by item: added at the end when new, or removed.
    bool addItem(const QString &key, const QString &item);
    bool removeItem(const QString &key, const QString &item);
    // Writes the entries, followed by the kept ones the reader has not set or removed.
    bool writeObject(const QString &key, OJson entries);
    // The named entries of a record map as they now stand in map (each value as toJson makes it, an
    // entry no longer there removed); the whole map instead when needsWholeWrite, unless the records
    // are being read anew (what is held is not the whole then). False when held back.
    template<typename V, typename ToJson>
    bool writeMembers(const QString &key, const OrderedMap<V> &map, const QStringList &names, ToJson toJson)
    {
        if (needsWholeWrite(key) && m_writable) {
            OJson all = Json::objectWithRoom(size_t(map.size()));
            for (const QString &name : map.keys())
                Json::appendMember(all, Json::toStd(name), toJson(*map.find(name)));
            return writeObject(key, std::move(all));
        }
        bool written = true;
        for (const QString &name : names) {
            const V *value = map.find(name);
            written = (value ? writeMember(key, name, toJson(*value)) : removeMember(key, name)) && written;
        }
        return written;
    }
    bool writeList(const QString &key, const QStringList &list);
    bool writeArray(const QString &key, const OJson &array);
    void remove(const QString &key);

    // False while the records are read anew (what a reader holds is not yet what is stored): readers
    // write no whole record meanwhile, or they would write over the records. A change of single members
    // is written (the read under way is made again over it, UserRecords::readOnWorker).
    bool isWritable() const { return m_writable; }
    void setWritable(bool writable) { m_writable = writable; }

private:
    // The stored JSON value of a text key when it holds JSON of the expected kind (an absent key gives
    // an empty one); else nothing and the problem.
    static std::optional<OJson> parseStored(const Stored &stored, bool expectArray, QString *problem);
    void markUnreadable(const QString &key, const QString &reason);
    // The stored JSON value of the key when it is text holding JSON of the expected kind.
    std::optional<OJson> readJson(const QString &key, bool expectArray);
    // True when the key may be written: its stored value is readable or has been kept aside.
    bool prepareWrite(const QString &key);

    QHash<QString, OJson> m_keptEntries; // key -> object of kept entries
    QSet<QString> m_unreadable;          // keys whose unreadable stored value is not kept aside yet
    bool m_writable = true;
};
