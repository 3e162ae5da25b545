// The download dialog in QML, offscreen, against the local server: "Connecting…", determinate and
// indeterminate progress, the failure form and Retry, Cancel and Background, joining a download that
// runs in the background, and the result handed back once.

#include "FullDisk.h"
#include "ItemFinder.h"
#include "LocalServer.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "services/DownloadService.h"
#include "widgets/DownloadDialogState.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using testsupport::LocalServer;

namespace {
// Has no leading slash, as putFile is given it; m_remotePath puts one in front, as the server
// counts requests by their path.
const QString dialogReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

// Makes a body that starts like an SQLite file but holds no tables. The length 16 is given
// explicitly because the signature ends in a zero byte, at which a constructor without a length
// would stop. For 1536 * 1024 bytes the filler is 1,572,864 - 16 = 1,572,848 bytes.
QByteArray sqliteBytes(int size)
{
    QByteArray bytes("SQLite format 3\0", 16);
    bytes += QByteArray(size - bytes.size(), '\x02');
    return bytes;
}

} // namespace

// One server serves the whole class, while folders, engine, window and calling screen are made
// anew for each test. The tests steer the server by faults, then watch the dialog's items by
// object name and the number of GET requests that arrived.
class TestDownloadDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    // Declared after the folder it serves from, so it is destroyed before that folder is removed.
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<testsupport::TestFolders> m_folders;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Not owned through this pointer: the window's content item is its parent, so it is gone once
    // cleanup has reset the window.
    QQuickItem *m_screen = nullptr; // the calling screen
    // 1,572,864 bytes, which the dialog shows as 1.5 MB. The hint for the real file says 10.8 MB,
    // so the tests can tell which of the two sizes is shown.
    const QByteArray m_strongs = sqliteBytes(1536 * 1024);
    const QString m_remotePath = QStringLiteral("/") + dialogReleaseFolder + QStringLiteral("strongs.sqlite");

    // Looks the item up afresh on each call, since the dialogs and their forms come and go. Gives
    // null when there is no such item.
    QQuickItem *item(const QString &objectName) { return testsupport::findItem(m_window->contentItem(), objectName); }
    QString text(const QString &objectName)
    {
        QQuickItem *found = item(objectName);
        // A missing item yields a text such as "<no downloadDialogLabel>", so a failed comparison
        // says what was not found and no null pointer is followed.
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
    }
    bool shows(const QString &objectName)
    {
        QQuickItem *found = item(objectName);
        // An item inside a hidden parent counts as not visible too, so asking for a form also
        // tells whether the dialog around it is shown.
        return found && found->isVisible();
    }
    void click(const QString &objectName)
    {
        // A rendered frame first: the dialog has laid out the form that just appeared.
        QSignalSpy frame(m_window.get(), &QQuickWindow::frameSwapped);
        // The spy already listens when the frame is requested, so its arrival cannot be missed.
        m_window->update();
        QVERIFY(frame.wait(2000));
        QQuickItem *button = item(objectName);
        QVERIFY2(button && button->isVisible(), qPrintable(objectName));
        testsupport::clickItem(m_window.get(), button);
    }
    // Counts since the last reset of the server; each test starts from 0.
    int gets() { return m_server->requestCount("GET", m_remotePath); }
    // The fault is a copy, so adding the path leaves the caller's object alone. Without a "count"
    // it strikes one request: a stalled first GET is followed by a retry that goes through.
    bool inject(OJson fault)
    {
        fault["path"] = Json::toStd(m_remotePath);
        return m_server->inject(fault);
    }

    // A dialog made straight from QML, as a QML screen would use it.
    QObject *openDialog(QSignalSpy **finished)
    {
        // Creation is split in two, so that parent, file name and title are set before the dialog
        // completes; with a plain create() it would complete without them.
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Veltrane/widgets/DownloadDialog.qml")));
        QObject *dialog = component.beginCreate(m_engine->rootContext());
        if (!dialog) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // The QObject parent owns the dialog, while the "parent" property is the item it is shown
        // over. Both are needed.
        dialog->setParent(m_screen);
        dialog->setProperty("parent", QVariant::fromValue(m_screen));
        dialog->setProperty("fileName", QStringLiteral("strongs.sqlite"));
        dialog->setProperty("title", QStringLiteral("Strong's Concordance"));
        component.completeCreate();
        *finished = new QSignalSpy(dialog, SIGNAL(finished(QVariant)));
        // Opened only after the spy is in place, so that a dialog finishing at once is still
        // recorded. The spy belongs to the caller, who must check the returned dialog first: on
        // failure the spy pointer is left untouched.
        QMetaObject::invokeMethod(dialog, "open");
        return dialog;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>(m_files.path());
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        // Points the download addresses to the local server. It has to be set before the first
        // download starts.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_server->url("/veltrane/bible-data").toString().toUtf8());
        m_server->putFile(dialogReleaseFolder + "strongs.sqlite", m_strongs);
    }

    void init()
    {
        // Clears the faults and request counts of the test before; the file put in initTestCase
        // goes on being served.
        QVERIFY(m_server->reset());
        m_folders = std::make_unique<testsupport::TestFolders>();
        // The second time is how long a transfer may stand still before it is given up and tried
        // again. Tests that need a longer stall set their own values, and this line brings the
        // usual ones back for the next test.
        DownloadService::setTimingForTests(50ms, 800ms);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 600);
        QQmlComponent screen(m_engine.get());
        screen.setData("import QtQuick\nItem { anchors.fill: parent }", QUrl());
        m_screen = qobject_cast<QQuickItem *>(screen.create());
        QVERIFY2(m_screen, qPrintable(screen.errorString()));
        // The parent item places the screen in the window, which its anchors need; the QObject
        // parent below it makes the window delete it.
        m_screen->setParentItem(m_window->contentItem());
        m_screen->setParent(m_window->contentItem());
        m_window->show();
        // Frames are drawn once the window is exposed, and click waits for one.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The order matters: downloads are ended first, as a test may leave one running that still
        // writes into the folders. The window goes before the engine that made its items, and the
        // folders go last.
        DownloadService::resetForTests();
        m_window.reset();
        m_engine.reset();
        m_folders.reset();
    }

    void sizeLines_data()
    {
        // Sizes are in MB of 1,048,576 bytes with one decimal: 3565158 / 1048576 gives 3.4, and
        // 471040 / 1048576 is 0.449, shown as 0.4. A total of -1 means that no length was
        // declared.
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing yet") << qint64(0) << qint64(-1) << "0.0 MB downloaded";
        QTest::newRow("no length") << qint64(3565158) << qint64(-1) << "3.4 MB downloaded";
        QTest::newRow("a declared zero is no length") << qint64(10) << qint64(0) << "0.0 MB downloaded";
        QTest::newRow("with length") << qint64(3565158) << qint64(13631488) << "3.4 / 13.0 MB";
        QTest::newRow("a file under 1 MB") << qint64(235520) << qint64(471040) << "0.2 / 0.4 MB";
        // Both sizes alike: the end of a 79.3 MB file never reads "79.3 / 79 MB".
        QTest::newRow("the whole file") << qint64(83150224) << qint64(83150224) << "79.3 / 79.3 MB";
    }

    void sizeLines()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QString, label);
        QCOMPARE(DownloadDialogState::sizeLabel(received, total), label);
    }

    // The size said before the server declares the length is the size of the data step's file, in
    // the dialog's MB of 1,048,576 bytes, as the bar will count it. The commentaries come from the
    // shared data: without it (as without the Amharic text) the data step serves a small sample.
    void sizeHints_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("fromSharedData");
        QTest::newRow("cross references") << "cross_references.sqlite" << "0.4 MB" << false;
        QTest::newRow("Strong's") << "strongs.sqlite" << "10.8 MB" << false;
        QTest::newRow("commentaries") << "early_fathers_commentaries_json.json" << "79.3 MB" << true;
        QTest::newRow("KJV with Strong's numbers") << "kjv_strongs_grouped.json" << "7.1 MB" << false;
        QTest::newRow("KJV") << "kjv.json" << "4.2 MB" << false;
        // A file without a known size gets the words "several MB" in place of a number.
        QTest::newRow("no hint") << "web.json" << "several MB" << false;
    }
    void sizeHints()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, hint);
        QFETCH(bool, fromSharedData);
        QCOMPARE(DownloadDialogState::sizeHint(fileName), hint);
        const QString made = testsupport::dataStepFile(fileName);
        // With only the sample at hand the file made is far smaller than 79.3 MB, so its size says
        // nothing about the hint.
        if (fromSharedData && testsupport::amharicTextIsSample())
            return;
        // Compares the hint with the size of the file actually made, so a data file that grew past
        // its hint fails here. Skipped when that file is not there, or when the hint is no number.
        if (!made.isEmpty() && hint != u"several MB")
            QCOMPARE(DownloadDialogState::sizeText(QFileInfo(made).size()), hint);
    }

    // Connecting…, then a determinate bar while the body arrives (a stall, then a retry), then the
    // path once the file is complete.
    void progressThenPath()
    {
        // The delay of 400 ms leaves time to see "Connecting…" and stays below the 800 ms allowed
        // for a standstill. The stall after 100,000 bytes then holds the bar still while it is
        // checked.
        QVERIFY(inject({{"delayMs", 400}, {"stallAfterBytes", 100000}}));
        auto future = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        QTRY_VERIFY(shows("downloadDialogProgressForm"));
        QCOMPARE(text("downloadDialogHeading"), QString("Downloading Strong's Concordance"));
        QCOMPARE(text("downloadDialogSubtitle"), QString("This is a one-time download (~10.8 MB)."));
        QCOMPARE(text("downloadDialogLabel"), QString("Connecting\u2026"));
        QVERIFY(item("downloadDialogProgress")->property("indeterminate").toBool());
        QVERIFY(!shows("downloadDialogFailureForm"));

        // 100000 / 1572864 is about 0.064 of the bar. In the label the same bytes are 0.095 MB,
        // shown as 0.1.
        QTRY_COMPARE(item("downloadDialogProgress")->property("value").toDouble(), 100000.0 / m_strongs.size());
        QVERIFY(!item("downloadDialogProgress")->property("indeterminate").toBool());
        QCOMPARE(text("downloadDialogLabel"), QString("0.1 / 1.5 MB"));
        // Once the server has said the length, the subtitle says that size, the one the bar counts to.
        QCOMPARE(text("downloadDialogSubtitle"), QString("This is a one-time download (~1.5 MB)."));

        // Nothing is done to end the stall: after 800 ms the attempt is given up, and the next one
        // completes the file. That makes the two GET requests counted below.
        const std::optional<QString> path = testsupport::waitFor(future);
        QCOMPARE(path, std::optional<QString>(DownloadService::localPath("strongs.sqlite")));
        QTRY_VERIFY(!item("downloadDialog") || !shows("downloadDialogHeading"));
        QCOMPARE(gets(), 2);
    }

    void noLengthShowsIndeterminateBarAndCancelStopsIt()
    {
        QVERIFY(inject({{"noContentLength", true}, {"stallAfterBytes", 200000}}));
        // Set after init, which allows 800 ms: with that, a retry could come before the click and
        // spoil the count of one request.
        DownloadService::setTimingForTests(50ms, 20000ms); // the stall lasts until the cancel
        QSignalSpy *finished = nullptr;
        QObject *dialog = openDialog(&finished);
        QVERIFY(dialog);
        std::unique_ptr<QSignalSpy> spy(finished);

        // 200000 / 1048576 is 0.19, shown as 0.2; without a total the label has no second figure.
        QTRY_COMPARE(text("downloadDialogLabel"), QString("0.2 MB downloaded"));
        QVERIFY(item("downloadDialogProgress")->property("indeterminate").toBool());

        click("downloadDialogCancel");
        QTRY_COMPARE(spy->count(), 1);
        // A null value is how the dialog reports that it ended without a file.
        QVERIFY(spy->at(0).at(0).isNull());
        QVERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(!DownloadService::progressStream("strongs.sqlite"));
        // Leaves time for a retry or a second finished signal to turn up, as the checks after it
        // can only prove the absence of what had a chance to happen.
        QTest::qWait(200);
        QCOMPARE(gets(), 1); // no retry after a cancel
        QVERIFY(!DownloadService::isDownloaded("strongs.sqlite"));
        QCOMPARE(spy->count(), 1);
    }

    void failureFormThenRetry()
    {
        // Ten failures outlast the three attempts made, so the failure form is certain to appear.
        QVERIFY(inject({{"status", 404}, {"count", 10}}));
        QSignalSpy *finished = nullptr;
        QObject *dialog = openDialog(&finished);
        QVERIFY(dialog);
        std::unique_ptr<QSignalSpy> spy(finished);

        QTRY_VERIFY(shows("downloadDialogFailureForm"));
        QVERIFY(!shows("downloadDialogProgressForm"));
        QCOMPARE(text("downloadDialogHeading"), QString("Could not download data"));
        QCOMPARE(text("downloadDialogSubtitle"), QString("Check your internet connection and try again."));
        QCOMPARE(gets(), 3);
        // A failure alone does not finish the dialog: it waits for Retry or Close.
        QCOMPARE(spy->count(), 0);

        // Also sets the request count back, which is why a single GET is expected at the end and
        // not a fourth.
        QVERIFY(m_server->reset()); // the server recovers
        // Holds the answer back for 300 ms, long enough to see the form return to "Connecting…".
        QVERIFY(inject({{"delayMs", 300}}));
        click("downloadDialogRetry");
        QTRY_VERIFY(shows("downloadDialogProgressForm"));
        QCOMPARE(text("downloadDialogHeading"), QString("Downloading Strong's Concordance"));
        QCOMPARE(text("downloadDialogLabel"), QString("Connecting\u2026"));
        QTRY_COMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toString(), DownloadService::localPath("strongs.sqlite"));
        QVERIFY(!dialog->property("visible").toBool());
        QCOMPARE(gets(), 1);
    }

    // A download that cannot be written here (a full disk) says so, not to check the connection, and
    // is not tried again in vain.
    void aFullDiskIsToldAsSuch()
    {
        // 65,536 bytes are far less than the 1,572,864 of the file, so writing fails partway. It
        // is held by pointer so that the limit can be lifted in the middle of the test.
        auto disk = std::make_unique<testsupport::FullDisk>(64 * 1024, testsupport::FullDisk::Way::FileSizeLimit);
        QSignalSpy *finished = nullptr;
        QObject *dialog = openDialog(&finished);
        QVERIFY(dialog);
        std::unique_ptr<QSignalSpy> spy(finished);
        QTRY_VERIFY(shows("downloadDialogFailureForm"));
        QCOMPARE(text("downloadDialogSubtitle"), AppMessages::lookup("en", "download_failed_disk_hint"));
        // One request, against the three made after a 404: trying again cannot help while the disk
        // is full.
        QCOMPARE(gets(), 1);
        // Lifts the limit, so the Retry that follows can write the whole file.
        disk.reset();
        click("downloadDialogRetry");
        QTRY_COMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toString(), DownloadService::localPath("strongs.sqlite"));
    }

    void closeAfterFailureGivesNothing()
    {
        QVERIFY(inject({{"status", 500}, {"count", 10}}));
        auto future = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        QTRY_VERIFY(shows("downloadDialogFailureForm"));
        click("downloadDialogClose");
        // An empty optional stands for "no file", the same answer as after a cancel or Background.
        QCOMPARE(testsupport::waitFor(future), std::optional<QString>());
    }

    // Background leaves the download running; a dialog opened again joins it, shows where it is at
    // once, and finishes with the path.
    void backgroundThenReopen()
    {
        QVERIFY(inject({{"stallAfterBytes", 300000}}));
        // The longer standstill leaves 2 seconds to send the first dialog away and open the second
        // while the transfer still rests at 300,000 bytes.
        DownloadService::setTimingForTests(50ms, 2000ms);
        auto first = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        QTRY_COMPARE(DownloadService::currentProgress("strongs.sqlite").value_or(DownloadProgress()).received, 300000);
        QTRY_COMPARE(text("downloadDialogLabel"), QString("0.3 / 1.5 MB"));
        click("downloadDialogBackground");
        // The first caller gets its empty answer at once, although the download goes on; it is not
        // told of the path later.
        QCOMPARE(testsupport::waitFor(first), std::optional<QString>());
        QVERIFY(DownloadService::progressStream("strongs.sqlite"));
        // Waits until the first dialog's items are gone, or the lookups below could find them
        // instead of those of the second.
        QTRY_VERIFY(!item("downloadDialogHeading"));

        auto second = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        QTRY_VERIFY(shows("downloadDialogLabel"));
        // Compared without waiting for a change: the joining dialog must begin with 300000 /
        // 1048576, shown as 0.3, and not with "Connecting…" or zero.
        QCOMPARE(text("downloadDialogLabel"), QString("0.3 / 1.5 MB"));
        QCOMPARE(testsupport::waitFor(second), std::optional<QString>(DownloadService::localPath("strongs.sqlite")));
        QCOMPARE(gets(), 2); // the stalled attempt and its retry: one download for both dialogs
    }

    void presentFileFinishesAtOnce()
    {
        // Writes the file where a finished download would lie, so the dialog has nothing to fetch,
        // as the count of 0 requests confirms.
        testsupport::writeFile(DownloadService::localPath("strongs.sqlite"), m_strongs);
        auto future = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        QCOMPARE(testsupport::waitFor(future), std::optional<QString>(DownloadService::localPath("strongs.sqlite")));
        QCOMPARE(gets(), 0);
    }

    void twoButtonsPressedQuicklyFinishOnce()
    {
        // Keeps the download waiting for 2 seconds, so that it cannot finish by itself while the
        // buttons are tried.
        QVERIFY(inject({{"delayMs", 2000}}));
        QSignalSpy *finished = nullptr;
        QObject *dialog = openDialog(&finished);
        QVERIFY(dialog);
        std::unique_ptr<QSignalSpy> spy(finished);
        QTRY_VERIFY(shows("downloadDialogBackground"));
        // The state object is called directly because click waits for a frame before each press,
        // which would give the dialog time to close in between.
        auto *state = dialog->property("dialogState").value<DownloadDialogState *>();
        QVERIFY(state);
        // The first call decides the result; the two after it must find the dialog already
        // finished and send nothing more.
        state->background();
        state->cancel();
        state->closeAfterFailure();
        QTRY_COMPARE(spy->count(), 1);
        QTest::qWait(100);
        QCOMPARE(spy->count(), 1);
        QVERIFY(spy->at(0).at(0).isNull());
    }

    void hiddenScreenShowsNoDialog()
    {
        m_screen->setVisible(false);
        auto future = showDownloadDialog(m_screen, "strongs.sqlite", "Strong's Concordance");
        // Finished already on return, without a turn of the event loop: a screen that is hidden
        // gets its empty answer immediately, and no download is started for it.
        QVERIFY(future.isFinished());
        QCOMPARE(future.result(), std::optional<QString>());
        QVERIFY(!item("downloadDialogHeading"));
        QVERIFY(!DownloadService::progressStream("strongs.sqlite"));
        // A null screen is treated like a hidden one.
        QCOMPARE(testsupport::waitFor(showDownloadDialog(nullptr, "strongs.sqlite", "x")), std::optional<QString>());
    }
};

VELTRANE_TEST_MAIN(TestDownloadDialog)
#include "tst_downloaddialog.moc"
