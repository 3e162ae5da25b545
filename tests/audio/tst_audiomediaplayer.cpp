// The audio player state with the real player (Qt Multimedia on gstreamer, headless, no sound
// device) and the chapters the data step spoke: streamed and from a file, its length against the
// verse timing, a seek into a verse, the end of a chapter moving on to the next, and failures that
// must end with a clear text.

#include "AudioTestFixture.h"
#include "platform/MediaPlayerBackend.h"
#include "providers/AudioPlayerProvider.h"
#include "services/AudioDownloadService.h"
#include "utils/PageController.h"

using namespace audiotest;
using testsupport::waitFor;
using namespace std::chrono_literals;

namespace {
constexpr int slow = 20000; // ms: the first use of gstreamer builds its plugin registry

// Gives an empty table when the file cannot be read; initTestCase() takes that as a reason to
// skip.
QByteArray builtTimingTable()
{
    QFile file(testsupport::buildDataDir() + QLatin1Char('/') + AudioTimingService::assetName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The same provider as in the fake player's tests, but made without a backend of the test's own,
// so that real decoding, buffering and timing take part. Nothing here happens at a known moment,
// which is why the checks wait with generous limits and avoid exact positions.
class TestAudioMediaPlayer : public QObject
{
    Q_OBJECT

    QByteArray m_genesis1;
    // Read once for the whole run and put on each test's new server by init().
    QByteArray m_genesis2;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainProvider> m_reading;
    std::unique_ptr<AudioPlayerProvider> m_audio;
    // The reader turns its page through this. Without one the end of a chapter would not move on.
    PageController m_pages;

    testsupport::LocalServer &server() { return m_fixture->server(); }
    QString outsideUrl(int chapter) { return server().url(Fixture::outsidePath(1, chapter)).toString(); }

    // Plays until the player knows the length.
    void playUntilTheLengthIsKnown(int chapter, AudioVersion version = AudioVersion::wordproject)
    {
        waitFor(m_audio->openAndPlay(genesis, amharic, chapter, version), 30s);
        // Checked before the long waits, so that a failed load reports its error text at once and
        // not a bare timeout.
        QVERIFY2(m_audio->currentSource(), qPrintable(m_audio->errorText().value_or(QString())));
        // The length and the timing arrive on their own after openAndPlay() has returned, hence
        // the two separate waits.
        QTRY_VERIFY_WITH_TIMEOUT(m_audio->isPlaying() && m_audio->duration(), slow);
        QTRY_VERIFY_WITH_TIMEOUT(m_audio->timing().has_value(), slow);
    }

private slots:
    void initTestCase()
    {
        m_genesis1 = spokenChapter(1, 1);
        m_genesis2 = spokenChapter(1, 2);
        // Skipping in initTestCase() skips the whole class, so a machine without the speech tools
        // reports no failures.
        if (m_genesis1.isEmpty() || m_genesis2.isEmpty() || builtTimingTable().isEmpty())
            QSKIP("the data step made no audio chapters (espeak-ng and lame are installed by scripts/setup)");
    }

    void init()
    {
        // The table made together with the recordings, since its verse times must fit their real
        // lengths.
        m_fixture = std::make_unique<Fixture>(builtTimingTable());
        QVERIFY2(m_fixture->isReady(), qPrintable(server().errorText()));
        m_fixture->putOutside(1, 1, m_genesis1);
        m_fixture->putOutside(1, 2, m_genesis2);
        m_reading = m_fixture->loadedProvider();
        m_reading->setPageController(&m_pages);
        // The player may take its time to start; the address checks keep the short limit.
        setAudioNoDataLimitForTests(std::chrono::milliseconds(slow));
        // Must stand between the two calls: the player is built under the long limit, while loads
        // started later look up their addresses under the short one.
        m_audio = std::make_unique<AudioPlayerProvider>(m_reading.get());
        setAudioNoDataLimitForTests(1500ms);
    }

    void cleanup()
    {
        // The player state goes before the reader it follows, and the reader before the fixture.
        m_audio.reset();
        // May be null if init() stopped at its check of the server. The page controller is a
        // member and outlives the reader, so it is taken away first.
        if (m_reading)
            m_reading->setPageController(nullptr);
        m_reading.reset();
        m_fixture.reset();
    }

    // A start that plays nothing does not reach for the sound server: Qt Multimedia's player is made
    // with the first recording.
    void theSoundBackEndIsMadeWithTheFirstRecording()
    {
        MediaPlayerBackend backend;
        QVERIFY(!backend.findChild<QMediaPlayer *>());
        QCOMPARE(backend.processingState(), AudioBackend::ProcessingState::Idle);
        QCOMPARE(backend.position(), 0);
        QCOMPARE(backend.duration(), std::nullopt);
        QVERIFY(!backend.isPlaying());
        // Controls used before a recording is set must neither create the player nor hang; the
        // wait on the seek would show the latter.
        backend.pause();
        waitFor(backend.seek(1000));
        QVERIFY(!backend.findChild<QMediaPlayer *>());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("genesis-1.mp3"));
        testsupport::writeFile(path, m_genesis1);
        // Set on this object directly, because init() has already put the limit for new players
        // back to the short one.
        backend.setNoDataLimit(std::chrono::milliseconds(slow));
        waitFor(backend.setFileSource(path), 30s);
        QVERIFY(backend.findChild<QMediaPlayer *>());
        QCOMPARE(backend.processingState(), AudioBackend::ProcessingState::Ready);
    }

    void playsAndFollowsTheVerses_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("stream") << false;
        QTest::newRow("downloaded file") << true;
    }
    void playsAndFollowsTheVerses()
    {
        QFETCH(bool, fromFile);
        // The place where a download would have put the chapter. Writing the file there is enough
        // for the provider to choose it over the stream.
        const QString file = AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("GEN"), 1);
        if (fromFile)
            testsupport::writeFile(file, m_genesis1);
        playUntilTheLengthIsKnown(1);
        QCOMPARE(*m_audio->currentSource(), fromFile ? file : outsideUrl(1));
        // Compares two yes-or-no answers: no requests for the file, at least one for the stream.
        QCOMPARE(server().requests().isEmpty(), fromFile);

        const AudioChapterTiming timing = *m_audio->timing();
        const qint64 duration = *m_audio->duration();
        // Verses are followed only if the decoded length fits the table, so a mismatch here would
        // explain a missing verse below. The text shows both lengths.
        QVERIFY2(timing.matchesDuration(duration),
                 qPrintable(QStringLiteral("player %1 ms, timing %2 ms").arg(duration).arg(timing.durationMs())));
        const AudioVerseTiming second = timing.verses().at(1);
        QCOMPARE(second.verse, 2);
        // Lands 300 ms inside the verse, so that a seek that is slightly off still hits it.
        waitFor(m_audio->seek(second.startMs + 300));
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->activeVerse().value_or(0), 2, slow);
        QVERIFY(!m_audio->errorText());
    }

    void theEndMovesOnToTheNextChapter()
    {
        playUntilTheLengthIsKnown(1);
        // Leaves 800 ms to be played, so that the end is reached by real playback and not by the
        // seek itself.
        waitFor(m_audio->seek(*m_audio->duration() - 800));
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->currentChapter().value_or(0), 2, slow);
        QCOMPARE(m_reading->chapterKeys().value(m_reading->currentIndex()), genesis + " 2");
        QTRY_VERIFY_WITH_TIMEOUT(m_audio->currentSource() == outsideUrl(2) && m_audio->isPlaying(), slow);
        // A playing state alone does not prove progress; a position past zero shows that the next
        // chapter is really running.
        QTRY_VERIFY_WITH_TIMEOUT(m_audio->player()->position() > 0, slow);
    }

    void failuresEndWithAClearText_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("error");
        // init() stores chapters 1 and 2, so chapter 3 is missing on the server without a fault.
        QTest::newRow("404") << "wordproject" << 3 << QByteArray() << "Audio is unavailable for this chapter.";
        // The connection closes before the first byte of the body. The fault holds for ten
        // requests, so that repeated tries by the player meet it too.
        QTest::newRow("cut connection") << "wordproject" << 1
                                        << QByteArray(R"({"path": "/bibles/app/audio/17/1/1.mp3", "count": 10, "closeAfterBytes": 0})")
                                        << "Unable to play audio. Check your connection and try again.";
        // Two held requests cover the release folder and the patch folder, and 6 s is well past
        // the 1.5 s limit on the address check.
        QTest::newRow("stalled HEAD") << "youversion" << 1
                                      << QByteArray("{\"path\": \"/veltrane/bible-data/releases/download/*\", \"method\": \"HEAD\", \"count\": 2, \"delayMs\": 6000}")
                                      << "Unable to play audio. Check your connection and try again.";
    }
    void failuresEndWithAClearText()
    {
        QFETCH(QString, source);
        QFETCH(int, chapter);
        QFETCH(QByteArray, fault);
        QFETCH(QString, error);
        // The recording does exist on the release host, so the stalled row fails because of the
        // delay and not for want of a file.
        m_fixture->putRelease("audio-v1", "GEN_001.mp3", m_genesis1);
        if (!fault.isEmpty())
            QVERIFY(server().inject(*Json::parse(fault)));
        waitFor(m_audio->openAndPlay(genesis, amharic, chapter, *audioVersionFromName(source)), 30s);
        QCOMPARE(m_audio->errorText().value_or(QString()), error);
        // A failure must leave nothing half loaded: no spinner, no source and no playback.
        QVERIFY(!m_audio->isLoading());
        QVERIFY(!m_audio->currentSource());
        QVERIFY(!m_audio->isPlaying());
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAudioMediaPlayer)
#include "tst_audiomediaplayer.moc"
