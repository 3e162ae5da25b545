// Moving the reader on the built-in text: to a chapter, to a verse, to the previous or next chapter,
// and to a notification's verse; the streak each road counts; the page move after the frame; a jump's
// highlight removed without touching a later selection; the verse whose cross references are shown.

#include "ReaderFixture.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "providers/NavigationService.h"
#include "services/StreakService.h"

#include <QtTest/QtTest>

// The scroll updates travel through a QTest column as a QVariant, which needs this declaration.
Q_DECLARE_METATYPE(QList<QPointF>)

using namespace readingstate;
using testsupport::LogCapture;

namespace {
// A chapter key is the book's name, a blank and the chapter number. The constant for John is the
// bare book name, and the tests append the chapter themselves.
const QString malachi4 = QStringLiteral("ትንቢተ ሚልክያስ 4");
const QString matthew1 = QStringLiteral("የማቴዎስ ወንጌል 1");
const QString john = QStringLiteral("የዮሐንስ ወንጌል");

// A root navigator as the notification open sees it.
class RecordingNavigator : public QQuickItem
{
    Q_OBJECT
public:
    // Set by the test before the open; it decides which of the two paths the navigation takes.
    bool readerOnTop = false;
    QVariantList opened;
    QVariantList sheets;
    // Q_INVOKABLE makes these callable by name through the meta-object, like the functions of a
    // QML item. The QVariant parameters match how QML functions take untyped arguments.
    Q_INVOKABLE bool isReaderOnTop() const { return readerOnTop; }
    Q_INVOKABLE void openReaderAt(const QVariant &verse) { opened << verse; }
    Q_INVOKABLE void showDailyVerse(const QVariant &verse) { sheets << verse; }
};
} // namespace

