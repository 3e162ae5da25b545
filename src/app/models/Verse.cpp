/*
 * Holds the parts of a verse record that need more than a field read: construction, the lazily
 * filled search forms, the hook that computes them, and the hash. A search form is asked for
 * through cachedForm, which calls computeNormalized at most once per record and form.
 */
#include "models/Verse.h"

#include "models/ChapterKey.h"

#include <QMutex>

namespace {
std::atomic<Verse::SearchNormalizer> installedNormalizer{nullptr};

// Readers on several threads may share one record: the first to find the form missing computes it
// under the lock, the others wait for it, and once the flag is set nobody takes the lock again.
const QString &cachedForm(QString &slot, std::atomic<bool> &computed, const Verse &verse, bool foldLetters)
{
    if (!computed.load(std::memory_order_acquire)) {
        // One lock serves all records and both forms, and the hook runs while it is held. The hook
        // must not ask for a form that is still missing: the mutex is not recursive and would
        // deadlock.
        static QMutex fillLock;
        const QMutexLocker lock(&fillLock);
        if (!computed.load(std::memory_order_relaxed)) {
            slot = verse.computeNormalized(foldLetters);
            computed.store(true, std::memory_order_release);
        }
    }
    return slot;
}
} // namespace

// Even an empty verse gets a record, because the accessors dereference d without a check.
Verse::Verse() : d(new Data) {}

Verse::Verse(QString book, int chapter, int verse, QString text, std::optional<int> verseEnd,
             std::optional<QString> title)
    : d(new Data)
{
    d->book = std::move(book);
    d->chapter = chapter;
    d->verse = verse;
    d->verseEnd = verseEnd;
    d->text = std::move(text);
    d->title = std::move(title);
}

QString Verse::chapterKey() const
{
    return ChapterKey::make(d->book, d->chapter);
}

const QString &Verse::normalizedSearchText() const
{
    return cachedForm(d->normalized, d->hasNormalized, *this, false);
}

const QString &Verse::fuzzyNormalizedSearchText() const
{
    return cachedForm(d->fuzzyNormalized, d->hasFuzzyNormalized, *this, true);
}

QString Verse::computeNormalized(bool foldLetters) const
{
    if (const SearchNormalizer normalizer = installedNormalizer.load())
        return normalizer(d->text, foldLetters);
    return d->text.toLower();
}

void Verse::setSearchNormalizer(SearchNormalizer normalizer)
{
    // Forms already cached are not recomputed, so the hook has to be installed before the first
    // search form is read.
    installedNormalizer.store(normalizer);
}

Verse::SearchNormalizer Verse::searchNormalizer()
{
    return installedNormalizer.load();
}

size_t qHash(const Verse &verse, size_t seed) noexcept
{
    return qHash(verse.book(), seed) ^ qHash(verse.chapter(), seed) ^ qHash(verse.verse(), seed)
        ^ qHash(verse.verseEnd().value_or(0), seed);
}
