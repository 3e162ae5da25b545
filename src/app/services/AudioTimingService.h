#pragma once
// The verse timings of recorded chapters, from the built-in table "assets/audio_verse_timings.json":
// one object whose keys are "<source>/<book code>/<chapter>" (wordproject/GEN/1) and whose values are
// chapter timings (AudioChapterTiming::fromJson).
//
// The table is read and decoded once per service, on a background worker, by the first load; every
// later load shares that one result, also when it failed (a missing or broken table leaves every
// chapter without timing for the service's life). Each load parses only its own chapter's entry.

#include "models/AudioChapterTiming.h"
#include "services/AudioSources.h"

#include <QFuture>
#include <QString>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class AudioTimingService
{
public:
    static QString assetName() { return QStringLiteral("assets/audio_verse_timings.json"); }

    // The chapter's timing; nothing for a book that cannot be placed, a chapter the table lacks, a
    // rejected entry or a table that cannot be read. Never fails.
    QCoro::Task<std::optional<AudioChapterTiming>> load(AudioVersion version, QString bookName, QString language,
                                                        int chapter);

private:
    // Null when the table could not be read or decoded.
    using Table = std::shared_ptr<const OJson>;
    std::optional<QFuture<Table>> m_table;
};
