// The data-file downloader against the local server: progress records, failed attempts and their
// retries, cancel, one download shared by its callers, the partial file, the content checks, the
// address policy, and the daily update check.

#include "LocalServer.h"
#include "TestSupport.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using testsupport::LocalServer;

namespace {
// Relative to the folder the local server serves, for putting files there; releasePath adds the
// leading slash for matching request paths. releasePath is built from this string, so the order of
// the two definitions matters.
const QString releaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");
const QString releasePath = QStringLiteral("/") + releaseFolder;

// A valid version text of about 1.2 MB, so that it arrives in many chunks.
QByteArray largeVersionText()
{
    // Opens three objects: the root, the book and the chapter. The "}}}" after the loop closes
    // them.
    QByteArray text = R"({"Genesis":{"1":{)";
    for (int verse = 1; verse <= 12000; ++verse) {
        // The comma goes before every verse but the first, so there is none after the last one and
        // the text stays valid JSON.
        if (verse > 1)
            text += ',';
        // Each verse contains "heaven " exactly once; replacingDownload relies on that phrase to
        // make a newer copy of a different length.
        text += "\"" + QByteArray::number(verse) + "\":\"In the beginning God created the heaven and the earth.\"";
    }
    text += "}}}";
    return text;
}

QByteArray sqliteBytes()
{
    // The length is passed because the 16-byte header is 15 characters and a zero byte, and a
    // plain string constructor would stop before the zero. The filler after it brings the file to
    // 4096 bytes, well over the 1024 bytes that the inactivity limit asks for in one window.
    QByteArray bytes("SQLite format 3\0", 16);
    bytes += QByteArray(4096 - bytes.size(), '\x01');
    return bytes;
}

// The error text a download ends with, or empty when it succeeds.
QString failureOf(QFuture<QString> future)
{
    // Waiting rethrows the exception stored in the future, and its text becomes the result. Only
    // what the future holds is caught here: the argument is evaluated before the call, so an
    // exception thrown directly by startDownload would escape to the test.
    try {
        testsupport::waitFor(future);
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return {};
}

// Every record of one managed download, from the moment it is made.
struct Recorder
{
    QList<DownloadProgress> records;
    bool closed = false;
    // Declared last so that it is destroyed first: that cuts the connections while the members the
    // lambdas write to still exist.
    QObject context;

    // Make it directly after starting the download, before events run, or the first records are
    // missed. When no download of that name is running there is no stream, and the recorder stays
    // empty with closed false.
    explicit Recorder(const QString &fileName)
    {
        DownloadStream *stream = DownloadService::progressStream(fileName);
        if (!stream)
            return;
        QObject::connect(stream, &DownloadStream::progress, &context,
                         [this](const DownloadProgress &record) { records.append(record); });
        QObject::connect(stream, &DownloadStream::closed, &context, [this] { closed = true; });
    }
};

} // namespace

// The tests share one server, while init and cleanup give each its own folders, timings and clock.
// A typical test injects a fault for a release path, starts a download, attaches a Recorder before
// events run and waits on the future. It then compares what the outcome left behind: the records,
// the file and its partial file, the stored preferences, the log and the number of requests the
// server saw.
class TestDownloadService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    // Declared after m_files, so the server is destroyed before the temporary folder it serves.
    std::unique_ptr<LocalServer> m_server;
    // Made anew for each test. Tests count on this: updateCheckEdges, for one, expects kjv.json
    // not to be downloaded although earlier tests fetched it.
    std::unique_ptr<testsupport::TestFolders> m_folders;
    // Built once and used both as the served file and as the expected content. A test that changes
    // the served kjv.json must allow for the later tests that compare with this.
    const QByteArray m_version = largeVersionText();

    void putRelease(const QString &remoteName, const QByteArray &bytes) { m_server->putFile(releaseFolder + remoteName, bytes); }
    // Counts since the reset in init, which is why tests can compare with exact numbers.
    int gets(const QString &remoteName) { return m_server->requestCount("GET", releasePath + remoteName); }
    int heads(const QString &remoteName) { return m_server->requestCount("HEAD", releasePath + remoteName); }
    // The partial file lies beside the final one, under the same name with ".part" added.
    bool hasPart(const QString &fileName) { return QFileInfo::exists(DownloadService::localPath(fileName) + ".part"); }

    void injectAll(const QByteArray &faults)
    {
        const auto list = Json::parse(faults);
        QVERIFY2(list && list->is_array(), faults.constData());
        for (const OJson &fault : *list)
            QVERIFY(m_server->inject(fault));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>(m_files.path());
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // server.
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        // The service appends "/releases/download/v1.0/" and the remote name to this base, which
        // gives the paths under releasePath. It is read again for later downloads, as
        // refusedBeforeAnyRequest depends on.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_server->url("/veltrane/bible-data").toString().toUtf8());
        putRelease("kjv.json", m_version);
        // Served under its remote name; the local name is nkjv.json.
        putRelease("NKJ.json", R"({"John":{"3":{"16":"For God so loved the world"}}})");
        putRelease("strongs.sqlite", sqliteBytes());
    }

