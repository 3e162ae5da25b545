// The version sheets' downloads against the local server: the progress lines of a row, a download
// without a length, cancel, failed attempts, the "UPDATE" badge of a changed server copy, the update
// that replaces the file, and the update cut off on the way that keeps the old copy.

#include "FullDisk.h"
#include "LocalServer.h"
#include "VersionSheetFixture.h"
#include "widgets/versions/VersionSheetState.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using namespace versionsheets;
using testsupport::LocalServer;

namespace {
// Has no leading slash: putFile takes it as it is, while fault paths and request counts put "/" in
// front.
const QString downloadsReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

// The data step's file, or a small stand-in when it was not built.
QByteArray servedOr(const QString &name, const QByteArray &fallback)
{
    // With the variable unset the path is relative to the working directory, and unless the file
    // happens to be there the fallback is used.
    const QString path = QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES")).filePath(downloadsReleaseFolder + name);
    return QFile::exists(path) ? testsupport::readFile(path) : fallback;
}

// A valid version text of about 1 MB, so that it arrives in many chunks.
QByteArray longVersionText()
{
    // Opens three objects, the root, the book and the chapter, which the return line closes again.
    QByteArray text = R"({"Genesis":{"1":{)";
    // The comma goes in front of every verse but the first, so the list has no trailing comma and
    // stays valid JSON.
    for (int verse = 1; verse <= 10000; ++verse)
        text += (verse > 1 ? "," : "") + ("\"" + QByteArray::number(verse) + "\":\"In the beginning God created the heaven and the earth.\"");
    return text + "}}}";
}

// Null when the version is not listed, which most callers do not test for. Look the row up anew
// after each step instead of keeping the pointer, because the list changes as a download moves on.
const VersionSheetRow *downloadRow(VersionSheetState &state, const QString &id)
{
    for (const VersionSheetRow &row : state.rows()->rows()) {
        if (!row.header && row.id == id)
            return &row;
    }
    return nullptr;
}

// The section a version is listed in.
QString sectionOf(VersionSheetState &state, const QString &id)
{
    // Rows come as one flat list with each header ahead of its versions, so the last header passed
    // is the section: after "My Bibles" and then KJV, the answer for KJV is "My Bibles". An
    // unlisted id gives an empty string.
    QString section;
    for (const VersionSheetRow &row : state.rows()->rows()) {
        if (row.header)
            section = row.name;
        else if (row.id == id)
            return section;
    }
    return {};
}

// The progress lines a row shows, each change once, in order.
struct LineRecorder
{
    // Declared before the context, so the context is destroyed first and the connection is gone
    // before the list is.
    QStringList lines;
    QObject context;
    LineRecorder(VersionSheetState &state, const QString &id)
    {
        // The context object is the receiver, which ends the connection with the recorder. Create
        // the recorder before calling download(), or the first line is missed.
        QObject::connect(&state, &VersionSheetState::changed, &context, [this, &state, id] {
            const VersionSheetRow *row = downloadRow(state, id);
            const QString line = row ? row->progressText : QString();
            // Signals that leave the text unchanged add nothing, and neither does a row without
            // progress: 5%, 5%, 9% is kept as 5%, 9%.
            if (!line.isEmpty() && (lines.isEmpty() || lines.last() != line))
                lines.append(line);
        });
    }
};

// Empty when no message is up, which the tests use as the sign that nothing was reported.
QString snackText() { return MessageHost::instance().current().value("text").toString(); }
} // namespace