// The tests drive NavigationService directly and move time by hand through FrameScheduler, so
// delays can be checked to the millisecond. State changes on the provider can be read at once,
// while page moves and highlights need a frame to run first. Shared state is the streak counter
// and the navigator key: the first is reset before each row, the second by the tests that set it.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        // checkCount returns a reference to a counter shared by all tests in the process, so it
        // has to start from zero for each data row.
        StreakService::checkCount() = 0;
    }

    void goingToAChapter_data()
    {
        QTest::addColumn<int>("indexShift"); // from the key's own index
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("streak");
        QTest::newRow("loaded chapter") << 0 << matthew1 << "Navigating to chapter: " + matthew1 << true << 1;
        QTest::newRow("index below the list") << -100000 << matthew1 << "Invalid chapter index: " << false << 0;
        QTest::newRow("index past the list") << 100000 << matthew1 << "Invalid chapter index: " << false << 0;
        // The index is valid here, so it is the lookup by key that stops the move.
        QTest::newRow("chapter without verses") << 0 << "Nowhere 1" << "No verses found for chapter: Nowhere 1" << false << 0;
    }
    void goingToAChapter()
    {
        QFETCH(int, indexShift);
        QFETCH(QString, key);
        QFETCH(QString, logged);
        QFETCH(bool, moved);
        QFETCH(int, streak);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        // A shift of 0 uses the real index of Matthew 1. Other values are not added to it but
        // passed as the index itself, so -100000 is below the list whatever its length.
        const int index = indexShift == 0 ? int(provider->chapterKeys().indexOf(matthew1)) : indexShift;
        PageController pages;
        pages.setAttached(true);
        QSignalSpy pageMoves(&pages, &PageController::moveRequested);
        // The capture has to exist before the call, because the messages are logged during it.
        LogCapture log;
        NavigationService::navigateToChapter(*provider, index, key, &pages);
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        QCOMPARE(pageMoves.count(), 0); // never before the frame
        FrameScheduler::runFramesForTests();
        QCOMPARE(pageMoves.count(), moved ? 1 : 0);
        if (moved) {
            // The signal carries the target page and the value 300, and both are part of what is
            // checked.
            QCOMPARE(pageMoves.first(), QVariantList({index, 300}));
            QCOMPARE(provider->currentVerse()->chapterKey(), matthew1);
        }
        QCOMPARE(StreakService::checkCount(), streak);
    }

    // A stored streak day that is no date is logged; the reader moves all the same.
    void aDamagedStreakDayDoesNotStopTheReader()
    {
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        // The string has the form of a date, but February has no 30th day, so it fails as a date
        // and not as a pattern.
        PreferenceStore::instance().setString(StreakService::lastReadDateKey, QStringLiteral("2025-02-30"));
        LogCapture log;
        // The page controller is optional: with a null pointer the provider still changes chapter.
        NavigationService::navigateToChapter(*provider, int(provider->chapterKeys().indexOf(matthew1)), matthew1, nullptr);
        FrameScheduler::runFramesForTests();
        QCOMPARE(currentKey(*provider), matthew1);
        QVERIFY2(log.contains("Failed to update streak: Invalid date format in lastReadDate"), qPrintable(log.lines().join('\n')));
    }

    void aDetachedPageViewIsNotMoved()
    {
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        // The controller is left detached, unlike in the other tests with a signal spy. The
        // chapter changes all the same, but no page move is requested.
        PageController pages;
        QSignalSpy pageMoves(&pages, &PageController::moveRequested);
        NavigationService::navigateToChapter(*provider, int(provider->chapterKeys().indexOf(matthew1)), matthew1, &pages);
        FrameScheduler::runFramesForTests();
        QCOMPARE(pageMoves.count(), 0);
        QCOMPARE(currentKey(*provider), matthew1);
    }

    // A move overtaken before the frame: only the chapter the reader is on is followed.
    void aStalePageMoveIsDropped()
    {
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        PageController pages;
        pages.setAttached(true);
        QSignalSpy pageMoves(&pages, &PageController::moveRequested);
        // Both calls are made before a frame runs, so two page moves are waiting. When the frame
        // comes, the reader is on Malachi 4 and the move to Matthew 1 no longer fits the current
        // chapter.
        NavigationService::navigateToChapter(*provider, int(provider->chapterKeys().indexOf(matthew1)), matthew1, &pages);
        NavigationService::navigateToChapter(*provider, int(provider->chapterKeys().indexOf(malachi4)), malachi4, &pages);
        FrameScheduler::runFramesForTests();
        QCOMPARE(pageMoves.count(), 1);
        QCOMPARE(pageMoves.first().first().toInt(), int(provider->chapterKeys().indexOf(malachi4)));
    }

    // Across the testaments and back; nothing before the first key.
    void goingToTheNextOrPreviousChapter_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("to");
        // Also the expected number of page moves: a step that changes the chapter gives one of
        // each, a refused step gives none.
        QTest::addColumn<int>("streak");
        QTest::newRow("Malachi 4 to Matthew 1") << malachi4 << true << matthew1 << 1;
        QTest::newRow("Matthew 1 back to Malachi 4") << matthew1 << false << malachi4 << 1;
        QTest::newRow("nothing before the first") << QStringLiteral("ኦሪት ዘፍጥረት 1") << false << QStringLiteral("ኦሪት ዘፍጥረት 1") << 0;
    }
    void goingToTheNextOrPreviousChapter()
    {
        QFETCH(QString, from);
        QFETCH(bool, forward);
        QFETCH(QString, to);
        QFETCH(int, streak);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        // Placing the reader by index counts no streak, so the count at the end comes from the
        // navigation alone.
        provider->setCurrentIndex(int(provider->chapterKeys().indexOf(from)));
        PageController pages;
        pages.setAttached(true);
        QSignalSpy pageMoves(&pages, &PageController::moveRequested);
        // The call returns before its work is sure to be done, so the test waits for the result
        // before reading the provider.
        testsupport::waitFor(NavigationService::handleNavigation(forward, *provider, &pages));
        QCOMPARE(currentKey(*provider), to);
        FrameScheduler::runFramesForTests();
        QCOMPARE(pageMoves.count(), streak);
        QCOMPARE(StreakService::checkCount(), streak);
    }

    // John 3:14 is written together with 15: the jump highlights and reveals that row, the streak is
    // counted twice (chapter and verse), and the highlight goes 3 s after the scroll.
    void goingToAVerseOnARangeRow()
    {
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        const QString key = john + QStringLiteral(" 3");
        const int index = int(provider->chapterKeys().indexOf(key));
        const QList<Verse> chapter = provider->versesByChapter().value(key);
        // Looks for the row by its first verse number. A row's position in the list need not be
        // its verse number minus one, since a row can hold a range.
        const auto range = std::find_if(chapter.cbegin(), chapter.cend(), [](const Verse &v) { return v.verse() == 14; });
        QVERIFY(range != chapter.cend());
        QCOMPARE(range->verseEnd(), std::optional<int>(15));

        ScrollController *controller = provider->scrollControllerFor(provider->selectedVersion(), index);
        // Stands in for the chapter's list with a viewport 600 high and rows of 50, which makes
        // the scroll target below computable.
        reader::FakeChapterList list(controller, chapter, 600, 50);
        QSignalSpy reveals(controller, &ScrollController::animateRequested);
        PageController pages;
        // The controller is not attached, so this test concerns the scroll inside the chapter and
        // not the page move.
        NavigationService::navigateToVerse(*provider, Verse(john, 3, 14, QString()), &pages);
        QCOMPARE(currentKey(*provider), key);
        QCOMPARE(StreakService::checkCount(), 2);
        FrameScheduler::runFramesForTests();
        // The selection holds the chapter's own row for 14 and 15, not the verse object that was
        // passed in.
        QCOMPARE(provider->selectedVerses(), QList<Verse>{*range});
        QVERIFY(provider->isNavigationHighlight());
        FrameScheduler::advanceForTests(300 + 360);
        QCOMPARE(list.positionRequests, 1);
        QCOMPARE(reveals.count(), 1);
        const double rowTop = (range - chapter.cbegin()) * 50.0;
        // The row is placed at 0.3 of the free height, (600 - 50) × 0.3 = 165 below the top of the
        // viewport. A row at index 13 starts at 13 × 50 = 650, so the list would scroll to 485.
        QCOMPARE(reveals.first().at(0).toDouble(), rowTop - (600 - 50) * 0.3);
        // One millisecond short of 3 s the highlight must still be there; the next step of 1
        // reaches the limit and removes it.
        FrameScheduler::advanceForTests(2999);
        QCOMPARE(provider->selectedVerses().size(), 1);
        FrameScheduler::advanceForTests(1);
        QVERIFY(provider->selectedVerses().isEmpty());
    }

    void goingToAVerseOfAMissingChapter_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("chapter not listed: the first chapter") << true;
        QTest::newRow("no chapters: nothing changes") << false;
    }
    void goingToAVerseOfAMissingChapter()
    {
        QFETCH(bool, keys);
        reader::BuiltInText text;
        // A provider that skips its initial load has no chapter keys, which gives the second case.
        std::unique_ptr<MainProvider> provider = keys ? loadedProvider() : std::make_unique<MainProvider>(MainProvider::InitialLoad::Skip);
        // Starting away from 0 makes the fallback visible; otherwise index 0 at the end would
        // prove nothing.
        if (keys)
            provider->setCurrentIndex(5);
        LogCapture log;
        NavigationService::navigateToVerse(*provider, Verse(QStringLiteral("Nowhere"), 9, 1, QString()), nullptr);
        FrameScheduler::advanceForTests(5000);
        QCOMPARE(provider->currentIndex(), 0);
        QVERIFY(provider->selectedVerses().isEmpty());
        // Index 0 and an empty selection are expected in both cases, so the log message is what
        // tells the two paths apart.
        QVERIFY(log.contains(keys ? "Chapter not found" : "No chapters to go to"));
        // Falling back to the first chapter counts as one chapter visit. The second count, for the
        // verse, is not made because no verse was reached.
        QCOMPARE(StreakService::checkCount(), keys ? 1 : 0);
    }

    // A jump's clearing removes its own highlight only, and only while nothing changed the selection.
    void aJumpsHighlightOutlivesNoLaterSelection_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("nothing: the highlight goes") << "" << QList<int>{};
        QTest::newRow("a tap: it stays") << "tap" << QList<int>{1, 5};
        // At the time of the check the second jump's 3 s are still running, so both highlighted
        // verses are selected. They go together later.
        QTest::newRow("a second jump: it takes both") << "jump" << QList<int>{1, 7};
        // With verses 3 and 4 already selected, the jump to verse 1 adds no highlight of its own,
        // so there is nothing for it to clear.
        QTest::newRow("jump over the user's selection: theirs stays") << "selectedBefore" << QList<int>{3, 4};
        // Clearing the selection ends the jump's claim on it. The verse tapped afterwards must
        // survive the clearing that was already scheduled.
        QTest::newRow("cleared and tapped again") << "clear" << QList<int>{2};
    }
    void aJumpsHighlightOutlivesNoLaterSelection()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QList<int>, selectedAfter);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        const QString key = QStringLiteral("ኦሪት ዘፍጥረት 1");
        const QList<Verse> chapter = provider->versesByChapter().value(key);
        // The selection has to be made before the jump, because the jump looks at what is selected
        // when it sets its highlight.
        if (meanwhile == "selectedBefore") {
            provider->toggleVerse(false, chapter.at(2));
            provider->toggleVerse(false, chapter.at(3));
        }
        NavigationService::navigateToVerse(*provider, chapter.at(0), nullptr);
        FrameScheduler::advanceForTests(1000);
        if (meanwhile == "tap") {
            provider->toggleVerse(false, chapter.at(4));
        } else if (meanwhile == "jump") {
            NavigationService::navigateToVerse(*provider, chapter.at(6), nullptr);
            FrameScheduler::advanceForTests(1);
        } else if (meanwhile == "clear") {
            provider->clearSelectedVerses();
            provider->toggleVerse(false, chapter.at(1));
        }
        // About 3400 ms have now passed since the first jump, more than its 3 s. A second jump
        // made at 1000 ms is only about 2400 ms old and has not cleared yet.
        FrameScheduler::advanceForTests(2400); // the first jump's clearing is due
        if (meanwhile == "selectedBefore")
            QVERIFY(!provider->isNavigationHighlight());
        QList<int> numbers;
        for (const Verse &verse : provider->selectedVerses())
            numbers << verse.verse();
        QCOMPARE(numbers, selectedAfter);
        // Long enough for the second jump's own clearing, which removes verse 1 along with verse
        // 7.
        FrameScheduler::advanceForTests(5000);
        if (meanwhile == "jump")
            QVERIFY(provider->selectedVerses().isEmpty()); // the second clears its own
    }

    // A notification's verse: the sheet over the reader, or the reader on the verse and the sheet
    // 400 ms later; the verse's text from the version when loaded, else empty; never a streak.
    void openingANotificationsVerse_data()
    {
        QTest::addColumn<bool>("readerOnTop");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("hasText");
        QTest::newRow("reader on top") << true << "AMH" << true;
        QTest::newRow("another page on top") << false << "AMH" << true;
        // A version without text does not stop the open: the sheet still appears, with an empty
        // verse text.
        QTest::newRow("version not loaded") << false << "KJV" << false;
    }
    void openingANotificationsVerse()
    {
        QFETCH(bool, readerOnTop);
        QFETCH(QString, version);
        QFETCH(bool, hasText);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        // The notification call takes no provider argument, so the test provides one for the
        // length of the row.
        const auto provision = ProvidedInstance<MainProvider>::provideScoped(provider.get());
        RecordingNavigator navigator;
        navigator.readerOnTop = readerOnTop;
        // The key must be set before the call; without a navigator the open would go into its
        // retries instead.
        VerseNavigationUtil::setNavigatorKey(&navigator);
        NavigationService::navigateToVerseFromNotification(Verse(john, 3, 16, QString()), version);
        // With the reader on top the sheet comes at once and no route is opened. Otherwise the
        // route is opened at once and the sheet is still missing.
        QCOMPARE(navigator.opened.size(), readerOnTop ? 0 : 1);
        QCOMPARE(navigator.sheets.size(), readerOnTop ? 1 : 0);
        // The two steps, 399 and 1, pin the delay to exactly 400 ms. In the first row they also
        // show that no second sheet follows.
        FrameScheduler::advanceForTests(399);
        QCOMPARE(navigator.sheets.size(), readerOnTop ? 1 : 0);
        FrameScheduler::advanceForTests(1);
        QCOMPARE(navigator.sheets.size(), 1);
        const Verse shown = navigator.sheets.first().value<Verse>();
        // The expected verse has an empty text, yet it equals a shown verse that has one, so
        // equality leaves the text out. That is why the text is checked on its own below.
        QCOMPARE(shown, Verse(john, 3, 16, QString()));
        QCOMPARE(shown.text().isEmpty(), !hasText);
        QCOMPARE(StreakService::checkCount(), 0);
        // The navigator is a local object, so the shared key is cleared before it is destroyed.
        VerseNavigationUtil::setNavigatorKey(nullptr);
    }

    // Without a navigator the open is tried again every 200 ms, ten times.
    void aNotificationWaitsForTheNavigator_data()
    {
        QTest::addColumn<int>("navigatorAfterMs"); // -1: never
        QTest::newRow("built after a second") << 1000;
        QTest::newRow("never built") << -1;
    }
    void aNotificationWaitsForTheNavigator()
    {
        QFETCH(int, navigatorAfterMs);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        const auto provision = ProvidedInstance<MainProvider>::provideScoped(provider.get());
        RecordingNavigator navigator;
        navigator.readerOnTop = true;
        NavigationService::navigateToVerseFromNotification(Verse(john, 3, 16, QString()), "AMH");
        if (navigatorAfterMs >= 0) {
            // The tries up to 1000 ms find no navigator. Once the key is set, the next try, 200 ms
            // later, can show the sheet.
            FrameScheduler::advanceForTests(navigatorAfterMs);
            VerseNavigationUtil::setNavigatorKey(&navigator);
        }
        // Ten tries at 200 ms take 2000 ms, so after 2200 ms the retries are over even when no
        // navigator was ever set.
        FrameScheduler::advanceForTests(2200);
        QCOMPARE(navigator.sheets.size(), navigatorAfterMs >= 0 ? 1 : 0);
        // For the row without a navigator this sets one too late, and the count must stay 0. For
        // the other row it must stay 1, so a successful open is not repeated.
        VerseNavigationUtil::setNavigatorKey(&navigator);
        FrameScheduler::advanceForTests(1000); // no retry left after ten
        QCOMPARE(navigator.sheets.size(), navigatorAfterMs >= 0 ? 1 : 0);
        VerseNavigationUtil::setNavigatorKey(nullptr);
    }

    // From a page above the reader: the chapter and the highlight, cross references closed, the page
    // view jumped, no streak; a chapter the version lacks changes nothing.
    void goingToAVerseFromAnotherPage_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("moves");
        QTest::newRow("a verse of the version") << john << true;
        QTest::newRow("a book it lacks") << "Nowhere" << false;
    }
    void goingToAVerseFromAnotherPage()
    {
        QFETCH(QString, book);
        QFETCH(bool, moves);
        reader::BuiltInText text;
        const auto provider = loadedProvider();
        const auto provision = ProvidedInstance<MainProvider>::provideScoped(provider.get());
        PageController pages;
        pages.setAttached(true);
        provider->setPageController(&pages);
        // Opens cross references on the starting chapter first, so that it can be seen whether the
        // move closes them.
        provider->showCrossReferences({"AMH", "ኦሪት ዘፍጥረት 1", 1, 0}, 0, {{{"to_verse", "John.1.1"}}});
        QQuickItem page;
        NavigationService::navigateToVerseFromPage(&page, Verse(book, 3, 16, QString()));
        const QString key = john + QStringLiteral(" 3");
        QCOMPARE(currentKey(*provider), moves ? key : QStringLiteral("ኦሪት ዘፍጥረት 1"));
        // The page is checked before a frame has run: this road sets the controller's page
        // directly and does not wait as a chapter move does.
        QCOMPARE(pages.currentPage(), moves ? int(provider->chapterKeys().indexOf(key)) : 0);
        // The references stay open when the book is missing, which shows that the chapter is
        // looked up before anything is changed.
        QCOMPARE(provider->crossReferenceVerse().has_value(), !moves);
        FrameScheduler::runFramesForTests();
        QCOMPARE(provider->selectedVerses().size(), moves ? 1 : 0);
        // Past the highlight's 3 s, so for the verse that was found the selection is empty again.
        FrameScheduler::advanceForTests(3300);
        QVERIFY(provider->selectedVerses().isEmpty());
        QCOMPARE(StreakService::checkCount(), 0);
        // The controller is declared after the provider and so is destroyed before it. Without
        // this line the provider would be left with a dangling pointer.
        provider->setPageController(nullptr);
    }

    // The chrome's show-or-hide decisions from scroll updates: (delta, offset) pairs in turn.
    void readingScrollIntent_data()
    {
        QTest::addColumn<QList<QPointF>>("updates");
        QTest::addColumn<QList<int>>("decisions"); // 0 none, 1 show, 2 hide
        // Close to the top the offset decides: even a large downward delta of 500 shows the
        // chrome.
        QTest::newRow("near the top shows") << QList<QPointF>{{500, 20}} << QList<int>{1};
        // The first update adds 30 and decides nothing. The second brings the sum to 50, which
        // passes 48.
        QTest::newRow("48 down hides") << QList<QPointF>{{30, 100}, {20, 100}} << QList<int>{0, 2};
        QTest::newRow("turning back resets the sum") << QList<QPointF>{{30, 100}, {-5, 100}, {20, 100}} << QList<int>{0, 0, 0};
        QTest::newRow("32 up shows") << QList<QPointF>{{-40, 100}} << QList<int>{1};
        // The delta of 60 is more than 48, but at offset 60 the reader is not yet far enough down
        // to hide.
        QTest::newRow("not below 70: no hide") << QList<QPointF>{{60, 60}} << QList<int>{0};
        // An infinite delta or an offset that is not a number gives no decision, whichever of the
        // two is at fault.
        QTest::newRow("not finite") << QList<QPointF>{{qInf(), 100}, {10, qQNaN()}} << QList<int>{0, 0};
    }
    void readingScrollIntent()
    {
        QFETCH(QList<QPointF>, updates);
        QFETCH(QList<int>, decisions);
        // One object takes all updates of a row, because it keeps the running sum between calls.
        ReadingScrollIntent intent;
        QList<int> got;
        for (const QPointF &update : updates)
            got << int(intent.update(update.x(), update.y()));
        QCOMPARE(got, decisions);
    }

    // The block of cross references belongs to its verse: a swipe to a chapter whose verse count
    // decodes the same position to another row does not move it, and a tap there shows that row's.
    void crossReferencesFollowTheirVerse()
    {
        // No text is loaded: showing and hiding the references needs only the verse's identity,
        // its position and the entries.
        MainProvider provider(MainProvider::InitialLoad::Skip);
        const CrossReferenceVerse genesis1v26{"AMH", "ኦሪት ዘፍጥረት 1", 26, 0};
        const CrossReferenceVerse genesis2v1{"AMH", "ኦሪት ዘፍጥረት 2", 1, 0};
        const QList<QVariantMap> first{{{"to_verse", "Ps.8.5"}}};
        const QList<QVariantMap> second{{{"to_verse", "Exod.20.11"}}};
        // Position 25 is used for both verses on purpose, so that a comparison by position alone
        // would take the second for the first.
        provider.showCrossReferences(genesis1v26, 25, first);
        QCOMPARE(provider.crossReferenceVerse(), genesis1v26);
        provider.showCrossReferences(genesis2v1, 25, second); // same position, another verse: shown
        QCOMPARE(provider.crossReferenceVerse(), genesis2v1);
        QCOMPARE(provider.crossReferencesToShow(), second);
        provider.showCrossReferences(genesis2v1, 25, second); // the same verse again hides them
        // Hiding resets the verse and the position together, so neither is left behind to match a
        // later call.
        QVERIFY(!provider.crossReferenceVerse());
        QVERIFY(!provider.crossReferenceIndex());
        // Shown once more so that the explicit clear has something to remove, apart from the
        // toggle tested above.
        provider.showCrossReferences(genesis1v26, 25, first);
        provider.clearCrossReferences();
        QVERIFY(!provider.crossReferenceVerse());
    }
};

VELTRANE_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