    void init()
    {
        // Drops the request log and any faults left over. Tests do leave some: failedAttempts
        // injects a fault for ten requests but may use only three.
        QVERIFY(m_server->reset());
        m_folders = std::make_unique<testsupport::TestFolders>();
        // Sets the pause unit to 50 ms and the inactivity limit to 500 ms, so that three failing
        // attempts end quickly. It has to be repeated for each test because cleanup resets the
        // service.
        DownloadService::setTimingForTests(50ms, 500ms);
    }

    void cleanup()
    {
        // Qt Test runs cleanup after a failed check too, so changed timings and a fixed clock do
        // not reach the next test. The service is reset while its folders still exist.
        DownloadService::resetForTests();
        Clock::resetForTests();
        m_folders.reset();
    }

    void productionPausesAreTwoAndFourSeconds()
    {
        // Undoes the short timings that init has just set; without this the delays would be 50 and
        // 100 ms.
        DownloadService::resetForTests();
        QCOMPARE(DownloadService::retryDelay(1), 2000ms);
        QCOMPARE(DownloadService::retryDelay(2), 4000ms);
    }

    void downloadWithDeclaredLengthPublishesRecordsInOrder()
    {
        QList<QPair<qint64, qint64>> callbacks;
        // The callback gets the same counts as the stream's records, which the loop below compares
        // pair by pair.
        auto task = DownloadService::ensureFile("kjv.json", [&callbacks](qint64 received, qint64 total) {
            callbacks.append({received, total});
        });
        // The download is registered before ensureFile returns, but no events have run yet, so its
        // progress is still the default record.
        QCOMPARE(DownloadService::currentProgress("kjv.json"), std::optional<DownloadProgress>(DownloadProgress()));
        Recorder recorder("kjv.json");
        const QString path = testsupport::waitFor(std::move(task));

        QCOMPARE(path, DownloadService::localPath("kjv.json"));
        QCOMPARE(testsupport::readFile(path), m_version);
        QVERIFY(!hasPart("kjv.json"));
        // The stream is closed and removed by the time the caller gets the path, so a later lookup
        // finds neither a stream nor progress.
        QVERIFY(recorder.closed);
        QVERIFY(!DownloadService::progressStream("kjv.json"));
        QVERIFY(!DownloadService::currentProgress("kjv.json"));

        const auto &records = recorder.records;
        QVERIFY2(records.size() > 2, "the body arrives in several chunks");
        const qint64 size = m_version.size();
        // Covers all records but the last, which is the final one with done set. The byte count
        // must grow strictly, starting above zero, so a record without new bytes would fail here.
        for (qsizetype i = 0; i + 1 < records.size(); ++i) {
            QCOMPARE(records[i].total, size);
            QVERIFY(!records[i].done && !records[i].failed());
            QVERIFY(records[i].received > (i ? records[i - 1].received : 0));
            QCOMPARE(callbacks.value(i), qMakePair(records[i].received, records[i].total));
        }
        // The callback is not called for the final record: with five records there are four
        // callbacks.
        QCOMPARE(callbacks.size(), records.size() - 1);
        const DownloadProgress &last = records.last();
        QVERIFY(last.done);
        QCOMPARE(last.received, size);
        QCOMPARE(last.total, size);
        QCOMPARE(last.path, std::optional<QString>(path));

        // The validators of the downloaded copy are kept for the update check.
        PreferenceStore &store = PreferenceStore::instance();
        // An entity tag is stored with its surrounding quotes, just as the header carries it, and
        // the date below keeps its HTTP form ending in GMT. updateAnswer compares both as plain
        // text.
        QVERIFY(store.getString(DownloadService::etagKey("kjv.json")).value_or("").startsWith('"'));
        QVERIFY(store.getString(DownloadService::modifiedKey("kjv.json")).value_or("").endsWith("GMT"));
        QCOMPARE(gets("kjv.json"), 1);
    }

    void presentFileEndsAtOnceWithoutRequest()
    {
        // "{}" has no verses and would be refused as a downloaded version text. A file already
        // present is accepted without that check.
        testsupport::writeFile(DownloadService::localPath("kjv.json"), "{}");
        QFuture<QString> future = DownloadService::startDownload("kjv.json");
        // Even with nothing to fetch, the result comes only once events run, so a recorder
        // attached after the start still sees the single final record.
        Recorder recorder("kjv.json");
        QCOMPARE(testsupport::waitFor(future), DownloadService::localPath("kjv.json"));
        QCOMPARE(recorder.records.size(), 1);
        // The byte counts keep their defaults, since nothing was transferred.
        DownloadProgress expected;
        expected.done = true;
        expected.path = DownloadService::localPath("kjv.json");
        QCOMPARE(recorder.records[0], expected);
        QCOMPARE(testsupport::waitFor(DownloadService::ensureFile("kjv.json")), DownloadService::localPath("kjv.json"));
        QVERIFY(m_server->requests().isEmpty());
    }

