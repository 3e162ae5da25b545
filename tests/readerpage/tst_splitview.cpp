// The split view: the second version's chapter through the book-name mapping, the proportional
// scroll synchronisation, the splitter, and the reader's toggle.

#include "ReaderPageFixture.h"
#include "pages/reader/SplitViewWidgetState.h"
#include "providers/VersionSwitch.h"
#include "utils/ScrollController.h"

using namespace readerpage;

// Drives the split view state against a real provider and page, without drawing anything. The
// tests that need a provider create the Fixture first, load the provider, then bind a
// SplitViewWidgetState with setProvider. Chapter, second version and split mode live in the
// provider, and the state reads them from there. Scroll positions pass between two
// ScrollControllers. Tests that show KJV text skip when kjv.json was not built.
class TestSplitView : public QObject
{
    Q_OBJECT

private slots:
    void syncedScrollOffset_data()
    {
        QTest::addColumn<double>("sourceMax");
        QTest::addColumn<double>("sourceMin");
        QTest::addColumn<double>("sourceOffset");
        QTest::addColumn<double>("targetMax");
        QTest::addColumn<double>("targetMin");
        QTest::addColumn<double>("expected");
        // 500 is half of the source range 0 to 1000, so the target lands at half of 300, which is
        // 150.
        QTest::newRow("middle to middle") << 1000.0 << 0.0 << 500.0 << 300.0 << 0.0 << 150.0;
        // Both minimums count: (350 - 100) / (1100 - 100) is a quarter, and 50 + 0.25 * (250 - 50)
        // gives 100.
        QTest::newRow("with minimum extents") << 1100.0 << 100.0 << 350.0 << 250.0 << 50.0 << 100.0;
        // Overscroll is clamped: 1200 of 1000 would give 360, but the target stops at its maximum
        // of 300.
        QTest::newRow("beyond the end") << 1000.0 << 0.0 << 1200.0 << 300.0 << 0.0 << 300.0;
        QTest::newRow("above the top") << 1000.0 << 0.0 << -50.0 << 300.0 << 0.0 << 0.0;
        // A source with equal extents has no proportion to divide by; the target then rests at its
        // own minimum, 20.
        QTest::newRow("source without range") << 0.0 << 0.0 << 0.0 << 300.0 << 20.0 << 20.0;
        QTest::newRow("target without range") << 1000.0 << 0.0 << 500.0 << 20.0 << 20.0 << 20.0;
    }
    void syncedScrollOffset()
    {
        QFETCH(double, sourceMax);
        QFETCH(double, sourceMin);
        QFETCH(double, sourceOffset);
        QFETCH(double, targetMax);
        QFETCH(double, targetMin);
        QFETCH(double, expected);
        QCOMPARE(SplitViewWidgetState::syncedScrollOffset(sourceMax, sourceMin, sourceOffset, targetMax, targetMin), expected);
    }

