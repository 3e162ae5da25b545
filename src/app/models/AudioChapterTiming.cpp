/*
 * Turns the JSON timing of a recording into a list of verse entries and finds the entry for a
 * playback position. fromJson() rejects overlapping or unordered entries, and at() relies on that
 * order for its binary search. Gaps between entries are allowed and belong to the entry before
 * them.
 */
#include "models/AudioChapterTiming.h"

#include "platform/AppError.h"
#include "platform/Json.h"

#include <cstdlib>
#include <limits>

namespace {
// An integer member; a missing one, or one of another kind (a real, a text), rejects the timing.
qint64 requiredInteger(const OJson &object, const char *key)
{
    // The JSON library counts unsigned numbers as integers too, so one above the qint64 maximum is
    // rejected here before get() could turn it negative.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()
        || (found->is_number_unsigned() && found->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
        throw AppError(QStringLiteral("Invalid audio chapter timing"));
    return found->get<qint64>();
}
} // namespace

AudioChapterTiming AudioChapterTiming::fromJson(const OJson &json)
{
    if (!json.is_object())
        throw AppError(QStringLiteral("Invalid audio chapter timing"));
    AudioChapterTiming timing;
    timing.m_durationMs = requiredInteger(json, "durationMs");
    const auto verses = json.find("verses");
    if (verses == json.end() || !verses->is_array())
        throw AppError(QStringLiteral("Invalid audio chapter timing"));

    // Starting both at 0 makes the first verse at least 1 and its start at least 0.
    qint64 lastVerse = 0;
    qint64 previousEnd = 0;
    for (const OJson &entry : *verses) {
        if (!entry.is_object())
            throw AppError(QStringLiteral("Invalid audio chapter timing"));
        const qint64 verse = requiredInteger(entry, "verse");
        const qint64 verseEnd = entry.contains("verseEnd") ? requiredInteger(entry, "verseEnd") : verse;
        const qint64 start = requiredInteger(entry, "startMs");
        const qint64 end = requiredInteger(entry, "endMs");
        // An entry for verses 3 to 5 must be followed by verse 6 or later, starting at or after
        // its end. The int limit on verseEnd also covers verse, which is not larger, so the cast
        // below keeps its value.
        if (verse <= lastVerse || verseEnd < verse || verseEnd > std::numeric_limits<int>::max() || start < previousEnd || start >= end || end > timing.m_durationMs)
            throw AppError(QStringLiteral("Invalid audio verse boundaries"));
        timing.m_verses.append({int(verse), start, end});
        lastVerse = verseEnd;
        previousEnd = end;
    }
    if (timing.m_durationMs <= 0 || timing.m_verses.isEmpty())
        throw AppError(QStringLiteral("Empty audio chapter timing"));
    return timing;
}

std::optional<AudioVerseTiming> AudioChapterTiming::at(qint64 positionMs) const
{
    if (m_verses.isEmpty() || positionMs < m_verses.first().startMs || positionMs >= m_verses.last().endMs)
        return std::nullopt;
    qsizetype low = 0;
    qsizetype high = m_verses.size() - 1;
    while (low < high) {
        // Rounds up so that the range shrinks: with low 0 and high 1, rounding down would give 0
        // again and "low = middle" would loop forever.
        const qsizetype middle = (low + high + 1) / 2;
        if (positionMs < m_verses[middle].startMs)
            high = middle - 1;
        else
            low = middle;
    }
    // With entries 0 to 1000 and 1500 to 3000, position 1200 gives the first one.
    return m_verses[low];
}

bool AudioChapterTiming::matchesDuration(qint64 playerDurationMs) const
{
    return std::llabs(playerDurationMs - m_durationMs) <= 1000;
}