    void remoteNameDiffersFromTheLocalOne()
    {
        const QString path = testsupport::waitFor(DownloadService::ensureFile("nkjv.json"));
        QCOMPARE(QFileInfo(path).fileName(), QString("nkjv.json"));
        // The request uses the remote name, while the file on disk and the preference keys use the
        // local one.
        QCOMPARE(gets("NKJ.json"), 1);
        QVERIFY(PreferenceStore::instance().contains(DownloadService::etagKey("nkjv.json")));
    }

    // Each attempt fails the same way: three attempts, 2 and 4 pause units apart, then the error.
    // (The fault covers more than three requests: on a connection closed early the network layer may
    // send a request again by itself.)
    void failedAttempts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("error");
        // The length mismatch message names the declared size, so its expected text is built from
        // the real one.
        const QByteArray size = QByteArray::number(m_version.size());
        QTest::newRow("not found") << "kjv.json" << QByteArray(R"({"status":404,"body":"missing"})")
                                   << "Download failed for kjv.json \u2014 HTTP 404";
        // A 2xx status is not enough: a part of the file must not be taken for the whole.
        QTest::newRow("partial content") << "kjv.json" << QByteArray(R"({"status":206,"body":"{}"})")
                                         << "Download failed for kjv.json \u2014 HTTP 206";
        // The response declares the full length but the connection closes after 1000 bytes, so
        // only the comparison of the two numbers shows the loss.
        QTest::newRow("length mismatch") << "kjv.json" << QByteArray(R"({"closeAfterBytes":1000})")
                                         << QString::fromUtf8("Download incomplete for kjv.json \u2014 got 1000 of " + size + " bytes");
        // 1000 bytes is below the 1024 required in each 500 ms window, so the attempt ends
        // although some data came.
        QTest::newRow("stalled body") << "kjv.json" << QByteArray(R"({"stallAfterBytes":1000})")
                                      << "fewer than 1024 bytes in 500 ms";
        // Each byte in time for the inactivity limit: a trickle ends all the same.
        QTest::newRow("a trickle of single bytes") << "strongs.sqlite" << QByteArray(R"({"trickleIntervalMs":100})")
                                                   << "fewer than 1024 bytes in 500 ms";
        QTest::newRow("empty body") << "kjv.json" << QByteArray(R"({"status":200,"body":""})")
                                    << "Download invalid for kjv.json \u2014 the body is empty";
        // The body arrives whole as far as its length goes, so the content check has to catch it.
        QTest::newRow("json cut short") << "kjv.json" << QByteArray(R"({"status":200,"body":"{\"Genesis\":{\"1\":"})")
                                        << "Download invalid for kjv.json \u2014 not valid JSON";
        // A version text is checked as the reader loads it, not as JSON alone.
        QTest::newRow("version: JSON without verses") << "kjv.json" << QByteArray(R"({"status":200,"body":"{\"Genesis\":{\"1\":{}}}"})")
                                                      << "Download invalid for kjv.json \u2014 no verses in the Bible version text";
        QTest::newRow("version: a list") << "kjv.json" << QByteArray(R"({"status":200,"body":"[1,2]"})")
                                         << "Download invalid for kjv.json \u2014 not a Bible version text";
        // The 300 opening and 300 closing brackets balance, so the syntax is right and only the
        // depth is refused.
        QTest::newRow("other JSON nested too deep") << "kjv_strongs_grouped.json"
                                                    << R"({"status":200,"body":")" + QByteArray(300, '[') + QByteArray(300, ']') + R"("})"
                                                    << "Download invalid for kjv_strongs_grouped.json \u2014 not valid JSON";
        // An HTML page sent with status 200 is the kind of answer that only a look at the first
        // bytes can tell from a database.
        QTest::newRow("sqlite without its header") << "strongs.sqlite" << QByteArray(R"({"status":200,"body":"<html>busy</html>"})")
                                                   << "Download invalid for strongs.sqlite \u2014 not an SQLite database";
        QTest::newRow("png without its signature")
            << "church_fathers_portraits.png" << QByteArray(R"({"status":200,"body":"GIF89a"})")
            << "Download invalid for church_fathers_portraits.png \u2014 not a PNG image";
        QTest::newRow("redirect to another host over http")
            << "kjv.json" << QByteArray(R"({"redirect":"http://downloads.example.com/kjv.json"})")
            << "redirect to a refused address http://downloads.example.com/kjv.json";
    }

    void failedAttempts()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, fault);
        QFETCH(QString, error);
        OJson injected = *Json::parse(fault);
        // The fault has to name the path the service will request, which uses the remote file
        // name.
        injected["path"] = Json::toStd(releasePath + DownloadService::remoteFileName(fileName));
        injected["count"] = 10;
        QVERIFY(m_server->inject(injected));

        // Starts before the download so that the message of the first attempt is captured.
        testsupport::LogCapture log;
        QFuture<QString> future = DownloadService::startDownload(fileName);
        Recorder recorder(fileName);
        const QString failure = failureOf(future);
        QVERIFY2(failure.contains(error), qPrintable(failure));

        QVERIFY(gets(DownloadService::remoteFileName(fileName)) >= 3);
        QVERIFY(log.contains(QStringLiteral("Download attempt 1 of %1 failed").arg(fileName)));
        // The pause doubles from the first retry to the second: 50 ms, then 100 ms with the unit
        // set in init.
        QVERIFY(log.contains(QStringLiteral("retrying in 50 ms")));
        QVERIFY(log.contains(QStringLiteral("retrying in 100 ms")));
        // The third attempt is the last. Its failure is logged as the failure of the whole
        // download, not as an attempt with a retry to follow.
        QVERIFY(!log.contains(QStringLiteral("Download attempt 3")));
        QVERIFY(log.contains(QStringLiteral("Download of %1 failed: %2").arg(fileName, failure)));
        QVERIFY(!QFileInfo::exists(DownloadService::localPath(fileName)));
        QVERIFY(!hasPart(fileName));
        QVERIFY(recorder.closed);
        QVERIFY(!recorder.records.isEmpty());
        // Listeners and the holder of the future get the same error text, and a failed record
        // never counts as done.
        QCOMPARE(recorder.records.last().error, std::optional<QString>(failure));
        QVERIFY(!recorder.records.last().done);
        QVERIFY(!DownloadService::progressStream(fileName));
        // Validators are stored only for a copy that was kept; otherwise a later update check
        // would compare against a file that does not exist.
        QVERIFY(!PreferenceStore::instance().contains(DownloadService::etagKey(fileName)));
    }

    // A file over the limit of its kind is refused as soon as its length is known, once.
    void aFileOverTheLimitOfItsKindIsRefused_data()
    {
        // The megabytes are the limit for each kind and also appear in the expected message.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("megabytes");
        QTest::newRow("a version text") << "web.json" << 64;
        QTest::newRow("a database") << "cross_references.sqlite" << 128;
        QTest::newRow("another JSON file") << "early_fathers_commentaries_json.json" << 256;
        QTest::newRow("an image") << "church_fathers_portraits.png" << 32;
    }

    void aFileOverTheLimitOfItsKindIsRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(int, megabytes);
        QCOMPARE(DownloadService::maxFileBytes(fileName), qint64(megabytes) * 1024 * 1024);
        const QString remote = QDir(m_files.path()).filePath(releaseFolder + fileName);
        QFile file(remote);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over: for web.json the limit is 64 * 1024 * 1024 = 67108864 bytes and the
        // served file has 67108865.
        QVERIFY(file.resize(DownloadService::maxFileBytes(fileName) + 1)); // sparse: nothing is written
        file.close();
        const QString failure = failureOf(DownloadService::startDownload(fileName));
        QCOMPARE(failure, QStringLiteral("Download refused for %1 \u2014 larger than %2 MB").arg(fileName).arg(megabytes));
        // Exactly one request: trying again could not make the file smaller, so this refusal is
        // not retried.
        QCOMPARE(gets(fileName), 1);
        QVERIFY(!DownloadService::isDownloaded(fileName));
        QVERIFY(!hasPart(fileName));
        // The served folder lasts for the whole run, and the next test puts its own web.json
        // there.
        QFile::remove(remote);
    }

    void aVersionThatDoesNotLoadIsRefused()
    {
        const QString remote = QDir(m_files.path()).filePath(releaseFolder + "web.json");

        // The byte 0xff never occurs in UTF-8, while the JSON structure around it is correct, so
        // the refusal must come from the encoding check.
        putRelease("web.json", "{\"Genesis\": {\"1\": {\"1\": \"\xff\"}}}");
        // Compares only the start, because the message may go on with details after this text.
        QVERIFY(failureOf(DownloadService::startDownload("web.json"))
                    .startsWith(QString::fromUtf8("Download invalid for web.json \u2014 Bible version file is not valid UTF-8")));
        QFile::remove(remote);
    }

    void recoversAfterTwoFailedAttempts_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::newRow("server error") << QByteArray(R"({"status":503,"body":"busy"})");
        QTest::newRow("stalled body") << QByteArray(R"({"stallAfterBytes":2000})");
    }

    void recoversAfterTwoFailedAttempts()
    {
        QFETCH(QByteArray, fault);
        OJson injected = *Json::parse(fault);
        injected["path"] = Json::toStd(releasePath + "kjv.json");
        // The first two requests fail and the third gets the real file, which is the last attempt
        // allowed.
        injected["count"] = 2;
        QVERIFY(m_server->inject(injected));

        testsupport::LogCapture log;
        QFuture<QString> future = DownloadService::startDownload("kjv.json");
        Recorder recorder("kjv.json");
        QCOMPARE(testsupport::waitFor(future), DownloadService::localPath("kjv.json"));
        QCOMPARE(testsupport::readFile(DownloadService::localPath("kjv.json")), m_version);
        // The count can be exact because no row uses closeAfterBytes, so no connection is cut
        // early and repeated by the network layer.
        QCOMPARE(gets("kjv.json"), 3);
        QVERIFY(log.contains("Download attempt 2 of kjv.json failed"));
        QVERIFY(!hasPart("kjv.json"));
        // Each attempt counts from nothing again.
        const auto &records = recorder.records;
        QVERIFY(records.last().done);
        // Bytes of the stalled attempts are not added: after two attempts of 2000 bytes the final
        // count is still the size of the file alone.
        QCOMPARE(records.last().received, qint64(m_version.size()));
        // A failed attempt that will be retried is not published as a failure; listeners see an
        // error only when the whole download ends with one.
        for (const auto &record : records)
            QVERIFY(!record.failed());
    }

    // While the body arrives only the partial file exists; the file appears complete or not at all.
    void partialFileBecomesTheFileOnlyWhenComplete()
    {
        // The leftover must be overwritten, not continued: if the new bytes were appended, the
        // final comparison with m_version would fail.
        testsupport::writeFile(DownloadService::localPath("kjv.json") + ".part", "stale bytes of an earlier run");
        // Without a count the fault is used up by the first request, so the retry receives the
        // whole file.
        QVERIFY(m_server->inject({{"path", Json::toStd(releasePath + "kjv.json")}, {"stallAfterBytes", 5000}}));
        // A longer inactivity limit keeps the stalled attempt alive while the checks below look at
        // the partial file.
        DownloadService::setTimingForTests(50ms, 1500ms);
        QFuture<QString> future = DownloadService::startDownload("kjv.json");
        Recorder recorder("kjv.json");
        // Polls while events run, until the 5000 bytes sent before the stall have been counted.
        QTRY_VERIFY(!recorder.records.isEmpty() && recorder.records.last().received >= 5000);
        QVERIFY(hasPart("kjv.json"));
        QVERIFY(!QFileInfo::exists(DownloadService::localPath("kjv.json")));

        QCOMPARE(testsupport::waitFor(future), DownloadService::localPath("kjv.json"));
        QCOMPARE(testsupport::readFile(DownloadService::localPath("kjv.json")), m_version);
        QVERIFY(!hasPart("kjv.json"));
    }

    void cancel_data()
    {
        // The fault decides which of the two waits the download is in, and cancelWhen tells the
        // test what to look for before it cancels.
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("cancelWhen");
        QTest::newRow("while the body arrives") << QByteArray(R"({"stallAfterBytes":3000})") << "reading";
        QTest::newRow("while waiting to retry") << QByteArray(R"({"status":500,"count":3})") << "pausing";
    }

    void cancel()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, cancelWhen);
        OJson injected = *Json::parse(fault);
        injected["path"] = Json::toStd(releasePath + "kjv.json");
        QVERIFY(m_server->inject(injected));
        DownloadService::setTimingForTests(10s, 10s); // nothing ends by itself during the test

        testsupport::LogCapture log;
        QFuture<QString> future = DownloadService::startDownload("kjv.json");
        Recorder recorder("kjv.json");
        if (cancelWhen == "reading")
            QTRY_VERIFY(!recorder.records.isEmpty() && recorder.records.last().received >= 3000);
        else
            QTRY_VERIFY(log.contains("retrying in 10000 ms"));
        QElapsedTimer elapsed;
        elapsed.start();
        DownloadService::cancelDownload("kjv.json");

        QCOMPARE(failureOf(future), QString("Download cancelled for kjv.json"));
        // Both waits are 10 seconds, so ending in under 5 shows that the cancel itself woke the
        // download.
        QVERIFY(elapsed.elapsed() < 5000); // neither the inactivity limit nor the pause was waited for
        // A cancel is final: it is not treated as a failed attempt that leads to another request.
        QCOMPARE(gets("kjv.json"), 1);
        QVERIFY(!hasPart("kjv.json"));
        QVERIFY(!QFileInfo::exists(DownloadService::localPath("kjv.json")));
        QVERIFY(recorder.closed);
        QCOMPARE(recorder.records.last().error, std::optional<QString>("Download cancelled for kjv.json"));
        QVERIFY(!DownloadService::progressStream("kjv.json"));
        DownloadService::cancelDownload("kjv.json"); // nothing runs: nothing happens
    }

    // A replacing download fetches a newer copy over a present file: the file changes only when the
    // new copy is complete; a failed or cancelled one leaves the old file and its validators.
    void replacingDownload_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<bool>("cancelIt");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("complete") << QByteArray() << false << true;
        QTest::newRow("cut off in every attempt") << QByteArray(R"({"closeAfterBytes":500,"count":10})") << false << false;
        QTest::newRow("not valid JSON") << QByteArray(R"({"body":"not a version text","count":10})") << false << false;
        QTest::newRow("cancelled") << QByteArray(R"({"stallAfterBytes":3000})") << true << false;
    }
    void replacingDownload()
    {
        QFETCH(QByteArray, fault);
        QFETCH(bool, cancelIt);
        QFETCH(bool, replaced);
        // The previous row left the newer text on the server. Without putting the original back,
        // the first download would fetch that, and the rows that expect m_version to survive would
        // fail.
        putRelease("kjv.json", m_version);
        testsupport::waitFor(DownloadService::ensureFile("kjv.json"));
        PreferenceStore &store = PreferenceStore::instance();
        const std::optional<QString> oldEtag = store.getString(DownloadService::etagKey("kjv.json"));
        // Prepares a fresh answer of "update available". A successful replacement must delete it,
        // or the new copy would go on being reported as outdated; a failed one must keep it.
        store.setInt(DownloadService::checkedAtKey("kjv.json"), Clock::nowMs());
        store.setBool(DownloadService::cachedUpdateKey("kjv.json"), true);
        // Works on a copy, since replace changes the array in place. Each of the 12000 verses
        // grows by one byte, so the new file differs in length as well as in content.
        const QByteArray newer = QByteArray(m_version).replace("heaven ", "heavens ");
        putRelease("kjv.json", newer);
        if (!fault.isEmpty()) {
            OJson injected = *Json::parse(fault);
            injected["path"] = Json::toStd(releasePath + "kjv.json");
            injected["method"] = "GET";
            QVERIFY(m_server->inject(injected));
        }

        QFuture<QString> future = DownloadService::startReplacingDownload("kjv.json");
        // On its own this call would end at once with the file already present. Here it joins the
        // running replacement and must share its outcome, error included.
        QFuture<QString> joined = DownloadService::startDownload("kjv.json"); // the same download, not a second one
        if (cancelIt) {
            // Waits until part of the new copy has arrived, so the cancel interrupts a real
            // transfer. With no progress to read, the default record counts as zero bytes.
            QTRY_VERIFY(DownloadService::currentProgress("kjv.json").value_or(DownloadProgress()).received > 0);
            DownloadService::cancelDownload("kjv.json");
        }
        const QString failure = failureOf(future);
        // An empty failure text means success, so it must be empty exactly in the row that
        // replaces the file.
        QCOMPARE(failure.isEmpty(), replaced);
        QCOMPARE(failureOf(joined), failure);
        QVERIFY(!hasPart("kjv.json"));
        QCOMPARE(testsupport::readFile(DownloadService::localPath("kjv.json")), replaced ? newer : m_version);
        if (replaced) {
            QVERIFY(store.getString(DownloadService::etagKey("kjv.json")) != oldEtag);
            QVERIFY(!store.contains(DownloadService::cachedUpdateKey("kjv.json")));
            // The stored validators now belong to the newer copy, so the server has nothing
            // different to offer.
            QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), false);
        } else {
            QCOMPARE(store.getString(DownloadService::etagKey("kjv.json")), oldEtag);
            QCOMPARE(store.getBool(DownloadService::cachedUpdateKey("kjv.json")), std::optional<bool>(true));
        }
    }

    void oneDownloadSharedByItsCallers()
    {
        // The delay holds the answer back while the other callers join.
        QVERIFY(m_server->inject({{"path", Json::toStd(releasePath + "kjv.json")}, {"delayMs", 300}}));
        QFuture<QString> first = DownloadService::startDownload("kjv.json");
        Recorder firstListener("kjv.json");
        QFuture<QString> second = DownloadService::startDownload("kjv.json");
        Recorder secondListener("kjv.json");
        // Asking twice gives the same stream object, not a new one for each listener.
        QCOMPARE(DownloadService::progressStream("kjv.json"), DownloadService::progressStream("kjv.json"));
        auto third = DownloadService::ensureFile("kjv.json");

        const QString path = DownloadService::localPath("kjv.json");
        QCOMPARE(testsupport::waitFor(first), path);
        QCOMPARE(testsupport::waitFor(second), path);
        QCOMPARE(testsupport::waitFor(std::move(third)), path);
        QCOMPARE(gets("kjv.json"), 1);
        // The second listener joined before any events ran, so it has missed nothing and both
        // lists are equal.
        QCOMPARE(firstListener.records, secondListener.records);
        QVERIFY(firstListener.records.last().done);

        // Once ended, the next call starts a new download, which finds the file.
        QFuture<QString> later = DownloadService::startDownload("kjv.json");
        Recorder laterListener("kjv.json");
        QCOMPARE(testsupport::waitFor(later), path);
        // Only the final record, because the file is already there; the request count below stays
        // at one.
        QCOMPARE(laterListener.records.size(), 1);
        QCOMPARE(gets("kjv.json"), 1);
    }

    void refusedBeforeAnyRequest_data()
    {
        // An empty base keeps the local server's address, for the rows where the file name alone
        // is the reason for refusal.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("error");
        // Plain http is accepted for the local test server, so the refusal here depends on the
        // host.
        QTest::newRow("plain http to another host")
            << "http://files.example.com/veltrane/bible-data" << "kjv.json"
            << "Download address refused for kjv.json \u2014 http://files.example.com/veltrane/bible-data/releases/download/v1.0/kjv.json";
        // The loopback host does not help here: the scheme is refused on its own.
        QTest::newRow("ftp") << "ftp://127.0.0.1/veltrane" << "kjv.json"
                             << "Download address refused for kjv.json \u2014 ftp://127.0.0.1/veltrane/releases/download/v1.0/kjv.json";
        QTest::newRow("file name with a folder") << QString() << "../kjv.json" << "Invalid data file name: ../kjv.json";
        QTest::newRow("hidden file name") << QString() << ".kjv.json" << "Invalid data file name: .kjv.json";
    }

    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, base);
        QFETCH(QString, fileName);
        QFETCH(QString, error);
        const QByteArray saved = qgetenv("VELTRANE_RELEASE_ASSET_BASE");
        if (!base.isEmpty())
            qputenv("VELTRANE_RELEASE_ASSET_BASE", base.toUtf8());
        // The refusal has to arrive through the future, like other failures, because failureOf
        // does not catch what startDownload itself throws.
        const QString failure = failureOf(DownloadService::startDownload(fileName));
        // Restored before the checks: a failing QCOMPARE leaves the function at once, and later
        // tests would then keep the refused base.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", saved);
        QCOMPARE(failure, error);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!DownloadService::isDownloaded(fileName));
    }

    void clearFileRemovesTheFileAndItsKeys()
    {
        testsupport::waitFor(DownloadService::ensureFile("kjv.json"));
        PreferenceStore &store = PreferenceStore::instance();
        // Adds the keys that a plain download does not leave behind, so that the loop below covers
        // each kind.
        store.setString(DownloadService::revisionKey("kjv.json"), "3");
        store.setInt(DownloadService::checkedAtKey("kjv.json"), 5);
        store.setBool(DownloadService::cachedUpdateKey("kjv.json"), true);
        // A key of another file, which must survive the clearing.
        store.setString(DownloadService::etagKey("tig.json"), "\"other\"");
        testsupport::writeFile(DownloadService::localPath("kjv.json") + ".part", "partial");

        DownloadService::clearFile("kjv.json");
        QVERIFY(!DownloadService::isDownloaded("kjv.json"));
        // Clearing leaves the partial file alone; it covers the finished file and its keys.
        QVERIFY(hasPart("kjv.json"));
        // The keys of a file end in an underscore and its local name, so this finds a leftover of
        // any kind without listing the kinds.
        for (const QString &key : store.keys())
            QVERIFY2(!key.endsWith("_kjv.json"), qPrintable(key));
        QVERIFY(store.contains(DownloadService::etagKey("tig.json")));

        // A file that is not there: its keys go all the same.
        store.setString(DownloadService::etagKey("niv.json"), "\"x\"");
        DownloadService::clearFile("niv.json");
        QVERIFY(!store.contains(DownloadService::etagKey("niv.json")));
    }

    // What the server's validators say against those of the downloaded copy.
    void updateAnswer_data()
    {
        QTest::addColumn<QString>("storedEtag");     // "-" for none stored
        QTest::addColumn<QString>("storedModified"); // "-" for none stored
        QTest::addColumn<QString>("serverEtag");     // "" for none sent
        QTest::addColumn<QString>("serverModified"); // "" for none sent
        QTest::addColumn<bool>("hasUpdate");
        // The dates are compared as text for being the same or not. An entity tag from the server
        // decides alone, even when the dates differ, and the date counts only when no tag is sent.
        // A validator that is sent but not stored means an update, and nothing sent means none.
        const QString monday = "Mon, 01 Jan 2024 10:00:00 GMT";
        const QString tuesday = "Tue, 02 Jan 2024 10:00:00 GMT";
        QTest::newRow("same etag") << "\"a\"" << monday << "\"a\"" << tuesday << false;
        QTest::newRow("other etag") << "\"a\"" << monday << "\"b\"" << monday << true;
        QTest::newRow("etag sent, none stored") << "-" << monday << "\"a\"" << monday << true;
        QTest::newRow("no etag sent, same date") << "\"a\"" << monday << "" << monday << false;
        QTest::newRow("no etag sent, other date") << "\"a\"" << monday << "" << tuesday << true;
        QTest::newRow("date sent, none stored") << "-" << "-" << "" << monday << true;
        QTest::newRow("nothing sent") << "\"a\"" << monday << "" << "" << false;
    }

    void updateAnswer()
    {
        QFETCH(QString, storedEtag);
        QFETCH(QString, storedModified);
        QFETCH(QString, serverEtag);
        QFETCH(QString, serverModified);
        QFETCH(bool, hasUpdate);
        // Written directly instead of downloaded, so that no validators are stored except those of
        // the row.
        testsupport::writeFile(DownloadService::localPath("kjv.json"), m_version);
        PreferenceStore &store = PreferenceStore::instance();
        if (storedEtag != "-")
            store.setString(DownloadService::etagKey("kjv.json"), storedEtag);
        if (storedModified != "-")
            store.setString(DownloadService::modifiedKey("kjv.json"), storedModified);
        // Only HEAD is answered with the row's headers, since the check asks for metadata without
        // fetching the body.
        QVERIFY(m_server->inject({{"path", Json::toStd(releasePath + "kjv.json")},
                                  {"method", "HEAD"},
                                  {"headers", {{"ETag", Json::toStd(serverEtag)}, {"Last-Modified", Json::toStd(serverModified)}}}}));

        // A fixed time lets the stored time of the check be compared exactly.
        Clock::setNowForTests(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), hasUpdate);
        QCOMPARE(store.getInt(DownloadService::checkedAtKey("kjv.json")), std::optional<qint64>(1'700'000'000'000));
        QCOMPARE(store.getBool(DownloadService::cachedUpdateKey("kjv.json")), std::optional<bool>(hasUpdate));
        // The check leaves the validators of the downloaded copy alone.
        QCOMPARE(store.getString(DownloadService::etagKey("kjv.json")).value_or("-"), storedEtag);
        QCOMPARE(heads("kjv.json"), 1);
    }

    void updateCheckAtMostOncePerDay()
    {
        testsupport::waitFor(DownloadService::ensureFile("kjv.json"));
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        Clock::setNowForTests(start);
        // No check has been made yet, so this one asks the server, and its answer is stored with
        // the fixed time.
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), false);
        QCOMPARE(heads("kjv.json"), 1);

        putRelease("kjv.json", m_version + ' '); // the server's copy changes
        // One millisecond before the interval is over the stored answer still holds, so the change
        // on the server goes unnoticed and no request is sent.
        Clock::setNowForTests(start.addMSecs(DownloadService::updateCheckIntervalMs - 1));
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), false);
        QCOMPARE(heads("kjv.json"), 1);

        // At exactly the full interval the answer has expired. The extra space changed the served
        // file, so the new request reports an update.
        Clock::setNowForTests(start.addMSecs(DownloadService::updateCheckIntervalMs));
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), true);
        QCOMPARE(heads("kjv.json"), 2);
        // An answer of true is kept like one of false, so asking again sends nothing.
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), true);
        QCOMPARE(heads("kjv.json"), 2);

        // A clock set back before the last check does not keep the answer for ever.
        Clock::setNowForTests(start);
        testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json"));
        // The last check now lies one interval in the future. A simple "less than a day since"
        // test would see a negative age and keep the answer, so a third request is expected.
        QCOMPARE(heads("kjv.json"), 3);
        // The served folder is shared with the tests that follow, so the original text goes back.
        putRelease("kjv.json", m_version);
    }

    void updateCheckEdges()
    {
        // Not downloaded: false, nothing sent or stored.
        QCOMPARE(testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json")), false);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!PreferenceStore::instance().contains(DownloadService::checkedAtKey("kjv.json")));

        // The server refuses: the failure reaches the caller and nothing is stored.
        testsupport::writeFile(DownloadService::localPath("kjv.json"), m_version);
        // The time of the check must not be stored when it fails, or the next try would be put off
        // for a day.
        QVERIFY(m_server->inject({{"path", Json::toStd(releasePath + "kjv.json")}, {"method", "HEAD"}, {"status", 404}}));
        QString failure;
        // Written out here because failureOf takes only futures of a QString, and this check
        // yields a bool.
        try {
            testsupport::waitFor(DownloadService::hasRemoteUpdate("kjv.json"));
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        QCOMPARE(failure, QString("Metadata check failed for kjv.json \u2014 HTTP 404"));
        QVERIFY(!PreferenceStore::instance().contains(DownloadService::checkedAtKey("kjv.json")));

        // Redirects are followed: the validators are those of the target.
        m_server->putFile("mirror/kjv.json", "{}");
        QVERIFY(m_server->inject({{"path", Json::toStd(releasePath + "kjv.json")}, {"method", "HEAD"}, {"redirect", "/mirror/kjv.json"}}));
        const RemoteAssetMetadata metadata = testsupport::waitFor(DownloadService::remoteMetadata("kjv.json"));
        QVERIFY(metadata.etag && metadata.etag->startsWith("\"2-"));
        QVERIFY(metadata.lastModified);
    }
};

// The class uses Q_OBJECT in a source file instead of a header, so the generated moc code has to
// be included after it.
VELTRANE_TEST_MAIN(TestDownloadService)
#include "tst_downloadservice.moc"
