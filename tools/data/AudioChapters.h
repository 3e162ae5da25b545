#pragma once
// Spoken chapters for the local server's outside audio service: each chapter of the Amharic text is
// spoken verse by verse (espeak-ng, voice "am") with short pauses between the verses, encoded as one
// constant-bit-rate MP3 (lame) at "bibles/app/audio/17/<book number>/<chapter>.mp3", and timed from
// the sample counts into the verse-timing table's entry "wordproject/<book code>/<chapter>".

#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace AudioChapters {
using OJson = nlohmann::ordered_json;

constexpr int sampleRate = 22050; // espeak-ng's output: 16-bit mono
constexpr int leadMs = 300;       // silence before the first verse
constexpr int pauseMs = 500;      // after every verse

struct SpokenVerse
{
    int verse = 0;
    int verseEnd = 0; // the last verse of a merged entry ("14-15"), else verse
    qint64 samples = 0;
};

// The verse numbers of a version-text key: "3" -> 3..3, "14-15" -> 14..15; {0, 0} when not a number.
std::pair<int, int> verseNumbers(const QString &key);
// The table entry of a chapter laid out as lead, then each verse followed by a pause:
// {"durationMs", "verses": [{"verse", "verseEnd"?, "startMs", "endMs"}]}.
OJson chapterTiming(const QList<SpokenVerse> &verses);
// The samples of a WAV file as espeak-ng writes it (its data chunk, to the end of the file).
QByteArray wavSamples(const QByteArray &wav);
// A 16-bit mono WAV file of the samples.
QByteArray wavFile(const QByteArray &samples);

struct Book
{
    const char *amharicName; // as the version text names it
    int number;              // canonical index + 1
    const char *code;
    QList<int> chapters;
};
// Genesis 1-3 and Ruth 1-4.
const QList<Book> &spokenBooks();

// Speaks and encodes every chapter of spokenBooks that the text has; writes the MP3 files under
// serverFilesDir and returns the timing table. Throws std::runtime_error on a failing tool.
OJson speakChapters(const OJson &versionText, const QString &serverFilesDir, const QString &espeak,
                    const QString &lame);
} // namespace AudioChapters
