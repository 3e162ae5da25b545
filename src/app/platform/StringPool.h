#pragma once
// Equal texts made one: a record store read whole holds the same verse key in every map (its colour,
// date, tags, note, metadata and the marked list) and the same few tags and folders in thousands of
// records. Handing each reader the pool's copy keeps one allocation per distinct text instead of one
// per occurrence. Safe to use from several threads at once; the pool only lives for the read: what it
// handed out stays shared after it is gone.

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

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

private:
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
