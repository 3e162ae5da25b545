/*
 * Turns chapters of a version text into spoken MP3 files and a table of verse times. speakChapters
 * collects the usable verses of a chapter, has speakAll run espeak-ng on them in several threads,
 * and strings the resulting samples together with silence. The joined samples go through a
 * temporary WAV file to lame, while chapterTiming works out the verse times from the same sample
 * counts. Sound and times agree only as long as both use the same lead, pause and verse order.
 * Failures travel as exceptions from fail to the caller of speakChapters.
 */
#include "AudioChapters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace AudioChapters {
namespace {
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Counts mono samples, not bytes: 300 ms give 6615 samples, which take 13230 bytes. The widening
// comes before the multiplication because an int product would overflow from about 97 seconds on.
qint64 samplesOf(int ms)
{
    return qint64(ms) * sampleRate / 1000;
}

qint64 msOf(qint64 samples)
{
    return samples * 1000 / sampleRate;
}

// Feeds input to the program's standard input and returns what it wrote to standard output. A
// start failure, a crash or a non-zero exit code throws, the last two with the program's error
// output in the message.
QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1").arg(program));
    process.write(input);
    // A tool that reads its input to the end, as espeak-ng does with --stdin, would otherwise keep
    // waiting for more text.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError())));
    return process.readAllStandardOutput();
}

// Each text spoken on its own, several at a time.
std::vector<QByteArray> speakAll(const QStringList &texts, const QString &espeak)
{
    // Sized up front so that the workers write to separate elements without a lock, and result i
    // belongs to text i whatever order they finish in.
    std::vector<QByteArray> samples(size_t(texts.size()));
    std::atomic<qsizetype> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one
    // thread.
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            // The atomic increment hands an index to one worker only. After a failure the workers
            // finish the text they are on and take no further one.
            for (qsizetype i = next++; i < texts.size() && !failed; i = next++) {
                try {
                    const QByteArray wav = runTool(espeak, {QStringLiteral("-v"), QStringLiteral("am"), QStringLiteral("--stdout"),
                                                            QStringLiteral("--stdin")},
                                                   texts.at(i).toUtf8());
                    samples[size_t(i)] = wavSamples(wav);
                } catch (...) {
                    // An exception leaving a thread function would end the process, so it is kept
                    // for the calling thread. Only the first failing worker sees false here, so
                    // failure has a single writer, and it is read after the joins.
                    if (!failed.exchange(true))
                        failure = std::current_exception();
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return samples;
}

// Accepts a plain string or an object with a string "text"; other values give an empty text, which
// speakChapters skips.
QString verseText(const OJson &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object() && value.contains("text") && value["text"].is_string())
        return QString::fromStdString(value["text"].get<std::string>());
    return {};
}
} // namespace

std::pair<int, int> verseNumbers(const QString &key)
{
    // split yields at least one part, even for an empty key, so first() is valid. "3-" and "1-2-3"
    // are refused, and so is "15-14", because its end lies before its start.
    const QStringList parts = key.split(QLatin1Char('-'));
    bool firstOk = false;
    const int first = parts.first().toInt(&firstOk);
    if (!firstOk || first < 1 || parts.size() > 2)
        return {0, 0};
    if (parts.size() == 1)
        return {first, first};
    bool lastOk = false;
    const int last = parts.last().toInt(&lastOk);
    if (!lastOk || last < first)
        return {0, 0};
    return {first, last};
}

OJson chapterTiming(const QList<SpokenVerse> &verses)
{
    OJson entries = OJson::array();
    // Keeps the position in samples and converts it only for output, so the rounding down to
    // milliseconds does not add up over a chapter. With two verses of 22050 samples, the first
    // runs from 300 to 1300 ms, the second from 1800 to 2800 ms, and the duration is 3300 ms,
    // final pause included.
    qint64 at = samplesOf(leadMs);
    for (const SpokenVerse &spoken : verses) {
        OJson entry = {{"verse", spoken.verse}};
        if (spoken.verseEnd != spoken.verse)
            entry["verseEnd"] = spoken.verseEnd;
        entry["startMs"] = msOf(at);
        at += spoken.samples;
        entry["endMs"] = msOf(at);
        at += samplesOf(pauseMs);
        entries.push_back(std::move(entry));
    }
    return {{"durationMs", msOf(at)}, {"verses", std::move(entries)}};
}

