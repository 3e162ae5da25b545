#include "models/Verse.h"

#include "models/ChapterKey.h"

#include <atomic>

namespace {
std::atomic<Verse::SearchNormalizer> installedNormalizer{nullptr};

const QString &cachedForm(QString &slot, bool &computed, const Verse &verse, bool foldLetters)
{
    if (!computed) {
        slot = verse.computeNormalized(foldLetters);
        computed = true;
    }
    return slot;
}
} // namespace

Verse::Verse(QString book, int chapter, int verse, QString text, std::optional<int> verseEnd,
             std::optional<QString> title)
    : m_book(std::move(book))
    , m_chapter(chapter)
    , m_verse(verse)
    , m_verseEnd(verseEnd)
    , m_text(std::move(text))
    , m_title(std::move(title))
{
}

QString Verse::chapterKey() const
{
    return ChapterKey::make(m_book, m_chapter);
}

const QString &Verse::normalizedSearchText() const
{
    return cachedForm(m_normalized, m_hasNormalized, *this, false);
}

const QString &Verse::fuzzyNormalizedSearchText() const
{
    return cachedForm(m_fuzzyNormalized, m_hasFuzzyNormalized, *this, true);
}

QString Verse::computeNormalized(bool foldLetters) const
{
    if (const SearchNormalizer normalizer = installedNormalizer.load())
        return normalizer(m_text, foldLetters);
    return m_text.toLower();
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
