// The reader's reading area: the chapter swipe and its keys, the on-demand load of a chapter's book,
// the chrome states while scrolling, the double tap, the back action, and a walk through every chapter
// of the built-in text.

#include "ReaderPageFixture.h"
#include "models/ChapterKey.h"
#include "platform/Clock.h"

using namespace readerpage;

// Drives HomePageState by direct calls, without a window: pointers, drags, scroll updates, taps
// and back go in, and the outcome is read from the page and from the provider. The two share the
// current chapter and the verse selection, so a change made on one side is checked on the other.
// Each test creates the Fixture, then a loaded provider, then a started page; they are destroyed
// in reverse, so the page goes before the provider it points to. Chapter changes and book loads
// can finish later, which is why many checks wait.
class TestReaderBody : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    // Runs after each test and data row, even when a check ended it early, so the clock fixed by
    // doubleTap does not leak into the next one.
    void cleanup() { Clock::resetForTests(); }

    void swipesAndKeysCrossFromMalachiToMatthewAndBack_data()
    {
        QTest::addColumn<bool>("bySwipe");
        QTest::newRow("swipe") << true;
        QTest::newRow("Left and Right") << false;
    }
    void swipesAndKeysCrossFromMalachiToMatthewAndBack()
    {
        QFETCH(bool, bySwipe);
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        // Malachi 4 is directly followed by Matthew 1, so a single step crosses from the one book
        // to the other.
        provider->setCurrentIndex(int(provider->chapterKeys().indexOf(malachi4)));
        QCOMPARE(page->shownChapterKey(), malachi4);
        provider->toggleVerse(false, page->shownVerses().first());

        // A failed QVERIFY in here returns from the lambda alone; the test then carries on to the
        // waiting compare after the call.
        const auto move = [&](bool next) {
            if (!bySwipe) {
                page->navigate(next);
                return;
            }
            // The finger is lifted before the drag is reported as ended, and the gesture must
            // still count as a one-finger swipe.
            page->pointerDown();
            page->dragStarted();
            page->dragUpdated(next ? -120 : 120, 10);
            page->dragUpdated(next ? -120 : 120, 10);
            page->pointerUp();
            // Negative velocity means next and positive means previous. 350 is the slowest that
            // still turns the chapter; the "slow" row of the next test, at 349, does not.
            QVERIFY(page->dragEnded(next ? -900 : 350));
        };
        move(true);
        QTRY_COMPARE(page->shownChapterKey(), matthew1);
        QVERIFY(provider->selectedVerses().isEmpty());
        // The chapter reached by the move must also be on top of the reading history.
        QCOMPARE(provider->history().recent("AMH").first(), matthew1);
        move(false);
        QTRY_COMPARE(page->shownChapterKey(), malachi4);
    }

    // Drags that end without changing the chapter.
    void dragsThatAreNotSwipes_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("pointers");
        QTest::newRow("slow") << -349.0 << -300.0 << 0.0 << 1;
        // A long sideways drag is not enough by itself: with no velocity at the end the chapter
        // stays.
        QTest::newRow("no velocity") << 0.0 << -300.0 << 0.0 << 1;
        // Fast enough, but 150 across is exactly 1.5 times 100 down, and the sideways part has to
        // exceed that ratio. The 151 in the last check of the test passes.
        QTest::newRow("diagonal") << -900.0 << -150.0 << 100.0 << 1;
        // Speed and direction would both qualify here; the second pointer alone rules the drag
        // out.
        QTest::newRow("two fingers") << -900.0 << -300.0 << 0.0 << 2;
    }
    void dragsThatAreNotSwipes()
    {
        QFETCH(double, velocity);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(int, pointers);
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        for (int i = 0; i < pointers; ++i)
            page->pointerDown();
        page->dragStarted();
        page->dragUpdated(dx, dy);
        QVERIFY(!page->dragEnded(velocity));
        // Gives a wrongly started chapter change time to arrive, so that the next check does not
        // pass merely by looking too early.
        QTest::qWait(20);
        QCOMPARE(page->shownChapterKey(), genesis1);
        QVERIFY(HomePageState::isChapterSwipe(-350, -151, 100)); // just over both bounds
    }

    // Takes one book out of the loaded text, moves to a chapter of it while the workers are held,
    // and looks at the pending state. Leaving the inner block frees the workers, and the load then
    // completes.
    void aChapterWhoseBookIsNotLoadedLoadsItOnce()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        // With 1189 keys this is index 1186, chapter 20 of Revelation, whose last chapter is 22.
        const int index = int(provider->chapterKeys().size()) - 3; // the last book merges back in its place
        const QString key = provider->chapterKeys().at(index);
        provider->unloadBookForTests("AMH", ChapterKey::bookOf(key));
        {
            // The waiting compare for the loaded chapter has to stay outside this block, since the
            // load cannot run until the destructor releases the pool's threads.
            HeldWorkers held; // the book's parse waits until the checks below are done
            provider->setCurrentIndex(index);
            QCOMPARE(page->body(), HomePageState::Loading);
            QVERIFY(page->isLoadingChapter());
            for (int i = 0; i < 3; ++i)
                emit provider->changed(); // rebuilds start no second load
            QCOMPARE(page->bookLoadsStarted(), 1);
        }
        QTRY_COMPARE(page->body(), HomePageState::Chapter);
        QCOMPARE(page->shownChapterKey(), key);
        QVERIFY(!page->shownVerses().isEmpty());
        QCOMPARE(page->bookLoadsStarted(), 1);
        QVERIFY(!page->isLoadingChapter());
    }

    // Makes the first load fail by replacing the assets, then restores them. The failure must stay
    // on show until the provider reports a change, which starts exactly one more load.
    void aFailedLoadShowsTheEmptyTextAndARebuildRetries()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        const int index = int(provider->chapterKeys().size()) - 3; // the last book merges back in its place
        const QString key = provider->chapterKeys().at(index);
        provider->unloadBookForTests("AMH", ChapterKey::bookOf(key));
        {
            testsupport::TemporaryAssets nowhere; // the built-in text cannot be read meanwhile
            // Drops what the service has already loaded, so that the load started below has to go
            // to the assets.
            FetchVerses::resetForTests();
            provider->setCurrentIndex(index);
            QTRY_COMPARE(page->body(), HomePageState::Empty);
            QCOMPARE(HomePageState::emptyText(), QStringLiteral("No verses available for this version."));
            // Leaves time for an unwanted retry to show up in the count.
            QTest::qWait(20);
            QCOMPARE(page->bookLoadsStarted(), 1); // no retry on its own
        }
        // The replaced assets are gone with the block above, so the load that this signal triggers
        // can succeed.
        emit provider->changed();
        QTRY_COMPARE(page->body(), HomePageState::Chapter);
        QCOMPARE(page->shownChapterKey(), key);
        QCOMPARE(page->bookLoadsStarted(), 2);
    }

    // Scrolling down hides, scrolling up shows; (chromeVisible, headerExpanded) after each.
    void chromeFollowsScrolling_data()
    {
        QTest::addColumn<bool>("fullScreenReading");
        QTest::addColumn<bool>("desktop");
        // This column and the next hold what chromeVisible and headerExpanded must return after
        // scrolling down, so false means hidden.
        QTest::addColumn<bool>("hiddenChrome");
        QTest::addColumn<bool>("hiddenHeader");
        // In the narrow layout the header collapses while the chrome stays; with full-screen
        // reading on, both go. The desktop layout keeps both whatever the setting.
        QTest::newRow("narrow") << false << false << true << false;
        QTest::newRow("narrow, full-screen reading") << true << false << false << false;
        QTest::newRow("desktop layout") << false << true << true << true;
        QTest::newRow("desktop layout, full-screen reading") << true << true << true << true;
    }
    void chromeFollowsScrolling()
    {
        QFETCH(bool, fullScreenReading);
        QFETCH(bool, desktop);
        QFETCH(bool, hiddenChrome);
        QFETCH(bool, hiddenHeader);
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        page->setFullScreenReading(fullScreenReading);
        page->setDesktopLayout(desktop);

        page->scrollStarted();
        page->scrollUpdated(30, 100, false);
        QVERIFY(page->chromeVisible() && page->headerExpanded()); // 30 decides nothing
        // A second update of 30, making 60 in all, now has the effect that the first one did not.
        page->scrollUpdated(30, 130, false);
        QCOMPARE(page->chromeVisible(), hiddenChrome);
        QCOMPARE(page->headerExpanded(), hiddenHeader);
        // Chrome hidden by scrolling is not full screen, even in the row where both parts are
        // gone.
        QVERIFY(!page->isFullScreen());

        page->scrollUpdated(-40, 90, true); // overscroll: nothing
        page->pointerDown();
        page->pointerDown();
        page->scrollUpdated(-40, 90, false); // two fingers: nothing
        QCOMPARE(page->headerExpanded(), hiddenHeader);
        page->pointerUp();
        page->pointerUp();
        // The same update of -40 was ignored during overscroll and with two pointers down; with
        // both lifted it brings back the chrome and the header.
        page->scrollUpdated(-40, 90, false);
        QVERIFY(page->chromeVisible() && page->headerExpanded());
    }

    void doubleTap_data()
    {
        QTest::addColumn<bool>("fullScreenReading");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("selected");
        // The first tap selects the verse at once. The second falls inside the window, so it
        // switches to full screen instead of toggling, and one verse stays selected.
        QTest::newRow("299 ms: full screen") << true << 299 << true << 1;
        // At exactly 300 ms the window is over: the second tap is an ordinary one and deselects
        // the verse.
        QTest::newRow("300 ms: two selection taps") << true << 300 << false << 0;
        QTest::newRow("setting off: two selection taps") << false << 100 << false << 0;
    }
    void doubleTap()
    {
        QFETCH(bool, fullScreenReading);
        QFETCH(int, gapMs);
        QFETCH(bool, fullScreen);
        QFETCH(int, selected);
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        page->setFullScreenReading(fullScreenReading);
        // With the clock fixed, the gap between the taps is exactly gapMs however slowly the test
        // runs; otherwise the 299 and 300 rows could not be told apart.
        Clock::setNowForTests(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        page->tapVerse(2);
        QCOMPARE(provider->selectedVerses().size(), 1);
        Clock::advanceForTests(gapMs);
        page->tapVerse(2);
        QCOMPARE(page->isFullScreen(), fullScreen);
        QCOMPARE(page->chromeVisible(), !fullScreen);
        QCOMPARE(provider->selectedVerses().size(), selected);
    }

    // Selection and full screen are both set up before the first back, so the order is visible:
    // one press clears the selection, the next leaves full screen, and the third returns false
    // because nothing is left to undo.
    void backClearsTheSelectionThenRestoresTheChrome()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        page->setFullScreenReading(true);
        page->toggleFullScreen();
        provider->toggleVerse(false, page->shownVerses().first());
        QVERIFY(page->handleBack());
        QVERIFY(provider->selectedVerses().isEmpty());
        QVERIFY(page->isFullScreen());
        QVERIFY(page->handleBack());
        QVERIFY(!page->isFullScreen() && page->chromeVisible() && page->headerExpanded());
        QVERIFY(!page->handleBack());
    }

    // "Next" from Genesis 1 shows every chapter of the built-in text once, in order, each with its
    // verses, up to Revelation 22; "previous" walks back the same way.
    void walksEveryChapterForwardAndBack()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        const QStringList keys = provider->chapterKeys();
        QCOMPARE(keys.size(), 1189);
        QCOMPARE(keys.last(), QStringLiteral("የዮሐንስ ራእይ 22"));
        QCOMPARE(page->shownChapterKey(), genesis1);
        for (qsizetype i = 1; i < keys.size(); ++i) {
            // Each step is waited for, so the next one starts from the chapter that has just been
            // checked.
            testsupport::waitFor(page->navigateAndWait(true));
            QCOMPARE(page->shownChapterKey(), keys.at(i));
            QVERIFY2(!page->shownVerses().isEmpty(), qPrintable(keys.at(i)));
        }
        testsupport::waitFor(page->navigateAndWait(true)); // no chapter after the last
        QCOMPARE(page->shownChapterKey(), keys.last());
        // The page already shows the last key, so the first step back must land on the one before
        // it, index 1187 of 0 to 1188.
        for (qsizetype i = keys.size() - 2; i >= 0; --i) {
            testsupport::waitFor(page->navigateAndWait(false));
            QCOMPARE(page->shownChapterKey(), keys.at(i));
            QVERIFY2(!page->shownVerses().isEmpty(), qPrintable(keys.at(i)));
        }
        QCOMPARE(page->shownChapterKey(), genesis1);
    }
};

VELTRANE_TEST_MAIN(TestReaderBody)
#include "tst_readerbody.moc"
