#pragma once
// The verse timing of one recorded chapter: where each verse (or verse range, kept as its first verse)
// starts and ends in the recording, and the length of the recording the timings were measured on.

#include <QList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

using OJson = nlohmann::ordered_json;

struct AudioVerseTiming
{
    int verse = 0;       // the first verse of the entry
    qint64 startMs = 0;  // from the start of the recording
    qint64 endMs = 0;

    bool operator==(const AudioVerseTiming &) const = default;
};

class AudioChapterTiming
{
public:
    // {"durationMs": int, "verses": [{"verse": int, "verseEnd"?: int, "startMs": int, "endMs": int}]}.
    // Throws AppError "Invalid audio verse boundaries" when the entries do not follow one another in
    // verse and time order within the duration, "Empty audio chapter timing" without entries or
    // duration, and "Invalid audio chapter timing" for a value of the wrong kind.
    static AudioChapterTiming fromJson(const OJson &json);

    qint64 durationMs() const { return m_durationMs; }
    const QList<AudioVerseTiming> &verses() const { return m_verses; }

    // The entry playing at the position (the last one started, also in the pause after it); nothing
    // before the first start and from the last end on.
    std::optional<AudioVerseTiming> at(qint64 positionMs) const;
    // Whether the player's duration is within 1000 ms of the timed one: only then do the timings fit
    // the recording played.
    bool matchesDuration(qint64 playerDurationMs) const;

private:
    qint64 m_durationMs = 0;
    QList<AudioVerseTiming> m_verses;
};
