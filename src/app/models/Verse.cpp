#include "models/Verse.h"

#include "models/ChapterKey.h"

#include <atomic>

namespace {
std::atomic<Verse::SearchNormalizer> installedNormalizer{nullptr};
} // namespace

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

QString Verse::computeNormalized(bool foldLetters) const
{
    if (const SearchNormalizer normalizer = installedNormalizer.load())
        return normalizer(d->text, foldLetters);
    return d->text.toLower();
}

void Verse::setSearchNormalizer(SearchNormalizer normalizer)
{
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
