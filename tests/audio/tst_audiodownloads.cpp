// Audio chapter downloads against the local server: a whole book with its progress, then played from
// disk; a missing chapter, cancel, short, cut and stalled replies, refused addresses; the fallback;
// deleting; and the once-per-run look on disk.

#include "AudioTestFixture.h"
#include "FakeAudioBackend.h"
#include "providers/AudioPlayerProvider.h"
#include "services/AudioDownloadService.h"

#include <QFileInfo>
#include <QThreadPool>

using namespace audiotest;
using testsupport::waitFor;

namespace {
// Counts the books from zero, as the service's progress, cancel and delete calls take them.
constexpr int ruthIndex = 7;
// The same book counted from one, as the outside server's paths take it. Mixing the two up would
// ask for a neighbouring book.
constexpr int ruthNumber = 8;

// The path comes from the service itself, so the tests look exactly where downloads are stored and
// don't repeat the naming rule.
QString ruthChapter(int chapter, AudioVersion version = AudioVersion::wordproject)
{
    return AudioDownloadService::chapterPath(version, QStringLiteral("RUT"), chapter);
}

// Which of Ruth's four chapter files are on disk, as "1100".
QString ruthOnDisk(AudioVersion version = AudioVersion::wordproject)
{
    // One digit for each chapter in order. QFileInfo gives size 0 for a file that does not exist,
    // so a missing file and an empty one both read as '0'. A test that must tell them apart also
    // asks QFile::exists().
    QString present;
    for (int chapter = 1; chapter <= 4; ++chapter)
        present += QFileInfo(ruthChapter(chapter, version)).size() > 0 ? '1' : '0';
    return present;
}

// Looks for the temporary files of unfinished downloads directly in the version's folder. A folder
// that does not exist lists nothing and so counts as having none.
bool anyPartialFile()
{
    const QDir folder(AudioDownloadService::versionDir(AudioVersion::wordproject));
    return !folder.entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty();
}
} // namespace

