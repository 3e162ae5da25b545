#pragma once
// A set of texts and a map keyed by text that keep the order in which keys were first added, as the
// user's records do: that order is the order in which they are written to the store and listed.
// Setting an existing key keeps its place; removing a key and adding it again puts it last.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class OrderedStringSet
{
public:
    OrderedStringSet() = default;
    explicit OrderedStringSet(const QStringList &values)
    {
        for (const QString &value : values)
            insert(value);
    }

    bool contains(const QString &value) const { return m_members.contains(value); }
    // False when the value was there already.
    bool insert(const QString &value)
    {
        if (m_members.contains(value))
            return false;
        m_members.insert(value);
        m_order.append(value);
        return true;
    }
    bool remove(const QString &value)
    {
        if (!m_members.remove(value))
            return false;
        m_order.removeOne(value);
        return true;
    }
    void clear()
    {
        m_members.clear();
        m_order.clear();
    }
    const QStringList &values() const { return m_order; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }

    friend bool operator==(const OrderedStringSet &a, const OrderedStringSet &b) { return a.m_order == b.m_order; }

private:
    QSet<QString> m_members;
    QStringList m_order;
};

template<typename V>
class OrderedMap
{
public:
    bool contains(const QString &key) const { return m_values.contains(key); }
    const V *find(const QString &key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? nullptr : &*it;
    }
    V *find(const QString &key)
    {
        const auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &*it;
    }
    V value(const QString &key, const V &fallback = V()) const { return m_values.value(key, fallback); }
    void insert(const QString &key, V value)
    {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            *it = std::move(value);
            return;
        }
        m_values.insert(key, std::move(value));
        m_keys.append(key);
    }
    bool remove(const QString &key)
    {
        if (!m_values.remove(key))
            return false;
        m_keys.removeOne(key);
        return true;
    }
    void clear()
    {
        m_values.clear();
        m_keys.clear();
    }
    const QStringList &keys() const { return m_keys; }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    QHash<QString, V> m_values;
    QStringList m_keys;
};
