#pragma once
// A set of texts and a map keyed by text that keep the order in which keys were first added, as the
// user's records do: that order is the order in which they are written to the store and listed.
// Setting an existing key keeps its place; removing a key and adding it again puts it last.
//
// Adding, finding and removing take the same time however many keys there are: a removed key leaves
// its old place in the order behind, and the order is tidied when it is next read whole (values(),
// keys()), or once half of it is such places.

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>

namespace insertionordered {
// The keys in order with the places left by removed keys taken out; place(key) is where a key that is
// still there stands, or -1. Renumbers each remaining key through renumber(key, newPlace).
template<typename Place, typename Renumber>
void tidy(QStringList &order, qsizetype &stale, Place place, Renumber renumber)
{
    if (stale == 0)
        return;
    QStringList kept;
    kept.reserve(order.size() - stale);
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (place(order[i]) != i)
            continue;
        renumber(order[i], kept.size());
        kept.append(order[i]);
    }
    order = std::move(kept);
    stale = 0;
}
} // namespace insertionordered

class OrderedStringSet
{
public:
    OrderedStringSet() = default;
    explicit OrderedStringSet(const QStringList &values)
    {
        m_places.reserve(values.size());
        for (const QString &value : values)
            insert(value);
    }

    bool contains(const QString &value) const { return m_places.contains(value); }
    // False when the value was there already.
    bool insert(const QString &value)
    {
        if (m_places.contains(value))
            return false;
        m_places.insert(value, m_order.size());
        m_order.append(value);
        return true;
    }
    bool remove(const QString &value)
    {
        if (!m_places.remove(value))
            return false;
        ++m_stale;
        tidyWhenHalfStale();
        return true;
    }
    void clear()
    {
        m_places.clear();
        m_order.clear();
        m_stale = 0;
    }
    const QStringList &values() const &
    {
        tidy();
        return m_order;
    }
    // A set about to go (one handed out by value) gives its list away: a reference would outlive it,
    // and a loop over the values of a returned set would read a destroyed list.
    QStringList values() &&
    {
        tidy();
        return std::move(m_order);
    }
    qsizetype size() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }

    friend bool operator==(const OrderedStringSet &a, const OrderedStringSet &b) { return a.values() == b.values(); }

private:
    void tidy() const
    {
        insertionordered::tidy(
            m_order, m_stale, [this](const QString &v) { return m_places.value(v, -1); },
            [this](const QString &v, qsizetype place) { *m_places.find(v) = place; });
    }
    void tidyWhenHalfStale() const
    {
        if (m_stale > 64 && m_stale * 2 > m_order.size())
            tidy();
    }

    mutable QHash<QString, qsizetype> m_places; // value -> its place in m_order
    mutable QStringList m_order;
    mutable qsizetype m_stale = 0;
};

template<typename V>
class OrderedMap
{
public:
    bool contains(const QString &key) const { return m_values.contains(key); }
    const V *find(const QString &key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? nullptr : &it->value;
    }
    V *find(const QString &key)
    {
        const auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it->value;
    }
    V value(const QString &key, const V &fallback = V()) const
    {
        const V *found = find(key);
        return found ? *found : fallback;
    }
    void insert(const QString &key, V value)
    {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            it->value = std::move(value);
            return;
        }
        m_values.insert(key, Slot{std::move(value), m_keys.size()});
        m_keys.append(key);
    }
    bool remove(const QString &key)
    {
        if (!m_values.remove(key))
            return false;
        ++m_stale;
        if (m_stale > 64 && m_stale * 2 > m_keys.size())
            tidy();
        return true;
    }
    void clear()
    {
        m_values.clear();
        m_keys.clear();
        m_stale = 0;
    }
    void reserve(qsizetype size)
    {
        m_values.reserve(size);
        m_keys.reserve(size);
    }
    const QStringList &keys() const &
    {
        tidy();
        return m_keys;
    }
    // A map about to go gives its keys away, as OrderedStringSet::values() does.
    QStringList keys() &&
    {
        tidy();
        return std::move(m_keys);
    }
    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    struct Slot
    {
        V value;
        qsizetype place; // in m_keys
    };
    void tidy() const
    {
        insertionordered::tidy(
            m_keys, m_stale,
            [this](const QString &k) {
                const auto it = m_values.constFind(k);
                return it == m_values.constEnd() ? qsizetype(-1) : it->place;
            },
            [this](const QString &k, qsizetype place) { m_values.find(k)->place = place; });
    }

    mutable QHash<QString, Slot> m_values;
    mutable QStringList m_keys;
    mutable qsizetype m_stale = 0;
};
