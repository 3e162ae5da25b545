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
    // A text as the snapshot holds it: in UTF-8 (valid), as the store, the server and backup files keep
    // it. Most of a snapshot is record texts of many megabytes; held so, they are not turned into
    // UTF-16 and back on their way from one side to the other.
    struct Text
    {
        QByteArray utf8;
        // The text is a JSON object that names each member once (a merge wrote it): the store takes it
        // as it is, without parsing it again.
        bool objectOfDistinctNames = false;
        bool operator==(const Text &other) const { return utf8 == other.utf8; }
    };
    // A value as the snapshot holds it: Value with its text in UTF-8, alternatives in the same order.
    using Held = std::variant<Text, qint64, double, bool, QStringList>;
    static Held held(Value value);
    static Value valueOf(const Held &held);

    struct Entry
    {
        QString key;
        Held held;
        Value value() const { return valueOf(held); }
        // The UTF-8 of a text; nullptr for a value of another kind.
        const QByteArray *text() const
        {
            const Text *text = std::get_if<Text>(&held);
            return text ? &text->utf8 : nullptr;
        }
    };

    // Adds the key at the end, or replaces its value in place.
    void set(const QString &key, Value value) { setHeld(key, held(std::move(value))); }
    void setHeld(const QString &key, Held value);
    const Held *find(const QString &key) const;
    std::optional<Value> value(const QString &key) const;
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
    // The same text handed to write a few hundred kilobytes at a time (a file's writer).
    using TextSink = std::function<void(QByteArrayView)>;
    void writeJsonText(const TextSink &write) const;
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

    // SHA-256, 64 lower-case hex digits, of the canonical form: members sorted by key (UTF-16 code
    // units) at every depth, compact, whole numbers without a decimal point, reals in their shortest
    // round-trip form (whole reals with ".0"). Equal snapshots hash alike whatever their order.
    QString hash() const;

    // hash() fed entry by entry, in the order of their keys (as hash() sorts them), so that a store can
    // be hashed value by value without a snapshot of all of it in memory. The text hashed is the
    // snapshot's JSON text in that order: with copy given, it is handed there as well, a few hundred
    // kilobytes at a time.
    class Hasher
    {
    public:
        explicit Hasher(TextSink copy = {});
        ~Hasher();
        void add(const QString &key, const Held &value);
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
