#pragma once
// Equal texts made one: a record store read whole holds the same verse key in every map (its colour,
// date, tags, note, metadata and the marked list) and the same few tags and folders in thousands of
// records. Handing each reader the pool's copy keeps one allocation per distinct text instead of one
// per occurrence. Safe to use from several threads at once; the pool only lives for the read: what it
// handed out stays shared after it is gone.
//
// The verse keys come in one order in every key (the order they were marked in), and readers on
// several threads walk them at the same time: looked up in a shared table, each took a few cache
// misses and a lock the others wanted, and the read grew faster than the records. So a list read
// first leads (lead): a reader walking its names through a Cursor compares each with the next text
// of that list and takes it, and looks up only a name the list has elsewhere or not at all.

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <mutex>

class StringPool
{
public:
    // The pool's copy of text (text itself, kept, when the pool has none yet).
    QString intern(const QString &text)
    {
        const size_t hash = qHash(text, QHashSeed::globalSeed());
        Shard &shard = m_shards[shardOf(hash)];
        QMutexLocker lock(&shard.mutex);
        return shard.texts.insert(Hashed{hash, text})->text;
    }
    // The pool's copy of a list of texts, each text interned first.
    QStringList intern(const QStringList &list)
    {
        QStringList interned;
        interned.reserve(list.size());
        for (const QString &text : list)
            interned.append(intern(text));
        Shard &shard = m_shards[size_t(qHash(interned) % m_shards.size())];
        QMutexLocker lock(&shard.mutex);
        return *shard.lists.insert(interned);
    }

    // The texts most readers name, in the order they name them; set before any reader starts.
    void lead(const QStringList &order) { m_order = order; }

    // One reader's walk through the leading list.
    class Cursor
    {
    public:
        explicit Cursor(StringPool *pool) : m_pool(pool) {}
        // The pool's copy of text (text itself without a pool).
        QString intern(const QString &text)
        {
            if (!m_pool)
                return text;
            const QStringList &order = m_pool->m_order;
            if (m_next < order.size() && order.at(m_next) == text)
                return order.at(m_next++);
            // Elsewhere in the list (a reader that names fewer of them, or in another order): the walk
            // goes on from there.
            if (const qsizetype at = m_pool->placeInOrder(text); at >= 0) {
                m_next = at + 1;
                return order.at(at);
            }
            return m_pool->intern(text);
        }

    private:
        StringPool *m_pool;
        qsizetype m_next = 0;
    };

private:
    // Where the text stands in the leading list, or -1; its table is made by the first reader that
    // needs it.
    qsizetype placeInOrder(const QString &text)
    {
        std::call_once(m_placesMade, [this] {
            m_places.reserve(m_order.size());
            for (qsizetype i = 0; i < m_order.size(); ++i)
                m_places.insert(m_order.at(i), i); // a repeated text keeps its last place
        });
        return m_places.value(text, -1);
    }

    // A text with its hash: a lookup compares the hashes of the entries it passes and reads the text
    // of the one that matches only. (Comparing the texts themselves would read every verse key it
    // passes, all of about one length, from all over the memory of a large store.)
    struct Hashed
    {
        size_t hash;
        QString text;
        friend bool operator==(const Hashed &a, const Hashed &b) { return a.hash == b.hash && a.text == b.text; }
        friend size_t qHash(const Hashed &key, size_t = 0) { return key.hash; }
    };
    // By the hash's top bits: its low bits place it within the shard.
    static size_t shardOf(size_t hash) { return (hash >> (sizeof(size_t) * 8 - 4)) & 15; }

    // Several locks, so that readers on different threads seldom wait for each other.
    struct Shard
    {
        QMutex mutex;
        QSet<Hashed> texts;
        QSet<QStringList> lists;
    };
    std::array<Shard, 16> m_shards; // shardOf
    QStringList m_order;                  // lead
    std::once_flag m_placesMade;
    QHash<QString, qsizetype> m_places;   // m_order's texts -> their place
};

// Interns in place through an optional pool.
inline void internInto(StringPool *pool, QString &text)
{
    if (pool)
        text = pool->intern(text);
}
inline void internInto(StringPool *pool, QStringList &list)
{
    if (pool)
        list = pool->intern(list);
}
