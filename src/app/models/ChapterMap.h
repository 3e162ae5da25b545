#pragma once
// A chapter map: chapter key -> that chapter's verses ordered by verse number. The keys keep the
// order in which the chapters were first met, which the sorted chapter keys are built from.

#include "models/Verse.h"

#include <QHash>
#include <QList>
#include <QStringList>

struct ChapterMap
{
    QStringList keys; // order of first appearance
    QHash<QString, QList<Verse>> chapters;

    bool contains(const QString &key) const { return chapters.contains(key); }
    QList<Verse> value(const QString &key) const { return chapters.value(key); }
    bool isEmpty() const { return keys.isEmpty(); }
    // Stores the verses under the key; a new key goes to the end of the key order.
    void insert(const QString &key, QList<Verse> verses)
    {
        auto it = chapters.find(key);
        if (it == chapters.end()) {
            keys.append(key);
            chapters.insert(key, std::move(verses));
        } else {
            *it = std::move(verses);
        }
    }
};
