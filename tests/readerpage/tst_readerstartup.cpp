// The reader page's start-up (first run, the stored position with its offset, an initial verse, a
// failure) and its pause and resume.

#include "ReaderPageFixture.h"
#include "platform/WakeLock.h"
#include "services/SyncService.h"

#include <climits>

using namespace readerpage;

// Starts reader pages on different stored preferences and checks which chapter, offset, highlight
// or failure results, then what pausing and resuming store and trigger. PreferenceStore carries
// the state between the steps: tests write to it after creating the Fixture and before the
// provider and page, because the stored values are used while those start. Results are read once
// the page is no longer loading. Window changes are given as plain calls to setWindowState, so no
// window is needed.
class TestReaderStartup : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    void firstRunOpensGenesisOne()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        QCOMPARE(provider->selectedVersion(), QStringLiteral("AMH"));
        QCOMPARE(page->shownChapterKey(), genesis1);
        QCOMPARE(page->body(), HomePageState::Chapter);
        QVERIFY(!page->shownVerses().isEmpty());
        QCOMPARE(page->fontSize(), 16.0);
        QCOMPARE(provider->scrollControllerFor("AMH", provider->currentIndex())->offset(), 0.0);
        QCOMPARE(provider->pageController(), page->pageController());
        // Start-up itself records the opened chapter, without any navigation.
        QCOMPARE(provider->history().recent("AMH"), QStringList{genesis1});
        QCOMPARE(page->streakChecksStarted(), 1);
        QVERIFY(page->failureText().isEmpty());
    }

    // Stored "lastBook", "lastChapter" and "index" (absent: empty text, 0, INT_MIN) and the chapter the
    // reader opens, as an index of the chapter keys (-1: the book's first chapter, named by lastBook).
    void storedPosition_data()
    {
        QTest::addColumn<QString>("lastBook");
        QTest::addColumn<int>("lastChapter");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        // Malachi begins at index 925, so its chapter 4 is 925 + 3 = 928.
        QTest::newRow("book and chapter") << "ትንቢተ ሚልክያስ" << 4 << INT_MIN << 928;
        // When the book is unknown the stored chapter 3 is ignored as well, and the index decides
        // alone.
        QTest::newRow("book not found: the index") << "Nowhere" << 3 << 7 << 7;
        QTest::newRow("book not found, index -1: the first chapter") << "Nowhere" << 3 << -1 << 0;
        // 5000 lies past the 1189 chapter keys, so the reader falls back to index 0 instead of the
        // last chapter.
        QTest::newRow("book not found, index beyond: the first chapter") << "Nowhere" << 3 << 5000 << 0;
        QTest::newRow("no chapter stored: chapter 1") << "ትንቢተ ሚልክያስ" << 0 << INT_MIN << 925;
        QTest::newRow("only the index") << "" << 0 << 12 << 12;
    }
    void storedPosition()
    {
        QFETCH(QString, lastBook);
        QFETCH(int, lastChapter);
        QFETCH(int, index);
        QFETCH(int, expected);
        Fixture fixture;
        PreferenceStore &prefs = PreferenceStore::instance();
        // Each preference is written just when the row supplies it, so an absent value is really a
        // missing key and not a stored empty text or zero.
        if (!lastBook.isEmpty())
            prefs.setString("lastBook", lastBook);
        if (lastChapter > 0)
            prefs.setInt("lastChapter", lastChapter);
        if (index != INT_MIN)
            prefs.setInt("index", index);
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        QCOMPARE(provider->currentIndex(), expected);
        QCOMPARE(page->shownChapterKey(), provider->chapterKeys().at(expected));
        // Checks the expected index against the book's name too, for the rows whose book exists.
        if (!lastBook.isEmpty() && lastBook != u"Nowhere")
            QVERIFY(page->shownChapterKey().startsWith(lastBook));
    }

    void positionAndOffsetLastAcrossARestart()
    {
        Fixture fixture;
        {
            auto provider = loadedProvider();
            auto page = startedPage(*provider);
            testsupport::waitFor(page->navigateAndWait(true));
            testsupport::waitFor(page->navigateAndWait(true));
            QCOMPARE(page->shownChapterKey(), QStringLiteral("ኦሪት ዘፍጥረት 3"));
            // A chapter change stores the new chapter's offset.
            QCOMPARE(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey), 0.0);
            page->scrollEnded(640);
            QCOMPARE(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey), 640.0);
            // Moves the offset without a scrollEnded call, so the 720 stored afterwards can come
            // from the pause alone and differs from the 640 stored before.
            provider->scrollControllerFor("AMH", provider->currentIndex())->setOffset(720);
            page->setWindowState(false, false); // minimised: paused
            QCOMPARE(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey), 720.0);
        }
        // The first page and provider are gone by now, and this drops the loaded text as well. The
        // Fixture lives on, so the preferences survive, as they would across a restart.
        FetchVerses::resetForTests();
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        QCOMPARE(page->shownChapterKey(), QStringLiteral("ኦሪት ዘፍጥረት 3"));
        QCOMPARE(provider->scrollControllerFor("AMH", provider->currentIndex())->offset(), 720.0);
    }

    void initialVerseIsShownHighlighted()
    {
        Fixture fixture;
        // A stored position that points elsewhere, so the test shows that the initial verse wins
        // over it.
        PreferenceStore::instance().setString("lastBook", "ትንቢተ ሚልክያስ");
        auto provider = loadedProvider();
        // Created without text. The selected verse compares equal to it and yet has text, so
        // equality of verses does not depend on the text.
        const Verse wanted(QStringLiteral("የዮሐንስ ወንጌል"), 3, 16, QString());
        auto page = startedPage(*provider, wanted);
        QCOMPARE(page->shownChapterKey(), QStringLiteral("የዮሐንስ ወንጌል 3"));
        // Highlighted after the frame, through the navigation service.
        QTRY_COMPARE(provider->selectedVerses(), QList<Verse>{wanted});
        QVERIFY(provider->isNavigationHighlight());
        QVERIFY(!provider->selectedVerses().first().text().isEmpty()); // the loaded verse, with its text
        QCOMPARE(provider->currentVerse()->verse(), 16);
    }

    void aFailedStartUpIsToldAndEndsLoadingOnce()
    {
        Fixture fixture;
        // The provider still finishes its initial load with this unknown version; the failure is
        // reported by the page's start.
        PreferenceStore::instance().setString("selectedVersion", "NOPE");
        auto provider = loadedProvider();
        // Built by hand instead of through startedPage, so that the spy is connected before the
        // start and start can be called twice.
        HomePageState page;
        QSignalSpy finished(&page, &HomePageState::loadingFinished);
        page.setProvider(provider.get());
        page.start();
        page.start(); // a second start does nothing
        QVERIFY(QTest::qWaitFor([&] { return !page.isLoading(); }));
        QCOMPARE(page.failureText(), QStringLiteral("Failed to initialize app: Version not available: NOPE"));
        QCOMPARE(messageText(), page.failureText());
        // Leaves time for a second loadingFinished, which the repeated start must not cause.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!page.isLoading());
    }

    void pauseStoresReleasesAndPushesResumeCountsTheStreak()
    {
        Fixture fixture;
        SyncService sync(nullptr, PreferenceStore::instance());
        // Provided before the page exists and for the whole test, so that each pause can reach
        // this service and its pushes can be counted.
        const Provision provided = ProvidedInstance<SyncService>::provideScoped(&sync);
        auto provider = loadedProvider();
        auto page = startedPage(*provider);
        // Start-up has already run a streak check, so later counts are compared with this value.
        const int streakBefore = page->streakChecksStarted();
        provider->scrollControllerFor("AMH", provider->currentIndex())->setOffset(300);
        // Switched on so that the check after the pause proves it was released.
        WakeLock::setEnabled(true);

        page->setWindowState(true, false); // shown, not active: nothing
        QCOMPARE(sync.quietPushes(), 0);
        page->setWindowState(false, false); // hidden: paused
        QCOMPARE(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey), 300.0);
        QVERIFY(!WakeLock::isEnabled());
        QCOMPARE(sync.quietPushes(), 1);
        // Hiding an already paused page must not push again; another push needs a resume in
        // between, which is why the last hide of the test raises the count to 2.
        page->setWindowState(false, false);
        QCOMPARE(sync.quietPushes(), 1); // still paused
        QCOMPARE(page->streakChecksStarted(), streakBefore);

        page->setWindowState(true, true); // shown and active: resumed
        QCOMPARE(page->streakChecksStarted(), streakBefore + 1);
        page->setWindowState(false, false);
        QCOMPARE(sync.quietPushes(), 2);
    }
};

VELTRANE_TEST_MAIN(TestReaderStartup)
#include "tst_readerstartup.moc"
