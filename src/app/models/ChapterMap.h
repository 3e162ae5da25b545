#pragma once
// A chapter map: chapter key -> that chapter's verses ordered by verse number. The keys keep the
// order in which the chapters were first met, which the sorted chapter keys are built from.

#include "models/Verse.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>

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
    // Adds verses of one chapter after those it has, keeping the chapter ordered by verse number
    // (verses of one number in the order added); a new key goes to the end of the key order.
    void appendRun(const QString &key, QList<Verse> run)
    {
        const auto byVerse = [](const Verse &a, const Verse &b) { return a.verse() < b.verse(); };
        if (!std::is_sorted(run.cbegin(), run.cend(), byVerse))
            std::stable_sort(run.begin(), run.end(), byVerse);
        auto it = chapters.find(key);
        if (it == chapters.end()) {
            keys.append(key);
            chapters.insert(key, std::move(run));
            return;
        }
        const bool inOrder = it->isEmpty() || run.isEmpty() || it->last().verse() <= run.first().verse();
        it->append(std::move(run));
        if (!inOrder)
            std::stable_sort(it->begin(), it->end(), byVerse);
    }
};
