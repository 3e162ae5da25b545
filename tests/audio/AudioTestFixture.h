#pragma once
// The audio tests' world: the reading-state fixture (fresh folders and store, the small Amharic text:
// Genesis 1-3, Exodus 1-3, ...) with a version manifest of AMH (built in), AMN (a second Amharic
// version with the same book names), NASV (recordings on the release host) and KJV (no audio), a
// verse-timing table, and a local server that stands in for the release-asset host and the outside
// audio service.

#include "../readingstate/ReadingStateFixture.h"
#include "LocalServer.h"
#include "services/AudioSources.h"
#include "services/AudioTimingService.h"

namespace audiotest {

inline const QString genesis = QStringLiteral("ኦሪት ዘፍጥረት");
inline const QString ruth = QStringLiteral("መጽሐፈ ሩት");
inline const QString amharic = QStringLiteral("am");

// A recording made by the data step ("17/<book number>/<chapter>.mp3" of the outside service).
inline QByteArray spokenChapter(int bookNumber, int chapter)
{
    const QString path = qEnvironmentVariable("VELTRANE_SERVER_FILES")
        + QStringLiteral("/bibles/app/audio/17/%1/%2.mp3").arg(bookNumber).arg(chapter);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that pass for a chapter file: MPEG audio frames (MPEG 2 layer III, 32 kbit/s, 22050 Hz: 104
// bytes each) longer than 1000 bytes, different per chapter.
inline QByteArray chapterBytes(int chapter, int size = 4096)
{
    QByteArray frame = QByteArray("\xff\xf3\x40\xc4", 4) + QByteArray(100, char('a' + chapter % 26));
    return frame.repeated(size / frame.size() + 1).left(size);
}

class Fixture
{
public:
    // timingTable: the verse-timing table to build in (the small fixture, unless given).
    explicit Fixture(const QByteArray &timingTable = testsupport::readFile(testsupport::testDataPath("audio/audio_verse_timings.json")))
        : m_server(m_files.path())
    {
        m_reading.assets().write(VersionService::manifestAssetName(),
                                 testsupport::readFile(testsupport::testDataPath("audio/version_manifest.json")));
        m_reading.assets().write(AudioTimingService::assetName(), timingTable);
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_server.url(QStringLiteral("/veltrane/bible-data")).toString().toUtf8());
        qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", m_server.baseUrl().toString().toUtf8());
        setAudioNoDataLimitForTests(std::chrono::milliseconds(1500));
    }
    ~Fixture() { setAudioNoDataLimitForTests({}); }

    testsupport::LocalServer &server() { return m_server; }
    bool isReady() const { return m_server.isReady(); }

    // The text of a downloadable version (the small Amharic text unless given), put where a download
    // would leave it.
    static void installVersion(const QString &fileName,
                               const QByteArray &text = testsupport::readFile(testsupport::testDataPath("readingstate/amh-mini.json")))
    {
        testsupport::writeFile(QDir(Folders::appSupport()).filePath(fileName), text);
    }

    // "/veltrane/bible-data/releases/download/<folder>/<file>"
    static QString releasePath(const QString &folder, const QString &file)
    {
        return QStringLiteral("/veltrane/bible-data/releases/download/") + folder + QLatin1Char('/') + file;
    }
    static QString outsidePath(int bookNumber, int chapter)
    {
        return QStringLiteral("/bibles/app/audio/17/%1/%2.mp3").arg(bookNumber).arg(chapter);
    }
    void putRelease(const QString &folder, const QString &file, const QByteArray &bytes)
    {
        m_server.putFile(releasePath(folder, file).mid(1), bytes);
    }
    void putOutside(int bookNumber, int chapter, const QByteArray &bytes)
    {
        m_server.putFile(outsidePath(bookNumber, chapter).mid(1), bytes);
    }

    // A reading state whose initial load has finished, at Genesis 1 of AMH.
    std::unique_ptr<MainProvider> loadedProvider() { return readingstate::loadedProvider(); }

private:
    readingstate::Fixture m_reading; // folders, store, assets and text caches
    QTemporaryDir m_files;
    testsupport::LocalServer m_server;
};

// Goes to the chapter of the selected version, as the reader does.
inline bool goToChapter(MainProvider &provider, const QString &chapterKey)
{
    const qsizetype index = provider.chapterKeys().indexOf(chapterKey);
    if (index < 0)
        return false;
    provider.setCurrentIndex(int(index));
    return true;
}

} // namespace audiotest