// Runs the real download service against a local server that init() fills with Ruth's four
// chapters. Ruth is short enough to check chapter by chapter. A test changes what the server holds
// or how it answers, downloads the book, then compares three things: the files on disk, the
// requests the server saw and what the service says about the book.
class TestAudioDownloads : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_fixture;
    // Declared after the fixture, so that member destruction too would end the service before the
    // server it asks.
    std::unique_ptr<AudioDownloadService> m_downloads;

    testsupport::LocalServer &server() { return m_fixture->server(); }
    void putRuth(int chapter, const QByteArray &bytes) { m_fixture->putOutside(ruthNumber, chapter, bytes); }
    // Counts from the last server().reset(). A test that downloads twice resets in between, so
    // that the second run's requests stand alone.
    int gets(int chapter) { return server().requestCount("GET", Fixture::outsidePath(ruthNumber, chapter)); }
    void downloadRuth(AudioVersion version = AudioVersion::wordproject)
    {
        // Returns when the whole download has ended, well or badly, so the checks that follow need
        // no waiting of their own.
        waitFor(m_downloads->downloadBook(version, ruth, amharic));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<Fixture>();
        QVERIFY2(m_fixture->isReady(), qPrintable(server().errorText()));
        // The bytes are made from the chapter's number, which the later comparisons rely on to
        // tell one chapter from another.
        for (int chapter = 1; chapter <= 4; ++chapter)
            putRuth(chapter, chapterBytes(chapter));
        m_downloads = std::make_unique<AudioDownloadService>();
    }

    void cleanup()
    {
        // The service goes first, while the server it may still be talking to exists.
        m_downloads.reset();
        m_fixture.reset();
    }

    void aWholeBookWithItsProgressThenPlayedFromDisk()
    {
        // What progress() answered at the moment of each notification; nullopt stands for no
        // running download.
        QList<std::optional<BookDownloadProgress>> seen;
        // Connected before the download starts, because its first notification already comes with
        // no chapter completed.
        connect(m_downloads.get(), &AudioDownloadService::changed, this,
                [&] { seen.append(m_downloads->progress(AudioVersion::wordproject, ruthIndex)); });
        downloadRuth();
        // A book of four gives six notifications: the counts 0 to 4, then one more when the
        // running download is cleared. The full count is therefore seen before the progress
        // disappears.
        const QList<std::optional<BookDownloadProgress>> expected = {
            BookDownloadProgress{4, 0, false}, BookDownloadProgress{4, 1, false}, BookDownloadProgress{4, 2, false},
            BookDownloadProgress{4, 3, false}, BookDownloadProgress{4, 4, false}, std::nullopt};
        QCOMPARE(seen, expected);
        QCOMPARE(ruthOnDisk(), QStringLiteral("1111"));
        QCOMPARE(testsupport::readFile(ruthChapter(3)), chapterBytes(3));
        // Known from the download itself: ensureChecked() was not called here.
        QVERIFY(m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        QVERIFY(!m_downloads->isDownloading(AudioVersion::wordproject, ruthIndex));
        QVERIFY(!anyPartialFile());
        QCOMPARE(AudioDownloadService::localFileIfPresent(AudioVersion::wordproject, ruth, amharic, 2), ruthChapter(2));

        // Played from disk: no request to the server.
        QVERIFY(server().reset());
        auto reading = m_fixture->loadedProvider();
        auto backend = std::make_unique<testsupport::FakeAudioBackend>();
        // Taken before the backend moves into the provider, which owns it from then on. The
        // pointer is good for as long as the provider below lives.
        testsupport::FakeAudioBackend *player = backend.get();
        AudioPlayerProvider audio(reading.get(), std::move(backend));
        waitFor(audio.openAndPlay(ruth, amharic, 1, AudioVersion::wordproject));
        // The fake player notes a file as "file:" and its path, a stream as "url:" and its
        // address.
        QCOMPARE(player->sources, QStringList{"file:" + ruthChapter(1)});
        QCOMPARE(server().requests().size(), 0);
    }

    // Chapters are fetched in order and the first failure ends the book: 1 and 2 stay, 3 is asked
    // for once without another try, and 4 is not asked for.
    void aMissingChapterKeepsTheOthersAndStopsQuietly()
    {
        QFile::remove(server().filesDir() + Fixture::outsidePath(ruthNumber, 3));
        testsupport::LogCapture log;
        downloadRuth();
        QCOMPARE(ruthOnDisk(), QStringLiteral("1100"));
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        QVERIFY(!m_downloads->isDownloading(AudioVersion::wordproject, ruthIndex));
        QCOMPARE(gets(3), 1);
        QCOMPARE(gets(4), 0);
        // A chapter the server does not have is an ordinary end of the download, so it leaves
        // nothing in the log.
        QVERIFY(log.lines().isEmpty());

        // The next download fetches only what is missing.
        putRuth(3, chapterBytes(3));
        QVERIFY(server().reset());
        downloadRuth();
        QCOMPARE(ruthOnDisk(), QStringLiteral("1111"));
        // Chapters already on disk are skipped without even a request.
        QCOMPARE(gets(1) + gets(2), 0);
        QVERIFY(m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
    }

    // Cancelling while chapter 2 is fetched: it is still written, chapter 3 is not asked for.
    void cancelStopsBeforeTheNextChapter()
    {
        // Holds the reply to chapter 2 for a second, which leaves time for the cancel to arrive
        // while that request is still open.
        QVERIFY(server().inject({{"path", Json::toStd(Fixture::outsidePath(ruthNumber, 2))}, {"delayMs", 1000}}));
        connect(m_downloads.get(), &AudioDownloadService::changed, this, [this] {
            const auto progress = m_downloads->progress(AudioVersion::wordproject, ruthIndex);
            // One chapter completed means chapter 2 is next. The check of the cancelled flag keeps
            // a notification that follows the cancel, with the count still at 1, from scheduling
            // another one.
            if (progress && progress->completed == 1 && !progress->cancelled)
                // Once chapter 2's request is on its way.
                QTimer::singleShot(0, m_downloads.get(), [this] { m_downloads->cancel(AudioVersion::wordproject, ruthIndex); });
        });
        downloadRuth();
        // The chapter under way when the cancel came is kept; the flag is looked at between
        // chapters.
        QCOMPARE(ruthOnDisk(), QStringLiteral("1100"));
        QCOMPARE(gets(3), 0);
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        QVERIFY(!m_downloads->isDownloading(AudioVersion::wordproject, ruthIndex));
    }

    // A reply that cannot be a whole recording leaves no chapter file behind and stops the book.
    void badRepliesLeaveNoChapterFile_data()
    {
        // The server's fault as JSON without its path, which the test fills in; empty for a normal
        // reply.
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QByteArray>("body"); // replaces chapter 2 when not empty
        QTest::newRow("1000 bytes") << QByteArray() << chapterBytes(2, 1000);
        // The spaces bring the page past 4000 bytes, so that this row does not merely repeat the
        // short one above.
        QTest::newRow("an error page") << QByteArray()
                                       << "<!DOCTYPE html><html><body>Not here</body></html>" + QByteArray(4000, ' ');
        QTest::newRow("noise") << QByteArray() << [] {
            QByteArray noise(4096, '\0');
            // A fixed seed gives the same noise in each run. The 32-bit sum wraps around, and the
            // top byte is taken because the low bits of such a generator repeat quickly. The first
            // step gives 7 * 1103515245 + 12345 = 3429651764 after wrapping, whose top byte is
            // 204.
            quint32 seed = 7;
            for (char &c : noise)
                c = char((seed = seed * 1103515245u + 12345u) >> 24);
            return noise;
        }();
        // Not the real content but a mark: the test makes an oversized file when it sees this
        // word.
        QTest::newRow("larger than a chapter can be") << QByteArray() << QByteArray("sparse");
        // Ten bytes a second. Something keeps arriving, so waiting for silence would not be enough
        // to give up.
        QTest::newRow("a trickle of single bytes") << QByteArray(R"({"trickleIntervalMs": 100})") << QByteArray();
        // Here the connection closes after 2000 bytes; in the next row it stays open and sends
        // nothing more. The first ends by itself, the second needs a time limit.
        QTest::newRow("cut body") << QByteArray(R"({"closeAfterBytes": 2000})") << QByteArray();
        QTest::newRow("stalled body") << QByteArray(R"({"stallAfterBytes": 2000})") << QByteArray();
        QTest::newRow("no reply") << QByteArray(R"({"delayMs": 5000})") << QByteArray();
        QTest::newRow("server error") << QByteArray(R"({"status": 500, "body": "oops"})") << QByteArray();
        // The host is from the range reserved for documentation. A loopback target over the same
        // scheme is accepted, as the redirect test below shows.
        QTest::newRow("redirect to a remote http host")
            << QByteArray("{\"redirect\": \"http://192.0.2.1/8/2.mp3\"}") << QByteArray();
        QTest::newRow("redirect to a file") << QByteArray("{\"redirect\": \"file:///etc/passwd\"}") << QByteArray();
    }
    void badRepliesLeaveNoChapterFile()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QByteArray, body);
        if (body == "sparse") { // longer than the limit, without writing it all
            // The leading slash is dropped because QDir::filePath() would take an absolute path as
            // it is and leave the server's folder out.
            QFile file(QDir(server().filesDir()).filePath(Fixture::outsidePath(ruthNumber, 2).mid(1)));
            // One byte past the limit, the smallest size that must be refused. Growing the file by
            // resize() avoids writing the content.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(AudioDownloadService::maxChapterBytes + 1));
        } else if (!body.isEmpty()) {
            putRuth(2, body);
        }
        if (!fault.isEmpty()) {
            OJson injected = *Json::parse(fault);
            // Faults apply to chapter 2, so chapter 1 shows what is kept and chapter 3 shows
            // whether the book went on.
            injected["path"] = Json::toStd(Fixture::outsidePath(ruthNumber, 2));
            QVERIFY(server().inject(injected));
        }
        downloadRuth();
        QCOMPARE(ruthOnDisk(), QStringLiteral("1000"));
        // Needed beside the check above, which would read an empty file as a missing one.
        QVERIFY(!QFile::exists(ruthChapter(2)));
        QVERIFY(!anyPartialFile());
        QCOMPARE(gets(3), 0);
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
    }

    void aRedirectToALoopbackAddressIsFollowed()
    {
        // Stored under a book number the download does not ask for. Finding chapter 9's bytes in
        // Ruth 2 proves that the redirect was followed and its target saved under the chapter's
        // own name.
        m_fixture->putOutside(99, 2, chapterBytes(9));
        QVERIFY(server().inject({{"path", Json::toStd(Fixture::outsidePath(ruthNumber, 2))},
                                 {"redirect", Json::toStd(server().url(Fixture::outsidePath(99, 2)).toString())}}));
        downloadRuth();
        QCOMPARE(ruthOnDisk(), QStringLiteral("1111"));
        QCOMPARE(testsupport::readFile(ruthChapter(2)), chapterBytes(9));
    }

    void anUnsafeBaseAddressSendsNothing()
    {
        // The service was made in init(), so this works because the address is looked up when the
        // download runs, not when the service is built.
        qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", "http://192.0.2.1");
        downloadRuth();
        QCOMPARE(ruthOnDisk(), QStringLiteral("0000"));
        QVERIFY(!m_downloads->isDownloading(AudioVersion::wordproject, ruthIndex));
    }

    // The release host's missing or short chapter comes from the patch folder, under the same name.
    void releaseChaptersFallBackToThePatchFolder()
    {
        for (int chapter = 1; chapter <= 4; ++chapter) {
            // The number is padded to three digits: chapter 2 is RUT_002.mp3.
            const QString file = QStringLiteral("RUT_%1.mp3").arg(chapter, 3, 10, QLatin1Char('0'));
            if (chapter != 2)
                m_fixture->putRelease("audio-v1", file, chapterBytes(chapter));
            // For the chapters the release host does have, the patch folder holds 900 bytes of
            // filler, so taking one from there by mistake would not go unnoticed.
            m_fixture->putRelease("audio-v1-patch", file, chapter == 2 ? chapterBytes(20) : QByteArray(900, 'p'));
        }
        // Replaces what the loop stored for chapter 3: present on the release host but too short,
        // with a whole recording in the patch folder.
        m_fixture->putRelease("audio-v1", "RUT_003.mp3", QByteArray(1000, 's'));
        m_fixture->putRelease("audio-v1-patch", "RUT_003.mp3", chapterBytes(30));
        downloadRuth(AudioVersion::youversion);
        QCOMPARE(ruthOnDisk(AudioVersion::youversion), QStringLiteral("1111"));
        // The bytes made from 20 and 30 exist in the patch folder alone, so they show where
        // chapters 2 and 3 came from.
        QCOMPARE(testsupport::readFile(ruthChapter(2, AudioVersion::youversion)), chapterBytes(20));
        QCOMPARE(testsupport::readFile(ruthChapter(3, AudioVersion::youversion)), chapterBytes(30));
        QVERIFY(m_downloads->isDownloadedCached(AudioVersion::youversion, ruthIndex));
        // The state is kept by version: one version's complete book says nothing about the
        // other's.
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
    }

    void deletingMakesTheBookIncompleteAtOnce()
    {
        downloadRuth();
        QVERIFY(m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        // Works without waiting. The answer and the files are both gone when the call returns,
        // while the version's folder stays.
        m_downloads->deleteBook(AudioVersion::wordproject, ruthIndex);
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        QCOMPARE(ruthOnDisk(), QStringLiteral("0000"));
        QVERIFY(QDir(AudioDownloadService::versionDir(AudioVersion::wordproject)).exists());
        // The disk is not looked at again in this run.
        for (int chapter = 1; chapter <= 4; ++chapter)
            testsupport::writeFile(ruthChapter(chapter), chapterBytes(chapter));
        // The files were put back behind the service's back. Its answer for this book is already
        // settled, so the call must not turn it into a complete one.
        m_downloads->ensureChecked(AudioVersion::wordproject, ruthIndex);
        QCoreApplication::processEvents();
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
    }

    void aCompleteBookOnDiskIsFoundOnce()
    {
        for (int chapter = 1; chapter <= 4; ++chapter)
            testsupport::writeFile(ruthChapter(chapter), chapterBytes(chapter));
        int changes = 0;
        connect(m_downloads.get(), &AudioDownloadService::changed, this, [&] { ++changes; });
        // Asked twice before the first look can answer: the second call must not start another
        // look, which would show as a second notification.
        m_downloads->ensureChecked(AudioVersion::wordproject, ruthIndex);
        m_downloads->ensureChecked(AudioVersion::wordproject, ruthIndex);
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex)); // answered later
        QTRY_VERIFY(m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
        QCOMPARE(changes, 1);
        QCOMPARE(server().requests().size(), 0);
    }

    // An empty file counts as missing for playing, for the look on disk and for the download
    // alike.
    void anEmptyChapterFileIsFetchedAgain()
    {
        for (int chapter = 1; chapter <= 4; ++chapter)
            testsupport::writeFile(ruthChapter(chapter), chapter == 3 ? QByteArray() : chapterBytes(chapter));
        QVERIFY(!AudioDownloadService::localFileIfPresent(AudioVersion::wordproject, ruth, amharic, 3));
        m_downloads->ensureChecked(AudioVersion::wordproject, ruthIndex);
        // The check that follows expects a "no", which would also hold if the look had not
        // finished. So the pool's work is waited for first, then the events that bring its result
        // are handled.
        QThreadPool::globalInstance()->waitForDone(); // the look on disk has answered
        QCoreApplication::processEvents();
        QVERIFY(!m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));

        downloadRuth();
        QCOMPARE(gets(3), 1);
        QCOMPARE(gets(1) + gets(2) + gets(4), 0);
        QCOMPARE(testsupport::readFile(ruthChapter(3)), chapterBytes(3));
        QVERIFY(m_downloads->isDownloadedCached(AudioVersion::wordproject, ruthIndex));
    }

    void aBookThatCannotBePlacedDownloadsNothing()
    {
        // The book has no place in the service's list, so the call ends before an address can be
        // made.
        waitFor(m_downloads->downloadBook(AudioVersion::wordproject, QStringLiteral("መጽሐፈ ጦቢት"), amharic));
        QCOMPARE(server().requests().size(), 0);
        m_downloads->deleteBook(AudioVersion::wordproject, -1); // nothing to do
    }

    void aSecondDownloadOfTheSameBookJoinsNothing()
    {
        // Neither call is waited for here, so the second finds the first one running.
        auto first = m_downloads->downloadBook(AudioVersion::wordproject, ruth, amharic);
        auto second = m_downloads->downloadBook(AudioVersion::wordproject, ruth, amharic);
        // Waiting for the second one first is the point: it comes back while the book is still
        // downloading, so it neither queues nor waits for the other.
        waitFor(std::move(second)); // returns at once
        QVERIFY(m_downloads->isDownloading(AudioVersion::wordproject, ruthIndex));
        waitFor(std::move(first));
        // Two downloads side by side would have asked for chapters twice.
        for (int chapter = 1; chapter <= 4; ++chapter)
            QCOMPARE(gets(chapter), 1);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestAudioDownloads)
#include "tst_audiodownloads.moc"
