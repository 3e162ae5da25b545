// The audio player state with a fake player against the local server: where a chapter is played from
// (a downloaded file, the stream, the fallback), the texts of its failures, stale loads, the verse
// being spoken, the controls, how it follows the reader and moves it on at a chapter's end; and the
// player bar's state built from it.

#include "AudioTestFixture.h"
#include "FakeAudioBackend.h"
#include "providers/AudioPlayerProvider.h"
#include "services/AudioDownloadService.h"
#include "utils/PageController.h"
#include "widgets/AudioPlayerPopupState.h"
#include "widgets/reader/ChapterModel.h"

#include <QSignalSpy>

using namespace audiotest;
using namespace std::chrono_literals;
using testsupport::FakeAudioBackend;
using testsupport::waitFor;

namespace {
// Written out in full here, so that a change to the wording users see has to be made on purpose in
// both places.
const QString unavailable = QStringLiteral("Audio is unavailable for this chapter.");
const QString unable = QStringLiteral("Unable to play audio. Check your connection and try again.");
} // namespace

// The fake player replaces the sound side: it notes the sources it is given, and the tests move
// its position, end a chapter or fail it by hand. Loads, address checks and the timing table still
// run for real and finish later, so those results are waited for, while the effects of a position
// are checked at once.
class TestAudioPlayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainProvider> m_reading;
    // Owned by m_audio after init(). It points to nothing valid once cleanup() has reset that one.
    FakeAudioBackend *m_player = nullptr;
    // Declared after the reader it follows, so that it is destroyed before it.
    std::unique_ptr<AudioPlayerProvider> m_audio;

    testsupport::LocalServer &server() { return m_fixture->server(); }
    QUrl serverUrl(const QString &path) { return server().url(path); }
    QString outsideUrl(int bookNumber, int chapter) { return serverUrl(Fixture::outsidePath(bookNumber, chapter)).toString(); }
    QString releaseUrl(const QString &folder, const QString &file) { return serverUrl(Fixture::releasePath(folder, file)).toString(); }

    // Returns when the load has ended, whether it plays or failed. The verse timing may still be
    // on its way then, so tests that need a verse wait for timing() as well.
    void open(const QString &book, int chapter, AudioVersion version = AudioVersion::wordproject)
    {
        waitFor(m_audio->openAndPlay(book, amharic, chapter, version));
    }
    // The reading position's chapter key in the selected version.
    QString currentKey() const { return m_reading->chapterKeys().value(m_reading->currentIndex()); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<Fixture>();
        QVERIFY2(m_fixture->isReady(), qPrintable(server().errorText()));
        m_reading = m_fixture->loadedProvider();
        // The tests count moves from here, so a different start would make their later checks
        // misleading.
        QCOMPARE(currentKey(), genesis + " 1");
        auto backend = std::make_unique<FakeAudioBackend>();
        // The plain pointer is kept before ownership moves to the provider in the next step.
        m_player = backend.get();
        m_audio = std::make_unique<AudioPlayerProvider>(m_reading.get(), std::move(backend));
    }

    void cleanup()
    {
        // The provider uses the reader, and both use what the fixture set up, so they go in the
        // reverse order of init().
        m_audio.reset();
        m_reading.reset();
        m_fixture.reset();
    }

    void startsIdle()
    {
        QCOMPARE(m_audio->version(), AudioVersion::wordproject);
        QVERIFY(!m_audio->isLoading() && !m_audio->isExpanded() && !m_audio->currentSource() && !m_audio->errorText());
        QCOMPARE(m_audio->mainProvider(), m_reading.get());
        // Views name the source by the version.
        QCOMPARE(AudioPlayerProvider::audioSourceFor("AMH", "am"), QStringLiteral("wordproject"));
        // The lower-case id and the other language show that the lookup does not depend on one
        // spelling or on Amharic.
        QCOMPARE(AudioPlayerProvider::audioSourceFor("nasv", "en"), QStringLiteral("youversion"));
        // An empty source means that the version has no recordings; hasAudio() below answers no
        // for it.
        QCOMPARE(AudioPlayerProvider::audioSourceFor("KJV", "en"), QString());
        // 50 is the last chapter of Genesis, and chapters start at 1, so 0 is out of range.
        QVERIFY(AudioPlayerProvider::hasAudio("wordproject", genesis, amharic, 50));
        QVERIFY(!AudioPlayerProvider::hasAudio("wordproject", genesis, amharic, 0));
        QVERIFY(!AudioPlayerProvider::hasAudio("", genesis, amharic, 1));
    }

    // A missing recording is told by a 404 of its own, not by those digits inside an address's port.
    void failureTexts_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 404") << "HTTP Status Error: 404" << unavailable;
        QTest::newRow("404 first") << "404 Not Found" << unavailable;
        // The port 40412 begins with the telling digits, so a plain search for them would call
        // this stalled load a missing recording.
        QTest::newRow("stalled, port with 404")
            << "fewer than 16384 bytes in 1500 ms: http://127.0.0.1:40412/veltrane/audio-v1/GEN_001.mp3" << unable;
        // Here the digits end the port and a slash follows. Looking at what comes after them is
        // not enough; the digit before them must rule the match out too.
        QTest::newRow("refused, port ending in 404") << "connection failed (ConnectionRefusedError): http://127.0.0.1:34404/a.mp3"
                                                     << unable;
        QTest::newRow("other") << "The recording cannot be played" << unable;
        // Even a failure without a reason must give the user a text.
        QTest::newRow("none") << "" << unable;
    }
    void failureTexts()
    {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QCOMPARE(AudioPlayerProvider::friendlyAudioError(failure), shown);
    }

    void aDownloadedChapterPlaysWithoutARequest()
    {
        // A file at the service's path counts as downloaded; no download has to run for that.
        const QString path = AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("GEN"), 1);
        testsupport::writeFile(path, chapterBytes(1));
        open(genesis, 1);
        QCOMPARE(m_player->sources, QStringList{"file:" + path});
        QCOMPARE(m_audio->currentSource().value_or(QString()), path);
        QVERIFY(m_audio->isExpanded() && m_player->isPlaying() && !m_audio->isLoading());
        QCOMPARE(server().requests().size(), 0);
    }

    void aRefusedFileFallsBackToTheStream()
    {
        const QString path = AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("GEN"), 1);
        testsupport::writeFile(path, chapterBytes(1));
        // The reason returned is the refusal, and an empty text accepts the source. This one turns
        // down files and lets the stream through.
        m_player->refuse = [](const QString &source) { return source.startsWith("file:") ? QStringLiteral("not a recording") : QString(); };
        open(genesis, 1);
        // Both tries in order: the downloaded file first, then the address it would have come
        // from.
        QCOMPARE(m_player->sources, (QStringList{"file:" + path, "url:" + outsideUrl(1, 1)}));
        // Must name what is really playing and not the file that was refused.
        QCOMPARE(m_audio->currentSource().value_or(QString()), outsideUrl(1, 1));
        QVERIFY(m_player->isPlaying());
    }

    // Release-host recordings: a HEAD (not following redirects) finds where to stream from.
    void releaseRecordings_data()
    {
        QTest::addColumn<QByteArray>("faults"); // "{primary}" and "{fallback}" stand for the two paths
        QTest::addColumn<bool>("primaryThere");
        QTest::addColumn<bool>("fallbackThere");
        QTest::addColumn<QString>("loaded");   // the address that was loaded: primary, fallback, or "" for none
        QTest::addColumn<QString>("streamed"); // what the player streams: the same, or a redirect's target path
        QTest::addColumn<QString>("error");
        // How many address checks the server should see: 1 when the first answer settles it, 2
        // when the patch folder is asked as well.
        QTest::addColumn<int>("heads");
        QTest::newRow("primary") << QByteArray("[]") << true << true << "primary" << "primary" << "" << 1;
        QTest::newRow("primary missing: fallback") << QByteArray("[]") << false << true << "fallback" << "fallback" << "" << 2;
        QTest::newRow("both missing") << QByteArray("[]") << false << false << "" << "" << unavailable << 2;
        // The player is handed the target directly, while the provider goes on naming the release
        // address as its source. Nothing has to exist at the target, because the fake player does
        // not fetch it.
        QTest::newRow("redirect followed")
            << QByteArray(R"([{"path": "{primary}", "method": "HEAD", "redirect": "/cdn/GEN_001.mp3"}])") << true << true
            << "primary" << "/cdn/GEN_001.mp3" << "" << 1;
        // A target that may not be used is treated like a missing recording: the patch folder is
        // asked next.
        QTest::newRow("redirect to a file refused")
            << QByteArray("[{\"path\": \"{primary}\", \"method\": \"HEAD\", \"redirect\": \"file:///etc/passwd\"}]") << true << true
            << "fallback" << "fallback" << "" << 2;
        // With nothing in the patch folder either, the user is told that the recording is
        // unavailable, not that the connection failed.
        QTest::newRow("redirect to a remote http host refused")
            << QByteArray("[{\"path\": \"{primary}\", \"method\": \"HEAD\", \"redirect\": \"http://192.0.2.1/GEN_001.mp3\"}]") << true
            << false << "" << "" << unavailable << 2;
        // A status of 500 does not prove that the recording is missing, so the address is kept,
        // the patch folder is left alone and the player may try for itself.
        QTest::newRow("server error keeps the address")
            << QByteArray(R"([{"path": "{primary}", "method": "HEAD", "status": 500}])") << true << true << "primary" << "primary" << "" << 1;
        // Held far past the 1.5 s limit, so that no answer can come before it even on a busy machine.
        QTest::newRow("stalled HEADs give up")
            << QByteArray(R"([{"path": "{primary}", "method": "HEAD", "delayMs": 120000},
                              {"path": "{fallback}", "method": "HEAD", "delayMs": 120000}])")
            << true << true << "" << "" << unable << 2;
    }
    void releaseRecordings()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, primaryThere);
        QFETCH(bool, fallbackThere);
        QFETCH(QString, loaded);
        QFETCH(QString, streamed);
        QFETCH(QString, error);
        QFETCH(int, heads);
        const QString primary = Fixture::releasePath("audio-v1", "GEN_001.mp3");
        const QString fallback = Fixture::releasePath("audio-v1-patch", "GEN_001.mp3");
        if (primaryThere)
            m_fixture->putRelease("audio-v1", "GEN_001.mp3", chapterBytes(1));
        if (fallbackThere)
            m_fixture->putRelease("audio-v1-patch", "GEN_001.mp3", chapterBytes(1));
        // The rows are built before the paths are known to them, so the marks are filled in here.
        faults.replace("{primary}", primary.toUtf8()).replace("{fallback}", fallback.toUtf8());
        const std::optional<OJson> faultList = Json::parse(faults);
        QVERIFY(faultList && faultList->is_array());
        for (const OJson &fault : *faultList)
            QVERIFY(server().inject(fault));

        testsupport::LogCapture log;
        open(genesis, 1, AudioVersion::youversion);
        // Turns a row's word into the address expected: one of the two known places, a path on the
        // local server, or no address for an empty word.
        auto urlOf = [&](const QString &which) {
            return which == "primary" ? serverUrl(primary).toString()
                : which == "fallback" ? serverUrl(fallback).toString()
                : which.isEmpty()     ? QString()
                                      : serverUrl(which).toString();
        };
        // Stays empty for the rows that must fail, and so also decides below whether the player
        // may have been given a source and be playing.
        const QString expected = urlOf(loaded);
        QCOMPARE(m_audio->currentSource().value_or(QString()), expected);
        QCOMPARE(m_player->sources, expected.isEmpty() ? QStringList() : QStringList{"url:" + urlOf(streamed)});
        QCOMPARE(m_audio->errorText().value_or(QString()), error);
        QVERIFY(!m_audio->isLoading());
        QCOMPARE(m_player->isPlaying(), !expected.isEmpty());
        // The log line appears in the failing rows and in no others. It names the release address
        // even when the patch folder was the last one tried.
        QCOMPARE(log.contains("Audio load failed for " + serverUrl(primary).toString()), !error.isEmpty());

        const QList<testsupport::RecordedRequest> requests = server().requests();
        // The fake player sends no requests, so what the server saw are the provider's own address
        // checks.
        QCOMPARE(requests.size(), heads);
        for (const testsupport::RecordedRequest &request : requests) {
            QCOMPARE(request.method, QByteArray("HEAD"));
            QCOMPARE(request.header("Accept"), QByteArray("audio/mpeg, application/octet-stream"));
        }
    }

    // The outside service has no fallback and no HEAD: a failure shows at once.
    void outsideRecordingsFailAtOnce_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << "HTTP Status Error: 404" << unavailable;
        QTest::newRow("no connection") << "Could not establish connection to server." << unable;
    }
    void outsideRecordingsFailAtOnce()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, error);
        // Turns down whatever source it is given, with the row's text as the reason.
        m_player->refuse = [refusal](const QString &) { return refusal; };
        testsupport::LogCapture log;
        open(genesis, 1);
        QCOMPARE(m_player->sources, QStringList{"url:" + outsideUrl(1, 1)});
        QCOMPARE(m_audio->errorText().value_or(QString()), error);
        QVERIFY(!m_audio->isLoading() && !m_audio->currentSource());
        // The chapter is remembered although nothing loaded, so the bar can still say which one
        // failed.
        QCOMPARE(m_audio->currentChapter().value_or(0), 1);
        // The log keeps the player's own words, while the user sees the friendlier text checked
        // above.
        QVERIFY(log.contains("Audio load failed for " + outsideUrl(1, 1) + ": " + refusal));
        // No address check is made for this source; the stream address goes to the player as it
        // is.
        QCOMPARE(server().requests().size(), 0);
    }

    void aChapterWithoutAddressSaysSo_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::newRow("unplaceable book") << "መጽሐፈ ጦቢት" << 1;
        QTest::newRow("chapter 0") << genesis << 0;
    }
    // When no address can be formed the player is not touched. The bar still opens, with the book
    // and chapter set, because that is where the text is shown.
    void aChapterWithoutAddressSaysSo()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        open(book, chapter);
        QCOMPARE(m_audio->errorText().value_or(QString()), QStringLiteral("No audio available for this book"));
        QCOMPARE(m_audio->currentBook().value_or(QString()), book);
        QCOMPARE(m_audio->currentChapter().value_or(0), chapter);
        QVERIFY(!m_audio->isLoading() && m_audio->isExpanded() && m_player->sources.isEmpty());
    }

    // Only the last of two quick chapter changes sets the source, the texts and the verse, although
    // the first one's HEAD answers last.
    void theLastOfTwoQuickChangesWins()
    {
        m_fixture->putRelease("audio-v1", "GEN_001.mp3", chapterBytes(1));
        m_fixture->putRelease("audio-v1", "GEN_002.mp3", chapterBytes(2));
        // Holds the first chapter's answer for 800 ms, long enough for the second one to overtake
        // it.
        QVERIFY(server().inject({{"path", Json::toStd(Fixture::releasePath("audio-v1", "GEN_001.mp3"))}, {"delayMs", 800}}));
        // Both loads are started before either is waited for, so the second replaces the first
        // while that one is still asking for its address.
        auto first = m_audio->openAndPlay(genesis, amharic, 1, AudioVersion::youversion);
        auto second = m_audio->openAndPlay(genesis, amharic, 2, AudioVersion::youversion);
        waitFor(std::move(second));
        // The outdated load is waited for too. Its late answer has then arrived before the checks,
        // which would otherwise pass too early.
        waitFor(std::move(first));
        // Proves that the first load really got as far as its request and was not simply dropped
        // at the start.
        QCOMPARE(server().requestCount("HEAD", Fixture::releasePath("audio-v1", "GEN_001.mp3")), 1);
        const QString second2 = releaseUrl("audio-v1", "GEN_002.mp3");
        // One source in the list: the outdated load gave up before it reached the player.
        QCOMPARE(m_player->sources, QStringList{"url:" + second2});
        QCOMPARE(m_audio->currentSource().value_or(QString()), second2);
        QCOMPARE(m_audio->currentChapter().value_or(0), 2);
        QVERIFY(!m_audio->isLoading() && !m_audio->errorText());
        // At 12 s chapter 2's timing speaks verse 1; chapter 1's would speak verse 2.
        QTRY_VERIFY(m_audio->timing().has_value());
        m_player->setPosition(12000);
        QCOMPARE(m_audio->activeVerse().value_or(0), 1);
    }

    void theActiveVerseFollowsThePosition()
    {
        open(genesis, 1);
        QTRY_VERIFY(m_audio->timing().has_value());
        // Created once the timing is there, so that it counts what the positions cause and nothing
        // from the load.
        QSignalSpy changes(m_audio.get(), &AudioPlayerProvider::changed);
        m_player->setPosition(25000);
        QCOMPARE(m_audio->activeVerse().value_or(0), 2);
        m_player->setPosition(26000);
        QCOMPARE(changes.size(), 1); // the same verse notifies once
        m_player->setPosition(59500); // after the last end
        // Past the end of the last verse no verse is spoken, which value_or() turns into 0.
        QCOMPARE(m_audio->activeVerse().value_or(0), 0);
        waitFor(m_audio->seek(45000)); // at once, without waiting for the next position
        QCOMPARE(m_audio->activeVerse().value_or(0), 3);
        // The end clears the verse even though the last known position was still inside verse 3.
        m_player->complete();
        QCOMPARE(m_audio->activeVerse().value_or(0), 0);
    }

    // The chapter list of the playing chapter outlines the spoken verse's row and no other; a paused
    // player keeps it while the bar is open; the list of another chapter outlines nothing.
    void theChapterListFollowsTheSpokenVerse()
    {
        open(genesis, 1);
        QTRY_VERIFY(m_audio->timing().has_value());
        ChapterModel shown;
        ChapterModel other;
        // Two lists that share the reader, the version and the player and differ in their chapter
        // alone, so the chapter is what decides about the outline.
        for (ChapterModel *model : {&shown, &other}) {
            model->setMainProvider(m_reading.get());
            model->setVersionId(m_reading->selectedVersion());
            model->setAudioPlayer(m_audio.get());
        }
        shown.setChapterKey(genesis + " 1");
        other.setChapterKey(genesis + " 2");
        m_player->setPosition(12000);
        QCOMPARE(shown.audioVerse(), 1);
        // Starts after the first verse has been outlined, so that it sees just the move from verse
        // 1 to verse 2.
        QSignalSpy rows(&shown, &QAbstractItemModel::dataChanged);
        m_player->setPosition(25000);
        QCOMPARE(shown.audioVerse(), 2);
        QList<int> changed;
        // The first argument of the signal is the top-left index, which is enough for the row.
        for (const QList<QVariant> &signal : rows)
            changed << signal.at(0).toModelIndex().row();
        // Two small updates and not one for the whole list, so the view redraws nothing else. Rows
        // count from 0, so verse 1 is row 0 and verse 2 is row 1.
        QCOMPARE(changed, QList<int>({0, 1})); // the row left and the row reached
        QVERIFY(testsupport::value(shown.index(1), "isAudioActive").toBool());
        m_player->pause();
        QCOMPARE(shown.audioVerse(), 2);
        // Still the two signals from before: pausing touches no row.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(other.audioVerse(), 0);
        // The bar closed on a paused chapter: nothing is heard, nothing is outlined.
        m_audio->collapse();
        // Pausing alone kept the outline and so does closing the bar alone, as the next test
        // shows; it takes both together to remove it.
        QCOMPARE(shown.audioVerse(), 0);
        QVERIFY(!testsupport::value(shown.index(1), "isAudioActive").toBool());
    }

    // The bar closed while the chapter plays on: the outline keeps following it.
    void aClosedBarStillOutlinesWhatIsHeard()
    {
        open(genesis, 1);
        QTRY_VERIFY(m_audio->timing().has_value());
        ChapterModel shown;
        shown.setMainProvider(m_reading.get());
        shown.setVersionId(m_reading->selectedVersion());
        shown.setAudioPlayer(m_audio.get());
        shown.setChapterKey(genesis + " 1");
        // Differs from the end of the test above in that the player was not paused first. The
        // later position must still reach the list.
        m_audio->collapse();
        m_player->setPosition(25000);
        QCOMPARE(shown.audioVerse(), 2);
    }

    void noVerseWithoutAFittingTiming_data()
    {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<qint64>("duration"); // -1: unknown
        QTest::addColumn<int>("verse");
        // The recording's length may differ from the timing's by 1000 ms and still fit; the next
        // row is one millisecond further off and gets no verse.
        QTest::newRow("length 1000 ms off") << 2 << qint64(61500) << 1;
        QTest::newRow("length 1001 ms off") << 3 << qint64(60000) << 0;
        // Without a length the timing cannot be checked against the recording, so it is not used.
        QTest::newRow("length unknown") << 1 << qint64(-1) << 0;
    }
    void noVerseWithoutAFittingTiming()
    {
        QFETCH(int, chapter);
        QFETCH(qint64, duration);
        QFETCH(int, verse);
        // Set before the load, because the fake player reports this length when a source is
        // loaded.
        m_player->durationOnLoad = duration < 0 ? std::nullopt : std::optional<qint64>(duration);
        open(genesis, chapter);
        // The timing is there in all three rows. What the length decides is whether a verse is
        // taken from it.
        QTRY_VERIFY(m_audio->timing().has_value());
        m_player->setPosition(10000);
        QCOMPARE(m_audio->activeVerse().value_or(0), verse);
    }

    void openingTheLoadedPausedChapterOnlyOpensTheBar()
    {
        open(genesis, 1);
        m_player->pause();
        m_audio->collapse();
        QVERIFY(!m_audio->isExpanded());
        // The chapter is already loaded, so the call neither loads it again nor starts it: one
        // play and one source in total, both from the first call. A user who paused and closed the
        // bar does not get sound by reopening it.
        open(genesis, 1);
        QVERIFY(m_audio->isExpanded());
        QCOMPARE(m_player->playCount, 1);
        QCOMPARE(m_player->sources.size(), 1);
        QVERIFY(!m_player->isPlaying());
    }

    void toggleControlsTheChapter()
    {
        open(genesis, 1);
        // For the loaded chapter this switches between pause and play and keeps the source, which
        // the count of one below confirms.
        waitFor(m_audio->toggle(genesis, amharic, 1, AudioVersion::wordproject));
        QVERIFY(!m_player->isPlaying());
        waitFor(m_audio->toggle(genesis, amharic, 1, AudioVersion::wordproject));
        QVERIFY(m_player->isPlaying());
        QCOMPARE(m_player->sources.size(), 1);
        waitFor(m_audio->toggle(genesis, amharic, 2, AudioVersion::wordproject)); // another chapter loads and plays
        QCOMPARE(m_player->sources.last(), "url:" + outsideUrl(1, 2));
        QCOMPARE(m_audio->currentChapter().value_or(0), 2);
        QVERIFY(m_player->isPlaying());
    }

    void closingTheBarKeepsPlaying()
    {
        open(genesis, 1);
        // Closing hides the bar and nothing else; it is not a way to pause.
        m_audio->collapse();
        QVERIFY(!m_audio->isExpanded());
        QVERIFY(m_player->isPlaying());
        QCOMPARE(m_player->pauseCount, 0);
    }

    void positionsPassOncePerSecond()
    {
        open(genesis, 1);
        QList<qint64> passed;
        connect(m_audio.get(), &AudioPlayerProvider::lowFrequencyPositionChanged, this,
                [&] { passed.append(m_audio->lowFrequencyPosition()); });
        // A position is passed on when its whole second differs from the last one passed. 100 is
        // the first; 500 and 999 are still in second 0; 1000 opens second 1, which 1999 shares;
        // 2400 is in second 2. The step back to 300 counts as well, so a seek backwards shows.
        // What is passed is the position itself, not the rounded second.
        for (qint64 position : {100, 500, 999, 1000, 1999, 2400, 300})
            m_player->setPosition(position);
        QCOMPARE(passed, (QList<qint64>{100, 1000, 2400, 300}));
    }

    void playbackErrors_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing loaded") << false << "Internal data stream error." << unable;
        QTest::newRow("nothing loaded, 404") << false << "HTTP Status Error: 404" << unavailable;
        // With a source loaded, a message from the player sets no error text and is not logged as
        // a failed playback.
        QTest::newRow("ignored while loaded") << true << "Internal data stream error." << "";
    }
    void playbackErrors()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        QFETCH(QString, error);
        if (loaded)
            open(genesis, 1);
        testsupport::LogCapture log;
        m_player->failPlayback(message);
        QCOMPARE(m_audio->errorText().value_or(QString()), error);
        // The log line and the text shown to the user come together or not at all.
        QCOMPARE(log.contains("Audio playback failed: " + message), !error.isEmpty());
        QVERIFY(!m_audio->isLoading());
        // An error must not outlive the next successful load.
        if (!loaded) { // playing again clears it
            open(genesis, 1);
            QVERIFY(!m_audio->errorText());
        }
    }

    // ---- following the reader ----

    void aSelectionChangeLeavesThePlayerAlone()
    {
        open(genesis, 1);
        // Selecting a verse makes the reader notify its listeners without moving it. The player
        // listens to the reader, so it has to notice that the chapter is still the same.
        m_reading->toggleVerse(false, m_reading->versesByChapter().value(genesis + " 1").at(1));
        // Gives work the notification may have put off a chance to run, since the checks below
        // expect that nothing happened.
        QCoreApplication::processEvents();
        QCOMPARE(m_player->sources.size(), 1);
        QCOMPARE(m_player->playCount, 1);
    }

    void movesBeforeThePlayerOpenedDoNothing()
    {
        // Following starts with the first openAndPlay(). Until then, turning pages must not load
        // sound nobody asked for.
        QVERIFY(goToChapter(*m_reading, genesis + " 2"));
        QVERIFY(goToChapter(*m_reading, genesis + " 3"));
        QCoreApplication::processEvents();
        QVERIFY(m_player->sources.isEmpty());
        QVERIFY(!m_audio->currentChapter());
    }

    void anotherAmharicVersionAtTheSameChapterKeepsPlaying()
    {
        // Both Amharic versions are served by the same recordings, so the switch changes the text
        // on screen and leaves the chapter playing without a break.
        Fixture::installVersion("amn.json");
        open(genesis, 1);
        waitFor(m_reading->setSelectedVersion("AMN"));
        QCOMPARE(currentKey(), genesis + " 1");
        QCoreApplication::processEvents();
        QCOMPARE(m_player->sources.size(), 1);
        QVERIFY(m_player->isPlaying());
    }

    void switchingToTheReleaseVersionReloadsFromIt()
    {
        // This version belongs to the other source, so the same chapter has to be loaded again
        // from its own address.
        Fixture::installVersion("nasv.json");
        m_fixture->putRelease("audio-v1", "GEN_001.mp3", chapterBytes(1));
        open(genesis, 1);
        waitFor(m_reading->setSelectedVersion("NASV"));
        // The reload is started by the reader's notification and not by a call the test could wait
        // for.
        QTRY_COMPARE(m_player->sources.size(), 2);
        QCOMPARE(m_player->sources.last(), "url:" + releaseUrl("audio-v1", "GEN_001.mp3"));
        QCOMPARE(m_audio->version(), AudioVersion::youversion);
        QTRY_VERIFY(m_player->isPlaying());
        // One play for each of the two loads: the chapter was playing before the switch and goes
        // on afterwards.
        QCOMPARE(m_player->playCount, 2);
    }

    void aVersionWithoutAudioStopsAndClosesTheBar()
    {
        readingstate::Fixture::installKjv();
        open(genesis, 1);
        QTRY_VERIFY(m_audio->timing().has_value());
        // Puts a verse in place first, so that the check for no verse at the end shows it being
        // cleared.
        m_player->setPosition(25000);
        QCOMPARE(m_audio->activeVerse().value_or(0), 2);
        waitFor(m_reading->setSelectedVersion("KJV"));
        // Checked without waiting: the player has already stopped when the version switch is done.
        QVERIFY(!m_player->isPlaying());
        QVERIFY(!m_audio->isExpanded() && !m_audio->isLoading());
        // The whole state is emptied, book and chapter included, unlike after a failed load, which
        // keeps them for the bar.
        QVERIFY(!m_audio->currentSource() && !m_audio->currentBook() && !m_audio->currentChapter());
        QVERIFY(!m_audio->timing() && !m_audio->activeVerse());
        // Stopping loads nothing; the one source is from the start of the test.
        QCOMPARE(m_player->sources.size(), 1);
    }

    void theNextChapterPlaysOnlyWhenPlaying_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("paused") << false;
        QTest::newRow("playing") << true;
    }
    void theNextChapterPlaysOnlyWhenPlaying()
    {
        QFETCH(bool, playing);
        open(genesis, 1);
        if (!playing)
            m_player->pause();
        QVERIFY(goToChapter(*m_reading, genesis + " 2"));
        // The new chapter is loaded in both rows, so a paused player is ready to play the page the
        // reader shows.
        QTRY_COMPARE(m_audio->currentSource().value_or(QString()), outsideUrl(1, 2));
        QCOMPARE(m_audio->currentChapter().value_or(0), 2);
        QCOMPARE(m_player->isPlaying(), playing);
        // Playing before the move gives a second play for the new chapter; a paused player stays
        // at its one play from the start.
        QCOMPARE(m_player->playCount, playing ? 2 : 1);
    }

    void theEndOfAChapterMovesTheReaderOn()
    {
        // The end of a chapter moves the reader by turning its page, so a page controller has to
        // be set for this.
        PageController pages;
        m_reading->setPageController(&pages);
        open(genesis, 1);
        m_player->complete();
        // The player does not load the next chapter by itself at the end. The reader moves first
        // and the player follows it, which takes a few turns of the event loop.
        QTRY_COMPARE(m_audio->currentSource().value_or(QString()), outsideUrl(1, 2));
        QCOMPARE(currentKey(), genesis + " 2");
        QTRY_VERIFY(m_player->isPlaying());
        // The chapter reached this way is entered in the reading history like one the user opened.
        QVERIFY(m_reading->history().recent("AMH").contains(genesis + " 2"));
        // The controller lives on this test's stack and the reader outlives it, so the link is cut
        // before the function returns.
        m_reading->setPageController(nullptr);
    }

    void theEndOfTheLastChapterStops()
    {
        PageController pages;
        m_reading->setPageController(&pages);
        const QString last = m_reading->chapterKeys().last();
        QVERIFY(goToChapter(*m_reading, last));
        // Book and chapter come from the verse at the reading position, so the test does not
        // depend on which book the text ends with.
        const Verse verse = *m_reading->currentVerse();
        open(verse.book(), verse.chapter());
        testsupport::LogCapture log;
        m_player->complete();
        // Lets a move that should not happen come to light before the position is checked.
        QCoreApplication::processEvents();
        QCOMPARE(currentKey(), last);
        // The end of the text is logged and is no error for the user. The player stays stopped
        // with its one source.
        QVERIFY(log.contains("No next chapter found"));
        QVERIFY(!m_player->isPlaying());
        QCOMPARE(m_player->sources.size(), 1);
        m_reading->setPageController(nullptr);
    }

    void withoutAPageControllerTheEndChangesNothing()
    {
        open(genesis, 1);
        // No page controller was set here, so the end of the chapter has nothing to move the
        // reader with and no second load follows.
        m_player->complete();
        QCoreApplication::processEvents();
        QCOMPARE(currentKey(), genesis + " 1");
        QCOMPARE(m_player->sources.size(), 1);
    }

    void disposedHolderDropsLateResults()
    {
        // Makes the fake player keep a load open until release(), which fixes the order: load,
        // dispose, then the late answer.
        m_player->holdSources = true;
        auto load = m_audio->openAndPlay(genesis, amharic, 1, AudioVersion::wordproject);
        m_audio->dispose();
        m_player->release();
        // A load that was given up must still come to its end; left hanging, it would fail this
        // wait.
        waitFor(std::move(load));
        QVERIFY(!m_audio->currentSource());
        // The late answer neither becomes the source nor starts playing.
        QCOMPARE(m_player->playCount, 0);
    }

    // ---- the player bar ----

    void barTimes_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("9 s") << qint64(9000) << "0:09";
        QTest::newRow("65 s") << qint64(65000) << "1:05";
        // Started seconds are cut off, not rounded up: 59999 ms is still 0:59.
        QTest::newRow("just under a minute") << qint64(59999) << "0:59";
        // 3723000 ms is 3600 s, 120 s and 3 s. The hour is left out, which leaves 2:03.
        QTest::newRow("1 h 2 min 3 s: minutes within the hour") << qint64(3723000) << "2:03";
        // Times below zero are shown as the start.
        QTest::newRow("negative") << qint64(-4000) << "0:00";
    }
    void barTimes()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(AudioPlayerPopupState::formatTime(ms), text);
    }

    void barShowsTheChapterAndItsTimes()
    {
        AudioDownloadService downloads;
        AudioPlayerPopupState bar(m_reading.get(), m_audio.get(), &downloads);
        QVERIFY(!bar.isShown()); // not expanded

        // Keeps the load open so that the bar can be looked at in its busy state, which would
        // otherwise be over before the first check.
        m_player->holdSources = true;
        m_player->durationOnLoad = 3723000;
        auto load = m_audio->openAndPlay(genesis, amharic, 1, AudioVersion::wordproject);
        QVERIFY(bar.isShown());
        QCOMPARE(bar.title(), genesis + " 1");
        QVERIFY(bar.isPlayBusy());
        QCOMPARE(bar.timeText(), QStringLiteral("--:--"));
        QVERIFY(!bar.isSliderEnabled());
        // With no length known the slider still gets a range above zero, so its value of 0 has a
        // proper place in it.
        QCOMPARE(bar.sliderMaximum(), 1.0);
        QCOMPARE(bar.sliderValue(), 0.0);

        // From here on the load can finish, and the same bar must change from busy to playing.
        m_player->release();
        waitFor(std::move(load));
        QVERIFY(bar.isPlayEnabled() && bar.isPlaying() && !bar.isPlayBusy());
        QVERIFY(bar.hasDownloadControl() && !bar.isDownloading() && !bar.isDownloaded());
        QCOMPARE(bar.downloadTooltip(), QStringLiteral("Download this book for offline"));
        QSignalSpy positions(&bar, &AudioPlayerPopupState::positionChanged);
        m_player->setPosition(65000);
        QCOMPARE(positions.size(), 1);
        // The total reads 2:03 because the text leaves out hours, while the slider below works
        // with the full 3723000 ms.
        QCOMPARE(bar.timeText(), QStringLiteral("1:05 / 2:03"));
        QVERIFY(bar.isSliderEnabled());
        QCOMPARE(bar.sliderMaximum(), 3723000.0);
        QCOMPARE(bar.sliderValue(), 65000.0);

        // The slider gives fractions and the player takes whole milliseconds: 12345.6 is rounded
        // to 12346, not cut to 12345.
        bar.seekTo(12345.6);
        QCOMPARE(m_player->position(), 12346);
        bar.togglePlay();
        // The button starts an action that the bar does not hand back to be waited for, so the
        // result is polled.
        QTRY_VERIFY(!m_player->isPlaying());
        bar.close();
        QVERIFY(!m_audio->isExpanded() && !bar.isShown());
    }

    void barTitleCarriesTheSpokenVerse()
    {
        // The download service may be left out; the bar then works without its download control.
        AudioPlayerPopupState bar(m_reading.get(), m_audio.get(), nullptr);
        open(genesis, 1);
        QTRY_VERIFY(m_audio->timing().has_value());
        m_player->setPosition(25000);
        // The spoken verse follows the chapter after a colon, and is there just while a verse is
        // known.
        QCOMPARE(bar.title(), genesis + " 1:2");
        QVERIFY(!bar.hasDownloadControl()); // no download service given
    }

    void barWithoutAudioForTheChapter_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        // No error text is expected: the bar is disabled because the reader's version has no
        // recordings, not because a load failed.
        QTest::newRow("version without audio") << "KJV" << "Genesis" << "Genesis 1" << "";
        QTest::newRow("book that cannot be placed") << "AMH" << "መጽሐፈ ጦቢት" << "መጽሐፈ ጦቢት 1" << "No audio available for this book";
    }
    void barWithoutAudioForTheChapter()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, book);
        QFETCH(QString, title);
        QFETCH(QString, error);
        // Needed before the version can be selected, and harmless to the row that stays with the
        // Amharic text.
        readingstate::Fixture::installKjv();
        if (versionId != m_reading->selectedVersion())
            waitFor(m_reading->setSelectedVersion(versionId));
        AudioDownloadService downloads;
        AudioPlayerPopupState bar(m_reading.get(), m_audio.get(), &downloads);
        // Without a length no timing fits, so the title stays at book and chapter and can be
        // compared exactly.
        m_player->durationOnLoad.reset(); // no verse in the title
        open(book, 1);
        QVERIFY(bar.isShown());
        QCOMPARE(bar.title(), title);
        // Play and download are offered for a chapter with a recording in the reader's version,
        // and each row lacks one for a different reason.
        QVERIFY(!bar.isPlayEnabled());
        QVERIFY(!bar.hasDownloadControl());
        QCOMPARE(bar.errorText(), error);
    }

    void barErrorLineGoesOnceASourceLoads()
    {
        AudioPlayerPopupState bar(m_reading.get(), m_audio.get(), nullptr);
        m_player->refuse = [](const QString &) { return QStringLiteral("HTTP Status Error: 404"); };
        open(genesis, 1);
        QCOMPARE(bar.errorText(), unavailable);
        // An empty function removes the refusal, so the next load can succeed.
        m_player->refuse = {};
        m_player->holdSources = true;
        auto load = m_audio->openAndPlay(genesis, amharic, 2, AudioVersion::wordproject);
        // Looked at while the load is still held: the old text goes when a new load begins, not
        // when it succeeds.
        QCOMPARE(bar.errorText(), QString()); // a new load clears it
        m_player->release();
        waitFor(std::move(load));
        QCOMPARE(bar.errorText(), QString());
    }

    void barDownloadControlDeletesACompleteBookAtOnce()
    {
        // Written before the service exists, so that it has to find the complete book on disk and
        // cannot know it from a download.
        for (int chapter = 1; chapter <= 4; ++chapter)
            testsupport::writeFile(AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("RUT"), chapter),
                                   chapterBytes(chapter));
        AudioDownloadService downloads;
        AudioPlayerPopupState bar(m_reading.get(), m_audio.get(), &downloads);
        // Opening a chapter is what makes the bar ask about its book. The answer comes later,
        // hence the wait below.
        open(ruth, 1);
        QCOMPARE(m_player->sources.size(), 1);
        QTRY_VERIFY(bar.isDownloaded()); // found on disk once
        QCOMPARE(bar.downloadTooltip(), QStringLiteral("Downloaded \u2014 tap to remove"));
        // One press on a complete book deletes it, with no question in between. The state and the
        // files are checked straight away because both change during the press.
        bar.pressDownload();
        QVERIFY(!bar.isDownloaded());
        for (int chapter = 1; chapter <= 4; ++chapter)
            QVERIFY(!QFile::exists(AudioDownloadService::chapterPath(AudioVersion::wordproject, QStringLiteral("RUT"), chapter)));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAudioPlayer)
#include "tst_audioplayer.moc"
