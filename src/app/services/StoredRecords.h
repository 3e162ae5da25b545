#pragma once
// One list of records kept as a JSON array under one preference key (memorization cards, prayers,
// custom reading plans), read, changed and handed back whole to the store's writer by one operation,
// by the rule of UserDataStore: an element its reader cannot use is skipped, logged and written back
// unchanged in its place; a stored value that is not an array reads as empty and is kept aside before
// the key is written again (and the key is not written when that fails).
//
// Record: a value with a text `id`, `static Record fromJson(const OJson &)` throwing AppError for an
// element it cannot use, and `OJson toJson() const`.

#include "platform/AppError.h"
#include "platform/Json.h"
#include "services/UnwrittenRecords.h"
#include "services/UserDataStore.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

template<typename Record>
class StoredRecords
{
public:
    static StoredRecords read(const QString &key)
    {
        StoredRecords list;
        list.m_key = key;
        const std::optional<OJson> array = list.m_store.readArray(key);
        if (!array) {
            list.m_valueUnreadable = true;
            return list;
        }
        for (qsizetype index = 0; index < qsizetype(array->size()); ++index) {
            const OJson &element = (*array)[size_t(index)];
            try {
                list.m_slots.append({Record::fromJson(element), OJson()});
            } catch (const AppError &e) {
                UserDataStore::logSkippedElement(key, index, e.message());
                list.m_slots.append({std::nullopt, element});
            }
        }
        return list;
    }

    // The readable records in stored order.
    QList<Record> records() const
    {
        QList<Record> out;
        for (const Slot &slot : m_slots)
            if (slot.record)
                out.append(*slot.record);
        return out;
    }
    // True when something stored could not be read (an element, or the whole value).
    bool hasUnreadable() const
    {
        return m_valueUnreadable
            || std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return !slot.record; });
    }

    const Record *find(const QString &id) const
    {
        for (const Slot &slot : m_slots)
            if (slot.record && slot.record->id == id)
                return &*slot.record;
        return nullptr;
    }
    // The id is used by a record, or by an unreadable element whose "id" member is that text.
    bool idTaken(const QString &id) const
    {
        return std::any_of(m_slots.cbegin(), m_slots.cend(), [&id](const Slot &slot) {
            return slot.record ? slot.record->id == id : Json::stringMember(slot.kept, "id") == id;
        });
    }

    void prepend(const Record &record) { m_slots.prepend({record, OJson()}); }
    void append(const Record &record) { m_slots.append({record, OJson()}); }
    // Replaces the first record with the record's id in its place; false when there is none.
    bool replace(const Record &record)
    {
        for (Slot &slot : m_slots) {
            if (slot.record && slot.record->id == record.id) {
                slot.record = record;
                return true;
            }
        }
        return false;
    }
    // Removes every record with the id (unreadable elements stay).
    void removeAll(const QString &id)
    {
        m_slots.removeIf([&id](const Slot &slot) { return slot.record && slot.record->id == id; });
    }

    // Hands the records and the unreadable elements in their places to the store's writer, without
    // waiting for the write; false when the list cannot reach the store's file (a stored value that
    // could not be kept aside, a store kept in memory). A write that fails later is told in the words
    // of notWrittenKey, a message key (UnwrittenRecords).
    bool write(const QString &notWrittenKey)
    {
        OJson array = OJson::array();
        for (const Slot &slot : m_slots)
            array.push_back(slot.record ? slot.record->toJson() : slot.kept);
        if (!m_store.writeArray(m_key, array) || !PreferenceStore::instance().writesToFile())
            return false;
        UnwrittenRecords::instance().handedOver(notWrittenKey);
        return true;
    }

private:
    struct Slot
    {
        std::optional<Record> record;
        OJson kept; // the stored element when it could not be read
    };

    QString m_key;
    UserDataStore m_store;
    QList<Slot> m_slots;
    bool m_valueUnreadable = false;
};