// One server serves the whole run, while init() and cleanup() give each test, and each data row, a
// fresh fixture. The folder is declared ahead of the server so that it outlives it.
class TestVersionDownloads : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<Fixture> m_fixture;
    QByteArray m_kjv;
    QByteArray m_web;

    void putRelease(const QString &name, const QByteArray &bytes) { m_server->putFile(downloadsReleaseFolder + name, bytes); }
    // The fault is taken by value so that the path can be added to it. Callers name the method
    // GET, which leaves requests of other kinds unaffected.
    bool inject(const QString &name, OJson fault)
    {
        fault["path"] = Json::toStd("/" + downloadsReleaseFolder + name);
        return m_server->inject(fault);
    }
    // A download is written beside its target under this extra ending; a leftover means that an
    // ended attempt was not cleaned up.
    static bool hasPart(const QString &fileName) { return QFile::exists(DownloadService::localPath(fileName) + ".part"); }

    std::unique_ptr<VersionSelectorSheetState> openReaderSheet(MainProvider *provider)
    {
        auto state = std::make_unique<VersionSelectorSheetState>();
        state->setMainProvider(provider);
        state->open();
        // A timeout only warns, and the sheet is returned all the same, so the later checks of the
        // test report the failure. The provider must outlive the returned state.
        if (!QTest::qWaitFor([&] { return !state->isChecking(); }))
            qWarning("the readiness test did not answer");
        return state;
    }
    // Progress disappears on success and on failure alike, so this tells only that the download is
    // over; the outcome has to be checked separately.
    static bool settled(VersionSheetState &state, const QString &id) { return !state.progress(id).has_value(); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>(m_files.path());
        // A failure here keeps QtTest from running any of the tests.
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        m_kjv = servedOr("kjv.json", longVersionText());
        m_web = servedOr("web.json", webMini());
    }

    void init()
    {
        // Faults left by the test before are dropped. The files are put again because a test may
        // have replaced web.json.
        QVERIFY(m_server->reset());
        putRelease("kjv.json", m_kjv);
        putRelease("web.json", m_web);
        m_fixture = std::make_unique<Fixture>(m_server->url("/veltrane/bible-data").toString());
        DownloadService::setTimingForTests(20ms, 10000ms);
    }

    // Runs after failed tests too, and after the test's own provider and sheets have gone out of
    // scope, so the services are reset last.
    void cleanup() { m_fixture.reset(); }

    void getShowsConnectingThenPercentThenMyBibles()
    {
        auto provider = loadedProvider();
        auto state = openReaderSheet(provider.get());
        LineRecorder recorder(*state, "KJV");
        state->download("KJV");
        // The row must change within the call itself, before any event is processed.
        QCOMPARE(downloadRow(*state, "KJV")->trailing, QString("cancel"));
        QVERIFY(QTest::qWaitFor([&] { return settled(*state, "KJV"); }, 30000));

        // One connecting line and at least two percentages, which takes a text large enough to
        // arrive in several pieces.
        QVERIFY2(recorder.lines.size() >= 3, qPrintable(recorder.lines.join(" | ")));
        QCOMPARE(recorder.lines.first(), QString("Connecting\u2026"));
        static const QRegularExpression percent(QStringLiteral("^(\\d+)%  downloading\u2026$"));
        // Starts below zero so that 0% is accepted as the first figure; after that each must be
        // strictly higher, as the recorder has already merged repeats.
        int before = -1;
        for (const QString &line : recorder.lines.mid(1)) {
            const QRegularExpressionMatch match = percent.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QVERIFY(match.captured(1).toInt() > before);
            before = match.captured(1).toInt();
        }
        QCOMPARE(sectionOf(*state, "KJV"), QString("My Bibles"));
        QCOMPARE(downloadRow(*state, "KJV")->trailing, QString("chevron"));
        QCOMPARE(testsupport::readFile(DownloadService::localPath("kjv.json")), m_kjv);
        QVERIFY(snackText().isEmpty());
    }

    void withoutLengthStaysIndeterminate()
    {
        // Without a length there is no total to work out a percentage from, so the connecting line
        // must be the only one up to the end.
        QVERIFY(inject("web.json", {{"noContentLength", true}, {"method", "GET"}}));
        auto provider = loadedProvider();
        auto state = openReaderSheet(provider.get());
        LineRecorder recorder(*state, "WEB");
        state->download("WEB");
        QVERIFY(QTest::qWaitFor([&] { return settled(*state, "WEB"); }, 30000));
        QCOMPARE(recorder.lines, QStringList{"Connecting\u2026"});
        QCOMPARE(sectionOf(*state, "WEB"), QString("My Bibles"));
    }

    void cancelOnAStalledBody()
    {
        // The body stops after 2000 bytes, so the download cannot finish before it is cancelled.
        QVERIFY(inject("kjv.json", {{"stallAfterBytes", 2000}, {"method", "GET"}}));
        auto provider = loadedProvider();
        auto state = openReaderSheet(provider.get());
        state->download("KJV");
        // Waits for real bytes, so that a part file exists for the cancel to remove.
        QVERIFY(QTest::qWaitFor([&] {
            const auto progress = DownloadService::currentProgress("kjv.json");
            return progress && progress->received > 0;
        }));
        QVERIFY(hasPart("kjv.json"));
        state->cancel("KJV");
        // Progress is cleared within cancel(), but the message arrives later and has to be waited
        // for. It is the same text as for a failed download.
        QVERIFY(settled(*state, "KJV"));
        QVERIFY(QTest::qWaitFor([&] { return !snackText().isEmpty(); }));
        QCOMPARE(snackText(), QString("Download failed for King James Version. Check your connection."));
        QVERIFY(!hasPart("kjv.json"));
        QCOMPARE(downloadRow(*state, "KJV")->trailing, QString("get"));
        QCOMPARE(sectionOf(*state, "KJV"), QString("Suggested"));
    }

    void everyAttemptFailingThenGetAgain()
    {
        // The count has to cover all the attempts of one download; if the service tried a sixth
        // time, that request would succeed and the test would fail.
        QVERIFY(inject("kjv.json", {{"status", 500}, {"count", 5}, {"method", "GET"}}));
        auto provider = loadedProvider();
        auto state = openReaderSheet(provider.get());
        state->download("KJV");
        QVERIFY(QTest::qWaitFor([&] { return settled(*state, "KJV"); }, 30000));
        QCOMPARE(snackText(), QString("Download failed for King James Version. Check your connection."));
        QCOMPARE(downloadRow(*state, "KJV")->trailing, QString("get"));

        // Lifts the faults but leaves the files in place, so the same sheet can now fetch the
        // version without putting it again.
        QVERIFY(m_server->reset());
        state->download("KJV");
        QVERIFY(QTest::qWaitFor([&] { return settled(*state, "KJV"); }, 30000));
        QVERIFY(state->isReady("KJV"));
        QCOMPARE(sectionOf(*state, "KJV"), QString("My Bibles"));
    }

    // A version that cannot be written here (a full disk) is told so, not to check the connection.
    void aFullDiskIsToldAsSuch()
    {
        auto provider = loadedProvider();
        auto state = openReaderSheet(provider.get());
        {
            // The limit of 4096 bytes is far below the size of the text. The wait stays inside
            // this block so that the limit holds until the download has ended.
            testsupport::FullDisk disk(4096, testsupport::FullDisk::Way::FileSizeLimit);
            state->download("KJV");
            QVERIFY(QTest::qWaitFor([&] { return settled(*state, "KJV"); }, 30000));
        }
        QCOMPARE(snackText(), QString("Download failed for King James Version: it could not be saved on this computer. "
                                      "Free some disk space and try again."));
        QVERIFY(!hasPart("kjv.json"));
        QCOMPARE(downloadRow(*state, "KJV")->trailing, QString("get"));
    }

    void callbackSheetShowsASpinnerAndItsOwnFailureText()
    {
        QVERIFY(inject("web.json", {{"status", 404}, {"count", 5}, {"method", "GET"}}));
        auto provider = loadedProvider();
        // Built by hand, since openReaderSheet() makes the other kind of sheet. This kind shows a
        // spinner where the reader's sheet offers cancel, and its message leaves out the advice on
        // the connection.
        VersionSelectionSheetState state;
        state.setMainProvider(provider.get());
        state.open();
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        state.download("WEB");
        QCOMPARE(downloadRow(state, "WEB")->trailing, QString("spinner"));
        QVERIFY(QTest::qWaitFor([&] { return settled(state, "WEB"); }, 30000));
        QCOMPARE(snackText(), QString("Download failed for World English Bible."));
    }

    // A changed server copy shows "UPDATE"; Update replaces the file and forgets the old text in
    // memory; an update cut off on the way keeps the old copy, ready, with its badge.
    void updateReplacesOnlyWhenComplete_data()
    {
        QTest::addColumn<bool>("callbackSheet");
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("reader's sheet") << false << false;
        QTest::newRow("reader's sheet, cut off") << false << true;
        QTest::newRow("callback sheet") << true << false;
        QTest::newRow("callback sheet, cut off") << true << true;
    }
    void updateReplacesOnlyWhenComplete()
    {
        QFETCH(bool, callbackSheet);
        QFETCH(bool, cutOff);
        // Fetched through the service and not written with Fixture::install(), so that the update
        // check has validators to compare with the server's.
        testsupport::waitFor(DownloadService::ensureFile("web.json"));
        auto provider = loadedProvider();
        // Brings the old text into memory, so that the end of the test can tell whether it was
        // kept or forgotten.
        provider->fetchVerses("WEB");
        const QByteArray changed = longVersionText();
        // Changed after the first fetch and before the sheet opens, because opening starts the
        // update check.
        putRelease("web.json", changed);

        std::unique_ptr<VersionSheetState> state;
        if (callbackSheet)
            state = std::make_unique<VersionSelectionSheetState>();
        else
            state = std::make_unique<VersionSelectorSheetState>();
        state->setMainProvider(provider.get());
        state->open();
        QVERIFY(QTest::qWaitFor([&] { return state->hasUpdate("WEB"); }));
        QVERIFY(downloadRow(*state, "WEB")->updatable);
        QCOMPARE(downloadRow(*state, "WEB")->trailing, QString("update"));

        // Injected only once the badge is up. The connection closes after 300 bytes, far short of
        // the new text, and the count is high enough for repeated attempts.
        if (cutOff)
            QVERIFY(inject("web.json", {{"closeAfterBytes", 300}, {"count", 10}, {"method", "GET"}}));
        state->update("WEB");
        QVERIFY(downloadRow(*state, "WEB")->downloading);
        // The version stays among the reader's own during an update, as the old copy remains
        // usable.
        QCOMPARE(sectionOf(*state, "WEB"), QString("My Bibles"));
        QVERIFY(QTest::qWaitFor([&] { return settled(*state, "WEB"); }, 30000));

        QVERIFY(state->isReady("WEB"));
        QVERIFY(!hasPart("web.json"));
        if (cutOff) {
            QCOMPARE(testsupport::readFile(DownloadService::localPath("web.json")), m_web);
            QVERIFY(state->hasUpdate("WEB"));
            QCOMPARE(downloadRow(*state, "WEB")->trailing, QString("update"));
            QVERIFY(!provider->versionVerses("WEB").isEmpty());
            // Only the common beginning is compared, since the reader's sheet adds "Check your
            // connection." and the callback sheet does not.
            QVERIFY(snackText().startsWith("Download failed for World English Bible."));
        } else {
            QCOMPARE(testsupport::readFile(DownloadService::localPath("web.json")), changed);
            QVERIFY(!state->hasUpdate("WEB"));
            QVERIFY(provider->versionVerses("WEB").isEmpty());
            // The next update check compares with the new copy's validators.
            QVERIFY(!testsupport::waitFor(DownloadService::hasRemoteUpdate("web.json")));
            QVERIFY(snackText().isEmpty());
        }
    }

    // A download goes on when its sheet closes; "Get" in a later sheet joins it.
    void laterSheetJoinsTheRunningDownload()
    {
        // The delay keeps the first transfer running while the first sheet is destroyed and the
        // second opens.
        QVERIFY(inject("kjv.json", {{"delayMs", 300}, {"method", "GET"}}));
        auto provider = loadedProvider();
        auto first = openReaderSheet(provider.get());
        first->download("KJV");
        first->close();
        first.reset();
        auto second = openReaderSheet(provider.get());
        // Progress is shown only by a sheet that asked for the download, so the new one offers
        // "get" although the transfer is still under way.
        QCOMPARE(downloadRow(*second, "KJV")->trailing, QString("get"));
        second->download("KJV");
        QVERIFY(QTest::qWaitFor([&] { return settled(*second, "KJV"); }, 30000));
        QVERIFY(second->isReady("KJV"));
        // A single GET proves that the second request joined the first; a separate download would
        // have made it two.
        QCOMPARE(m_server->requestCount("GET", "/" + downloadsReleaseFolder + "kjv.json"), 1);
    }
};

VELTRANE_TEST_MAIN(TestVersionDownloads)
#include "tst_versiondownloads.moc"