QByteArray wavSamples(const QByteArray &wav)
{
    if (!wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        fail(QStringLiteral("espeak-ng gave no WAV data"));
    // espeak-ng writing to a pipe cannot fill in the chunk sizes: the data runs to the end.
    qsizetype at = 12;
    // Steps over the chunks before "data". A 16-byte "fmt " chunk at 12 moves the position by 8 +
    // 16 to 36, so the samples start at 44.
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        // The mask drops a trailing odd byte, so the result holds whole 16-bit samples.
        if (id == "data")
            return wav.mid(at + 8, (wav.size() - at - 8) & ~qsizetype(1));
        // RIFF chunks of odd size are followed by a padding byte that their size does not count.
        at += 8 + qsizetype(size) + (size & 1);
    }
    fail(QStringLiteral("espeak-ng gave a WAV file without data"));
}

QByteArray wavFile(const QByteArray &samples)
{
    QByteArray wav("RIFF");
    auto append32 = [&wav](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    auto append16 = [&wav](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    append32(quint32(36 + samples.size()));
    wav += "WAVEfmt ";
    append32(16);
    append16(1); // PCM
    append16(1); // mono
    append32(sampleRate);
    append32(sampleRate * 2);
    append16(2);
    append16(16);
    wav += "data";
    append32(quint32(samples.size()));
    wav += samples;
    return wav;
}

const QList<Book> &spokenBooks()
{
    // The number becomes the folder of the MP3 file and the code becomes part of the table key, so
    // changing either moves a chapter's output.
    static const QList<Book> books = {
        {"ኦሪት ዘፍጥረት", 1, "GEN", {1, 2, 3}},
        {"መጽሐፈ ሩት", 8, "RUT", {1, 2, 3, 4}},
    };
    return books;
}

OJson speakChapters(const OJson &versionText, const QString &serverFilesDir, const QString &espeak,
                    const QString &lame)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    OJson table = OJson::object();
    for (const Book &book : spokenBooks()) {
        const auto found = versionText.find(book.amharicName);
        if (found == versionText.end() || !found->is_object())
            continue;
        for (int chapter : book.chapters) {
            const auto chapterText = found->find(std::to_string(chapter));
            if (chapterText == found->end() || !chapterText->is_object())
                continue;
            QList<SpokenVerse> verses;
            QStringList texts;
            // The ordered JSON type keeps the order of the text, so the verses are spoken in that
            // order. verses and texts grow together, which lets one index serve both.
            for (const auto &[key, value] : chapterText->items()) {
                const auto [first, last] = verseNumbers(QString::fromStdString(key));
                const QString text = verseText(value);
                if (first == 0 || text.isEmpty())
                    continue;
                verses.append({first, last, 0});
                texts.append(text);
            }
            if (verses.isEmpty())
                continue;
            const std::vector<QByteArray> spoken = speakAll(texts, espeak);
            // Two bytes per sample; zero bytes are silence in signed 16-bit audio.
            const QByteArray pause(samplesOf(pauseMs) * 2, '\0');
            QByteArray samples(samplesOf(leadMs) * 2, '\0');
            for (qsizetype i = 0; i < verses.size(); ++i) {
                // chapterTiming needs these counts, so they must be filled in before it is called
                // below.
                verses[i].samples = spoken[size_t(i)].size() / 2;
                samples += spoken[size_t(i)] + pause;
            }

            const QString wavPath = scratch.filePath(QStringLiteral("chapter.wav"));
            QFile wav(wavPath);
            // The flush gets the samples out to the file, and brings write errors to light, before
            // lame opens it by path.
            if (!wav.open(QIODevice::WriteOnly) || wav.write(wavFile(samples)) < 0 || !wav.flush())
                fail(QStringLiteral("cannot write %1").arg(wavPath));
            wav.close();
            const QString mp3Path = QStringLiteral("%1/bibles/app/audio/17/%2/%3.mp3").arg(serverFilesDir).arg(book.number).arg(chapter);
            QDir().mkpath(QFileInfo(mp3Path).absolutePath());
            // lame writes beside the final name, so a failed encoding throws while an earlier MP3
            // is still in place.
            const QString partPath = mp3Path + QStringLiteral(".part");
            runTool(lame, {QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("-b"), QStringLiteral("32"),
                           QStringLiteral("--cbr"), wavPath, partPath},
                    {});
            // QFile::rename does not overwrite an existing file.
            QFile::remove(mp3Path);
            if (!QFile::rename(partPath, mp3Path))
                fail(QStringLiteral("cannot write %1").arg(mp3Path));

            const OJson timing = chapterTiming(verses);
            table[QStringLiteral("wordproject/%1/%2").arg(QLatin1String(book.code)).arg(chapter).toStdString()] = timing;
            std::printf("data step: spoke %s %d: %lld verses, %lld ms, %lld bytes\n", book.code, chapter,
                        static_cast<long long>(verses.size()), static_cast<long long>(timing["durationMs"].get<qint64>()),
                        static_cast<long long>(QFileInfo(mp3Path).size()));
        }
    }
    return table;
}
} // namespace AudioChapters