    // AMH | KJV side by side and stacked: the same chapter in both panes.
    void theSecondPaneShowsTheSameChapter_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("side by side") << true;
        QTest::newRow("stacked") << false;
    }
    void theSecondPaneShowsTheSameChapter()
    {
        QFETCH(bool, vertical);
        Fixture fixture;
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        // The spy must exist before the toggle, or the request would be missed.
        QSignalSpy sheet(page.get(), &HomePageState::versionSheetRequested);
        page->toggleSplitView();
        // The first toggle only asks for a second version; the split begins once
        // chooseSecondVersion names one.
        QCOMPARE(sheet.count(), 1);
        QCOMPARE(sheet.first().at(0).toString(), QStringLiteral("Select Second Version"));
        QCOMPARE(sheet.first().at(2).toString(), QStringLiteral("AMH"));
        page->chooseSecondVersion("KJV");
        QVERIFY(provider->isSplitView());
        QCOMPARE(page->body(), HomePageState::Split);
        provider->setVerticalSplit(vertical);

        SplitViewWidgetState split;
        split.setProvider(provider.get());
        // The chapter is changed with the split already on, so the second pane has to follow
        // through the book-name mapping.
        provider->setCurrentIndex(int(provider->chapterKeys().indexOf(QStringLiteral("የዮሐንስ ወንጌል 3"))));
        QCOMPARE(split.isVerticalSplit(), vertical);
        QCOMPARE(split.primaryChapterKey(), QStringLiteral("የዮሐንስ ወንጌል 3"));
        QCOMPARE(split.secondaryChapterKey(), QStringLiteral("John 3"));
        QCOMPARE(split.secondaryVerses().size(), 36);
        // The list counts from 0, so index 15 is verse 16.
        QVERIFY(split.secondaryVerses().at(15).text().contains("God so loved the world"));
        QCOMPARE(split.primaryVerses().size(), provider->versesByChapter().value("የዮሐንስ ወንጌል 3").size());
        // Each version keeps its own history, with the chapter under that version's book name, so
        // one move adds an entry to both.
        QCOMPARE(provider->history().recent("KJV").first(), QStringLiteral("John 3"));
        QCOMPARE(provider->history().recent("AMH").first(), QStringLiteral("የዮሐንስ ወንጌል 3"));

        split.toggleOrientation();
        QCOMPARE(split.isVerticalSplit(), !vertical);
        page->toggleSplitView();
        QVERIFY(!provider->isSplitView());
        QCOMPARE(page->body(), HomePageState::Chapter);
    }

    void onePaneLeadsTheOther()
    {
        Fixture fixture;
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        auto provider = loadedProvider();
        // Without a page to choose the version, the test prepares KJV itself before turning the
        // split on.
        VersionSwitch::initializeVersion("KJV", *provider);
        provider->setSplitView(true, QStringLiteral("KJV"));
        SplitViewWidgetState split;
        split.setProvider(provider.get());
        ScrollController *primary = split.primaryController();
        ScrollController *secondary = split.secondaryController();
        QVERIFY(primary && secondary && primary != secondary);
        primary->setAttached(true);
        secondary->setAttached(true);
        // The primary scrolls over 0 to 1000 and the secondary over 0 to 400, so equal proportions
        // give different offsets and a plain copy would fail.
        primary->setExtents(0, 1000, 600);
        secondary->setExtents(0, 400, 600);

        primary->setOffset(500); // the middle brings the other to its middle
        QVERIFY(split.isSyncPending());
        // The sync is queued, not done inside setOffset, so the test waits: 500 / 1000 * 400 is
        // 200.
        QTRY_COMPARE(secondary->offset(), 200.0);

        split.paneDragged(SplitViewWidgetState::Secondary); // the dragged pane leads
        // 100 of 400 is a quarter, so the primary must end at 250. Its own move to 900 is
        // overridden because the secondary leads until its scroll ends.
        secondary->setOffset(100);
        primary->setOffset(900); // the other pane's own moves do not lead meanwhile
        // Runs the queued sync at once, so the next check needs no waiting.
        split.flushScrollSync();
        QCOMPARE(primary->offset(), 250.0);
        split.paneScrollEnded(SplitViewWidgetState::Secondary);
        // With the secondary's drag over the primary leads again, and its end maps to the
        // secondary's end, 400.
        primary->setOffset(1000);
        split.flushScrollSync();
        QCOMPARE(secondary->offset(), 400.0);

        secondary->setAttached(false); // a follower not attached: dropped
        // An attached follower would go to 0 here; the detached one keeps 400.
        primary->setOffset(0);
        split.flushScrollSync();
        QCOMPARE(secondary->offset(), 400.0);
    }

    void theSplitterStaysWithinItsBoundsAndLocksToTheMiddle()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        SplitViewWidgetState split;
        split.setProvider(provider.get());
        QCOMPARE(split.splitRatio(), 0.5);
        QVERIFY(!split.splitterMovable());
        split.dragSplitter(200, 1000); // locked: nothing
        QCOMPARE(split.splitRatio(), 0.5);
        split.toggleSplitterLock();
        // The drag is a share of the total length added to the current ratio: 0.5 + 200 / 1000 is
        // 0.7.
        split.dragSplitter(200, 1000);
        QCOMPARE(split.splitRatio(), 0.7);
        // 0.7 + 0.9 would be 1.6, so the ratio stops at maxRatio.
        split.dragSplitter(900, 1000);
        QCOMPARE(split.splitRatio(), SplitViewWidgetState::maxRatio);
        split.dragSplitter(-5000, 1000);
        QCOMPARE(split.splitRatio(), SplitViewWidgetState::minRatio);
        split.toggleOrientation(); // the ratio stays
        QCOMPARE(split.splitRatio(), SplitViewWidgetState::minRatio);
        // Locking again drops the dragged ratio and returns to the middle.
        split.toggleSplitterLock();
        QCOMPARE(split.splitRatio(), 0.5);
    }

    void swipesOverTheSplitViewMoveBothPanes()
    {
        Fixture fixture;
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        auto provider = loadedProvider();
        VersionSwitch::initializeVersion("KJV", *provider);
        provider->setSplitView(true, QStringLiteral("KJV"));
        SplitViewWidgetState split;
        split.setProvider(provider.get());
        split.dragStarted();
        // Both drags end at the same speed, -900, so only the drag's shape decides: 80 down
        // against 100 across is refused, 20 against 300 turns the chapter.
        split.dragUpdated(-100, 80); // too diagonal
        QVERIFY(!split.dragEnded(-900));
        split.dragStarted();
        split.dragUpdated(-300, 20);
        QVERIFY(split.dragEnded(-900));
        // A leftward swipe goes forward, here from chapter 1 to 2. The wait allows for a turn that
        // is finished later.
        QTRY_COMPARE(split.primaryChapterKey(), QStringLiteral("ኦሪት ዘፍጥረት 2"));
        QCOMPARE(split.secondaryChapterKey(), QStringLiteral("Genesis 2"));
    }

    void aVersionNotListedReadsAsTheFirstListedOrEnglish()
    {
        Fixture fixture;
        MainProvider bare(MainProvider::InitialLoad::Skip); // no versions listed
        QCOMPARE(SplitViewWidgetState::versionLanguage(bare, "AMH"), QStringLiteral("en"));
        auto provider = loadedProvider();
        // An unknown name takes the language of the first listed version, here "am"; "en" is left
        // for an empty list, as above.
        QCOMPARE(SplitViewWidgetState::versionLanguage(*provider, "NOPE"), QStringLiteral("am"));
        QCOMPARE(SplitViewWidgetState::versionLanguage(*provider, "KJV"), QStringLiteral("en"));
    }

    void panesHaveTheirVersionSheets()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        // kjv.json is not installed here, since only the arguments of the sheet request are
        // compared.
        provider->setSplitView(true, QStringLiteral("KJV"));
        SplitViewWidgetState split;
        split.setProvider(provider.get());
        QSignalSpy sheet(&split, &SplitViewWidgetState::versionSheetRequested);
        split.showVersionSheet(SplitViewWidgetState::Primary);
        split.showVersionSheet(SplitViewWidgetState::Secondary);
        // The arguments are the pane's number, the title, the pane's own version and the version
        // in the other pane; the last two swap places for the second pane.
        QCOMPARE(sheet.at(0), (QVariantList{0, "Select Primary Version", "AMH", "KJV"}));
        QCOMPARE(sheet.at(1), (QVariantList{1, "Select Secondary Version", "KJV", "AMH"}));
    }
};

VELTRANE_TEST_MAIN(TestSplitView)
#include "tst_splitview.moc"
