// The desktop workspace's state and the reading settings' font import.

#include "TestSupport.h"
#include "pages/workspace/DesktopWorkspaceState.h"
#include "providers/FontProvider.h"
#include "widgets/settings/FontImportFlow.h"

#include <QtTest/QtTest>

namespace {
// A font installed on the machine. The import test copies it, so where it is absent that test
// stops at the copy.
const QString sampleFont = QStringLiteral("/usr/share/fonts/truetype/andika/Andika-Regular.ttf");
}

// The class has no fields: each slot makes the state or provider it needs as a local, so no slot
// relies on what another left behind.
class TestWorkspaceState : public QObject
{
    Q_OBJECT
private slots:
    void pagesAreBuiltOnFirstVisitAndKept()
    {
        DesktopWorkspaceState state;
        state.setInitialIndex(1);
        state.page(state.index());
        state.setInitialIndex(3); // taken once only
        QCOMPARE(state.index(), 1);
        QVERIFY(state.isBuilt(1));
        QVERIFY(!state.isBuilt(2));
        // Selecting is enough to build a page. Going back to 1 does not discard page 2, while 0,
        // never visited, stays unbuilt.
        state.select(2);
        state.select(1);
        QVERIFY(state.isBuilt(2));
        QVERIFY(!state.isBuilt(0));
        QCOMPARE(state.index(), 1);
    }

    void navigationRequestsLandOneStepLater()
    {
        DesktopWorkspaceState state;
        state.setInitialIndex(1);
        QSignalSpy changed(&state, &DesktopWorkspaceState::changed);
        state.navigationVisibility(1, false);
        // The request waits for the event loop, which has not run since the call; the QTRY_VERIFY
        // below spins it until the bar is hidden.
        QVERIFY(state.navigationVisible()); // not yet
        QTRY_VERIFY(!state.navigationVisible());

        // Selecting the current destination again leaves it hidden; another one shows it again.
        state.select(1);
        QVERIFY(!state.navigationVisible());
        state.select(0);
        QVERIFY(state.navigationVisible());

        // Requests of destinations that are not current are ignored; one whose destination stopped
        // being current before the step is dropped.
        state.navigationVisibility(1, false);
        // The wait lets the event loop run. Without it, a request wrongly accepted would still be
        // pending and the check would pass regardless.
        QTest::qWait(20);
        QVERIFY(state.navigationVisible());
        // Destination 0 is current here, so the request is accepted, but 3 is selected before the
        // event loop runs and the hide must not reach it.
        state.navigationVisibility(0, false);
        state.select(3);
        QTest::qWait(20);
        QVERIFY(state.navigationVisible());
        QCOMPARE(state.index(), 3);
    }

    void searchBuildsTheReaderThenRequests()
    {
        DesktopWorkspaceState state;
        state.setInitialIndex(5);
        state.page(5);
        QSignalSpy requests(state.searchRequests(), &SearchRequests::changed);
        state.searchAction();
        QCOMPARE(state.index(), 1);
        QVERIFY(state.isBuilt(1));
        // The switch from 5 to the reader at index 1 is immediate, while the request is still to
        // come, so the reader's page is built before the request is raised.
        QCOMPARE(requests.count(), 0);
        QTRY_COMPARE(state.searchRequests()->value(), 1);
        // The value counts up instead of being a flag, so a repeated search is still a change: 1
        // becomes 2.
        state.searchAction(); // already on the reader: one more request
        QTRY_COMPARE(state.searchRequests()->value(), 2);
    }

    // The import reports what happened, also when nothing was imported.
    void fontImportReportsWhatHappened()
    {
        // Declared before the provider, so the folders outlive it.
        testsupport::TestFolders folders;
        FontProvider fonts;
        // Loading finishes through the event loop; the imports and the counts of custom fonts
        // below start from a loaded provider.
        QTRY_VERIFY(fonts.isLoaded());
        testsupport::LogCapture log;

        FontImportOutcome none = FontImportFlow::run(fonts, {});
        QVERIFY(none.message.isEmpty());
        QVERIFY(log.contains(QStringLiteral("No file selected by user")));

        const QString picked = QDir(folders.root()).filePath(QStringLiteral("picked/Reading.ttf"));
        QDir().mkpath(QFileInfo(picked).path());
        QVERIFY(QFile::copy(sampleFont, picked));
        // Two paths are refused as a whole, even though the file is a good font. The message is
        // compared by its start only, because detail may follow the general error text.
        FontImportOutcome two = FontImportFlow::run(fonts, {picked, picked});
        QVERIFY(two.message.startsWith(FontImportFlow::errorMessage(QString())));
        QCOMPARE(two.durationMs, 5000);
        QVERIFY(fonts.customFonts().isEmpty());

        FontImportOutcome missing = FontImportFlow::run(fonts, {QDir(folders.root()).filePath(QStringLiteral("none/Gone.ttf"))});
        QCOMPARE(missing.message, FontImportFlow::noFileMessage());

        // The same file given as a URL is accepted, and its log line holds the local path. The
        // plain path given afterwards is recognised as the same font.
        FontImportOutcome imported = FontImportFlow::run(fonts, {QUrl::fromLocalFile(picked).toString()});
        QCOMPARE(imported.message, FontImportFlow::importedMessage());
        QCOMPARE(imported.durationMs, 4000);
        QCOMPARE(fonts.customFonts().size(), 1);
        QVERIFY(log.contains(QStringLiteral("File path: ") + picked));

        // Importing it again imports nothing, and says so.
        FontImportOutcome again = FontImportFlow::run(fonts, {picked});
        QVERIFY(again.message != FontImportFlow::importedMessage());
        QVERIFY2(again.message.contains(QStringLiteral("already imported")), qPrintable(again.message));
        QCOMPARE(fonts.customFonts().size(), 1);
    }
};

VELTRANE_TEST_MAIN(TestWorkspaceState)
#include "tst_workspacestate.moc"
