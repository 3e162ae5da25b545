#pragma once
// A snapshot of the preference store: typed values under their keys, in order. It travels as one JSON
// object whose members are the keys, each {"t": kind letter, "v": value} (kinds "s" text, "i" whole
// number, "d" real, "b" boolean, "l" list of texts); records kept as JSON in one text travel as "s".
//
// A snapshot from outside (the server, a backup file) is read whole into typed values, or refused with
// an AppError naming what is wrong, before anything of it is written anywhere.

#include "platform/AppError.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace simdjson::dom {
class element;
}

class PreferenceSnapshot
{
public:
    using Value = PreferenceStore::Value;
    struct Entry
    {
        QString key;
        Value value;
    };

    // Adds the key at the end, or replaces its value in place.
    void set(const QString &key, Value value);
    const Value *find(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }
    QStringList keys() const;
    const std::vector<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The same keys with the same values, in any order: the two hash alike.
    bool sameEntriesAs(const PreferenceSnapshot &other) const;

    // {key: {"t", "v"}} in the snapshot's order, as JSON and as compact JSON text (or appended to one).
    OJson toJson() const;
    QByteArray toJsonText() const;
    void appendJsonText(QByteArray &out) const;
    // Reads a JSON object of entries. An entry {"t", "v"} is read by its kind: a real "i" is truncated
    // toward zero; a "d" takes any number. Any other value is read by its own JSON kind (text, boolean,
    // whole number, real, array of texts); null and objects without both "t" and "v" are skipped, as
    // are the keys that skip(key) names. Throws AppError at the first value that does not fit its
    // kind, an unknown kind, a number that is not finite or out of range, or data that is no object.
    template<typename Skip>
    static PreferenceSnapshot fromJson(const OJson &data, Skip skip);
    static PreferenceSnapshot fromJson(const OJson &data)
    {
        return fromJson(data, [](const QString &) { return false; });
    }
    // The same, from a value simdjson parsed: a large snapshot's texts go straight into the values.
    static PreferenceSnapshot fromElement(const simdjson::dom::element &data, const std::function<bool(const QString &)> &skip);
    // fromElement entry by entry, in order: text(key, utf8) for a text (plain or "s"), as it lies in
    // the parse, and value(key, value) for any other entry.
    using TextReader = std::function<void(const QString &key, std::string_view utf8)>;
    using ValueReader = std::function<void(const QString &key, Value value)>;
    static void readElement(const simdjson::dom::element &data, const std::function<bool(const QString &)> &skip,
                            const TextReader &text, const ValueReader &value);

    // appendJsonText's text written entry by entry, for a writer that takes the entries from elsewhere.
    class TextWriter
    {
    public:
        explicit TextWriter(QByteArray &out);
        ~TextWriter(); // closes the object
        void entry(const QString &key, const Value &value);
        // A text entry from its UTF-8, which must be valid.
        void textEntry(const QString &key, std::string_view utf8);

    private:
        void key(const QString &key, char type);
        QByteArray &m_out;
        bool m_first = true;
    };

    // SHA-256, 64 lower-case hex digits, of the canonical form: members sorted by key (UTF-16 code
    // units) at every depth, compact, whole numbers without a decimal point, reals in their shortest
    // round-trip form (whole reals with ".0"). Equal snapshots hash alike whatever their order.
    QString hash() const;

    // hash() fed entry by entry, in the order of their keys (as hash() sorts them), so that a store can
    // be hashed value by value without a snapshot of all of it in memory.
    class Hasher
    {
    public:
        Hasher();
        ~Hasher();
        void add(const QString &key, const Value &value);
        QString finish();

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

private:
    static Value readEntry(const QString &key, const OJson &entry, bool *skipped);

    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

template<typename Skip>
PreferenceSnapshot PreferenceSnapshot::fromJson(const OJson &data, Skip skip)
{
    PreferenceSnapshot snapshot;
    if (!data.is_object())
        throw AppError(QStringLiteral("the snapshot is not a JSON object"));
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString key = Json::toQ(it.key());
        if (skip(key))
            continue;
        bool skipped = false;
        Value value = readEntry(key, it.value(), &skipped);
        if (!skipped)
            snapshot.set(key, std::move(value));
    }
    return snapshot;
}
