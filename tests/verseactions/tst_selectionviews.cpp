// The reader's verse actions offscreen, by objectName: the selection toolbar (copy, share, highlight
// and remove, the rail in the user's order), its More sheet and the action customizer, the tool
// panel, and the cross-reference block under a verse with the database served by the local server.

#include "SelectionViewsFixture.h"
#include "ItemFinder.h"
#include "LocalServer.h"
#include "RecordingClipboard.h"
#include "RecordingShareService.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/reader/DesktopToolPanelState.h"
#include "utils/DesktopLayout.h"
#include "pages/reader/ReaderVerseActionHandlers.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/BookmarkManager.h"
#include "services/CrossReferenceService.h"
#include "services/DownloadService.h"
#include "services/VerseToolbarService.h"
#include "styles/AppTheme.h"
#include "utils/VerseFormatter.h"
#include "widgets/common/AppIcons.h"
#include "widgets/common/MessageHost.h"
#include "widgets/reader/CrossReferenceBlockModel.h"
#include "widgets/reader/SelectionToolbarState.h"
#include "widgets/reader/VerseActionModel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

using namespace testsupport;
using namespace selectionviews;

// Tests follow one pattern: SelectionWorld supplies the provider and its verses, SelectionHarness
// shows the window, and toggleVerse() makes the selection that the toolbar reacts to. Items are
// looked up by objectName after the event loop has run, so lookups that depend on a change use the
// QTRY macros, while plain QVERIFY and QCOMPARE state what must hold at that moment. Where a test
// needs a store, a server or a recorder in place, it is declared before the harness and so is
// destroyed after it.
class TestSelectionViews : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so a skip here
    // covers every row without a check in the tests themselves.
    void init()
    {
        // The Amharic rows and panels need John 3 of the whole built-in text.
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        // The message host is one shared instance, so a message from an earlier test could
        // otherwise still be showing when the next one reads shownMessage().
        MessageHost::instance().resetForTests();
    }

    void everyActionHasItsIcon()
    {
        // The loop stops at the first action whose icon name yields an empty glyph and prints that
        // name, which points at the entry to correct in the action list.
        for (const VerseActionDefinition &action : VerseToolbarService::allActions())
            QVERIFY2(!AppIcons::glyph(action.icon).isEmpty(), qPrintable(action.icon));
    }

    void reportTakesConsecutiveVersesOfOneChapter_data()
    {
        QTest::addColumn<QList<Verse>>("selection");
        QTest::addColumn<bool>("consecutive");
        QTest::addColumn<QString>("reported"); // "book chapter:verse-end|text" when consecutive
        // The text carries the verse's own number, so the reported text tells which entries went
        // into it. Without the last argument the verse has no end, which the expected strings show
        // as 0.
        const auto v = [](const char *book, int chapter, int number, std::optional<int> end = std::nullopt) {
            return Verse(book, chapter, number, QString("t%1").arg(number), end);
        };
        QTest::newRow("one verse") << QList<Verse>{v("Genesis", 1, 3)} << true << "Genesis 1:3-0|t3";
        // The selection is given backwards: 6, then the entry 3-5. In reading order the range ends
        // at 5 and the next entry starts at 6, so there is no gap and the report runs from 3 to 6.
        // With several entries each text gets its numbers in front, unlike the single verse above,
        // whose text stays bare.
        QTest::newRow("a range counts to its end") << QList<Verse>{v("Genesis", 1, 6), v("Genesis", 1, 3, 5)} << true
                                                   << "Genesis 1:3-6|3-5 t3\n6 t6";
        QTest::newRow("a gap") << QList<Verse>{v("Genesis", 1, 3), v("Genesis", 1, 5)} << false << "";
        // The last verse of one chapter and the first of the next adjoin in the text, but a report
        // names one chapter, so they do not count as consecutive.
        QTest::newRow("two chapters") << QList<Verse>{v("Genesis", 1, 31), v("Genesis", 2, 1)} << false << "";
    }
    void reportTakesConsecutiveVersesOfOneChapter()
    {
        QFETCH(QList<Verse>, selection);
        QFETCH(bool, consecutive);
        QFETCH(QString, reported);
        QCOMPARE(ReaderVerseActionHandlers::isConsecutive(selection), consecutive);
        // A selection with a gap or with two chapters has no single verse to report, so
        // reportVerse() is asked only after isConsecutive() has agreed.
        if (!consecutive)
            return;
        const Verse verse = ReaderVerseActionHandlers::reportVerse(selection);
        // Key, number, end and text are joined into one string, so a failure prints the whole
        // reported verse at once. verseEndOrZero() turns a missing end into 0, hence "3-0" for a
        // single verse.
        QCOMPARE(verse.chapterKey() + ':' + QString::number(verse.verse()) + '-' + QString::number(verse.verseEndOrZero())
                     + '|' + verse.text(),
                 QString(reported).replace("\\n", "\n"));
    }

    // Copy keeps the selection, and its message leaves the toolbar uncovered; share clears it.
    void copyKeepsTheSelectionAndShareClearsIt()
    {
        SelectionWorld world;
        // The references and texts expected below come from the King James text; without it the
        // test fails here and not at some later verse lookup.
        QVERIFY(world.hasKjv);
        world.select("KJV");
        // Neither recorder is handed to the harness, yet the copied and shared texts arrive in
        // them. They have to exist before the buttons are clicked and outlive those clicks.
        RecordingClipboard clipboard;
        RecordingShareService share;
        SelectionHarness h;
        QVERIFY(h.exposed);
        QVERIFY(!h.find("selectionToolbar"));

        // The verses are toggled out of order, so the reference "John 3:16-18" shows that the
        // toolbar sorts them and joins neighbours into one run.
        for (int number : {18, 16, 17})
            world.provider->toggleVerse(false, world.verse("KJV", "John 3", number));
        QTRY_VERIFY(h.find("selectionToolbar"));
        QTRY_COMPARE(h.find("selectionReference")->property("text").toString(), QString("John 3:16-18"));
        QCOMPARE(h.find("selectionCount")->property("text").toString(), QString("3 verses selected"));

        // The expected text is built now because sharing clears the selection; formatting it after
        // that click would find no verses. Copy and share must both deliver this same text.
        const QString formatted = VerseFormatter::formatSelectedVerses(world.provider->selectedVerses(), "KJV");
        QVERIFY(h.click("rail_copy"));
        QTRY_COMPARE(clipboard.texts, QStringList{formatted});
        QTRY_COMPARE(h.shownMessage(), QString("3 verses copied"));
        QCOMPARE(world.provider->selectedCount(), 3);
        QVERIFY(h.find("selectionToolbar"));
        // The message lies above the toolbar, whose actions stay in reach.
        QTRY_VERIFY(h.find("snackBar"));
        // The overlap check below runs once, without retries, so message and toolbar must have
        // reached their final places first.
        h.settle();
        QVERIFY2(!h.shownArea(h.find("snackBar")).intersects(h.shownArea(h.find("selectionToolbar"))),
                 qPrintable(QStringLiteral("message at %1, toolbar from %2").arg(h.shownArea(h.find("snackBar")).bottom())
                                .arg(h.shownArea(h.find("selectionToolbar")).top())));

        QVERIFY(h.click("rail_share"));
        QTRY_COMPARE(share.sharedTexts, QStringList{formatted});
        // Read without a retry: once the text has reached the share service, the selection must
        // already be empty. The toolbar may take a moment longer to go.
        QCOMPARE(world.provider->selectedCount(), 0);
        QTRY_VERIFY(!h.find("selectionToolbar"));

        world.provider->toggleVerse(false, world.verse("KJV", "John 3", 16));
        QTRY_VERIFY(h.find("rail_copy"));
        // The earlier "3 verses copied" is cleared, so what shownMessage() reads next comes from
        // this second click, which checks the wording for a single verse.
        MessageHost::instance().resetForTests();
        QVERIFY(h.click("rail_copy"));
        QTRY_COMPARE(h.shownMessage(), QString("Verse copied"));
    }

    void highlightMarksAndRemoveUnmarks_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("chapterKey");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("KJV John 3:16, 17") << "KJV" << "John 3" << QList<int>{16, 17}
                                          << QStringList{"John-3-16", "John-3-17"};
        // In this version verses 14 and 15 form one entry. Toggling 14 selects that entry, and its
        // mark is stored under a key with both numbers, "-3-14-15", where a single verse ends in
        // "-3-16".
        QTest::newRow("AMH John 3:14-15 and 16") << "AMH" << amharicJohn3 << QList<int>{14, 16}
                                                 << QStringList{"የዮሐንስ ወንጌል-3-14-15", "የዮሐንስ ወንጌል-3-16"};
    }
    void highlightMarksAndRemoveUnmarks()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, chapterKey);
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, keys);
        SelectionWorld world;
        if (versionId == "KJV")
            QVERIFY(world.hasKjv);
        world.select(versionId);
        SelectionHarness h;
        QVERIFY(h.exposed);
        // Marking and unmarking both clear the selection, so the same verses have to be selected a
        // second time before the mark can be removed.
        const auto selectAll = [&] {
            for (int number : numbers)
                world.provider->toggleVerse(false, world.verse(versionId, chapterKey, number));
        };

        selectAll();
        QTRY_VERIFY(h.find("swatch_0"));
        // Nothing is marked yet, so there is nothing to remove and the button has to be disabled.
        QVERIFY(!h.find("removeHighlight")->isEnabled());
        QVERIFY(h.click("swatch_0"));
        // The emptied selection serves as the sign that the click was handled; the colours are
        // then read without further waiting.
        QTRY_COMPARE(world.provider->selectedCount(), 0);
        for (const QString &key : keys)
            QCOMPARE(world.provider->marks().verseColors().value(key), BookmarkManager::markerColors().at(0));

        // Both Blue: the Blue swatch is the selected one; remove unmarks every selected verse.
        selectAll();
        // The toolbar's items are looked up again instead of being kept from the first selection,
        // since the selection was empty in between and the old items may be gone.
        QTRY_VERIFY(h.find("swatch_0"));
        QTRY_VERIFY(h.find("swatch_0")->property("selected").toBool());
        QVERIFY(!h.find("swatch_1")->property("selected").toBool());
        QVERIFY(h.find("removeHighlight")->isEnabled());
        QVERIFY(h.click("removeHighlight"));
        QTRY_COMPARE(world.provider->selectedCount(), 0);
        // contains() is used and not value(), so an entry left behind with an empty colour would
        // still count as a mark that was not removed.
        for (const QString &key : keys)
            QVERIFY2(!world.provider->marks().verseColors().contains(key), qPrintable(key));
    }

    void theRailFollowsTheUsersOrder()
    {
        SelectionWorld world;
        // The verse is selected before the window exists, so the toolbar also has to appear for a
        // selection it did not see being made.
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        SelectionHarness h;
        QVERIFY(h.exposed);
        QTRY_VERIFY(h.find("rail_copy"));
        // The tester is attached before the first change and stays until the end, so the
        // insertions, removals and resets of the rail below all happen under its eye.
        testsupport::ModelTester railTester(h.rail());
        const QStringList defaults{"copy", "note", "share", "more", "commentary", "strongs",
                                   "study_room", "compare", "ask_ai", "memorize", "image", "tag"};
        QCOMPARE(h.railIds(), defaults);

        // The More sheet: its toggle brings "report" to the rail at once, before "More".
        QVERIFY(h.click("rail_more"));
        QTRY_VERIFY(h.find("frontToggle_report"));
        QVERIFY(h.find("more_study_room"));
        QVERIFY(h.click("frontToggle_report"));
        // "report" takes the place of "more" at index 3 and pushes it to index 4; the first five
        // ids are enough to show this.
        QTRY_COMPARE(h.railIds().mid(0, 5), (QStringList{"copy", "note", "share", "report", "more"}));
        QTRY_COMPARE(MessageHost::instance().current().value("text").toString(), QString("Report brought to front rail"));
        // value_or() turns a missing entry into an empty list, so an order that was not stored
        // fails the comparison and does not dereference an empty optional.
        QCOMPARE(PreferenceStore::instance().getStringList(VerseToolbarService::storeKey).value_or(QStringList()),
                 VerseToolbarService::instance().frontActionIds());

        // The customizer from the sheet: sending "copy" to More takes it off the rail at once.
        QVERIFY(h.click("customizeActionsButton"));
        QTRY_VERIFY(h.find("sendToMore_copy"));
        // The row that opened the customizer disappears, so the customizer has taken the place of
        // the sheet's actions and is not lying above them.
        QTRY_VERIFY(!h.find("customizeActionsRow"));
        QVERIFY(h.find("front_action_more"));
        QVERIFY(h.click("sendToMore_copy"));
        QTRY_VERIFY(!h.railIds().contains("copy"));
        QTRY_VERIFY(h.find("bringToFront_copy"));
        QVERIFY(h.find("frontBadge"));
        // The badge counts the front actions: the 12 defaults, plus "report" from the sheet, minus
        // "copy" just sent away, which is 12 again.
        QCOMPARE(h.find("frontBadge")->property("count").toInt(), 12);

        // Reset asks first, then restores the default order.
        QVERIFY(h.click("resetActions"));
        // The reset button alone must not change the order, since it cannot be undone from here;
        // the second click confirms it.
        QTRY_VERIFY(h.find("resetConfirm"));
        QVERIFY(h.click("resetConfirm"));
        QTRY_COMPARE(h.railIds(), defaults);

        // A stored order without "more" still shows it, last.
        VerseToolbarService::instance().saveFrontActionIds({"share", "copy"});
        // The rail adds "more" at its end although the saved order lacks it. Without that button
        // the user could no longer reach the sheet, nor the customizer that is opened from it.
        QTRY_COMPARE(h.railIds(), (QStringList{"share", "copy", "more"}));
    }

    // The More sheet opens new each time, at its top: scrolled down to "Report an Error" and closed, it
    // opens again with its header and study grid where a tap meant for them lands.
    void theMoreSheetOpensAtItsTopEachTime()
    {
        SelectionWorld world;
        SelectionHarness h;
        QVERIFY(h.exposed);
        // The window is made low so that the sheet's content is taller than its view and can be
        // scrolled at all.
        h.resize(1000, 480);
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        QTRY_VERIFY(h.find("rail_more"));
        QVERIFY(h.click("rail_more"));
        QTRY_VERIFY(h.find("more_study_room"));
        // This pointer is good for the first opening only; after the sheet is closed, the scroller
        // is looked up again.
        QQuickItem *scroller = h.find("moreSheetScroller");
        QVERIFY(scroller);
        h.wheel(scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2)), -10);
        // The sheet must really have moved before it is closed. Otherwise the offset of 0 after
        // reopening would be true without proving anything.
        QTRY_VERIFY(scroller->property("contentY").toDouble() > 50);
        h.key(Qt::Key_Escape);
        QTRY_VERIFY(!h.find("selectionMoreSheet"));

        QVERIFY(h.click("rail_more"));
        QTRY_VERIFY(h.find("moreSheetScroller"));
        // The offset is read without a retry, so a sheet that opened scrolled down and moved up
        // afterwards would fail.
        QCOMPARE(h.find("moreSheetScroller")->property("contentY").toDouble(), 0.0);
        QTRY_VERIFY(h.find("more_study_room"));
        h.settle();
        // An offset of 0 alone does not show that the tile can be tapped, so its place inside the
        // visible part of the scroller is checked too.
        QVERIFY(h.shownWithin(h.find("more_study_room"), h.find("moreSheetScroller")));
    }

    // The study tiles of the More sheet share its width in columns (four when wide, two when narrow),
    // also after the window was narrowed: every tile whole inside the sheet, beside its neighbours.
    void theMoreSheetsStudyGridFitsTheWindow_data()
    {
        // The first two rows open the sheet once at a fixed width; the other two change the width
        // between two openings and catch a grid that keeps the column count of its first layout.
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("wide") << 1000 << 1000 << 4;
        QTest::newRow("narrow") << 420 << 420 << 2;
        QTest::newRow("narrowed after opening wide") << 1000 << 420 << 2;
        QTest::newRow("widened after opening narrow") << 420 << 1000 << 4;
    }
    void theMoreSheetsStudyGridFitsTheWindow()
    {
        QFETCH(int, firstWidth);
        QFETCH(int, width);
        QFETCH(int, columns);
        SelectionWorld world;
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.resize(firstWidth, 800);
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        QTRY_VERIFY(h.find("rail_more"));
        QVERIFY(h.click("rail_more"));
        QTRY_VERIFY(h.find("more_study_room"));
        // The sheet is closed while the window changes size and then opened again. The selection
        // survives this, so the rail is still there to click.
        if (width != firstWidth) {
            h.key(Qt::Key_Escape);
            QTRY_VERIFY(!h.find("selectionMoreSheet"));
            h.resize(width, 800);
            QTRY_VERIFY(h.find("rail_more"));
            QVERIFY(h.click("rail_more"));
            QTRY_VERIFY(h.find("more_study_room"));
        }
        h.settle();
        QQuickItem *grid = h.find("studyGrid");
        QVERIFY(grid);
        QCOMPARE(grid->property("columns").toInt(), columns);
        // Grid and tiles are both mapped to scene coordinates, so their edges can be compared
        // whatever items lie between them.
        const QRectF gridBox = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
        // Five tiles overfill one row in both layouts: with four columns the fifth starts a second
        // row, with two they fill rows of two, two and one.
        const QStringList ids{"study_room", "commentary", "strongs", "compare", "ask_ai"};
        for (int i = 0; i < ids.size(); ++i) {
            QQuickItem *tile = h.find("more_" + ids.at(i));
            QVERIFY2(tile, qPrintable(ids.at(i)));
            const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5 in %6 wide").arg(ids.at(i)).arg(box.x()).arg(box.y())
                                      .arg(box.width()).arg(box.height()).arg(gridBox.width());
            // Half a pixel is allowed for rounding, as a column width need not be a whole number.
            QVERIFY2(box.left() >= gridBox.left() - 0.5 && box.right() <= gridBox.right() + 0.5, qPrintable(where));
            // The columns share the width without gaps: a grid 400 wide with two columns needs
            // tiles of 200. A tile sized by its label would fail here.
            QVERIFY2(std::abs(box.width() - gridBox.width() / columns) < 1, qPrintable(where));
            // i % columns is the tile's column. With two columns, tile 3 has 3 % 2 = 1 and must
            // start at half the grid's width; with four it is in column 3, at three quarters.
            QVERIFY2(std::abs(box.left() - (gridBox.left() + (i % columns) * gridBox.width() / columns)) < 1, qPrintable(where));
        }
    }

    // Without tool panels the passage chat opens in a sheet of 88 % of the window, with the selection
    // cleared; its Close closes the sheet, and a new opening starts a new conversation.
    void theAssistantOpensInASheetWithoutToolPanels()
    {
        // On platforms with tool panels the same action opens a panel, so there is no sheet to
        // test; the panel has its own test below.
        if (DesktopLayout::supported())
            QSKIP("this desktop always has tool panels");
        SelectionWorld world;
        QVERIFY(world.hasKjv);
        world.select("KJV");
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.resize(600, 800);
        for (int number : {16, 17})
            world.provider->toggleVerse(false, world.verse("KJV", "John 3", number));
        QTRY_VERIFY(h.find("rail_more"));
        QVERIFY(h.click("rail_more"));
        QTRY_VERIFY(h.find("more_ask_ai"));
        QVERIFY(h.click("more_ask_ai"));
        QTRY_VERIFY(h.find("aiChatPage"));
        QTRY_COMPARE(world.provider->selectedCount(), 0);
        QQuickItem *sheet = h.find("aiChatSheet");
        QVERIFY(sheet);
        // 88 % of 800 is 704. The height is retried because the sheet may still be opening when it
        // is first found.
        QTRY_COMPARE(sheet->height(), 800 * 0.88);
        // The assistant joins the numbers with an en dash, unlike the hyphen of the toolbar and
        // the image card.
        QCOMPARE(h.text("aiChatReference"), QString("John 3:16–17"));
        QVERIFY(!h.find("desktopToolPanel"));
        QVERIFY(h.click("aiCloseButton"));
        QTRY_VERIFY(!h.find("aiChatPage"));
    }

    // The assistant's tool panel: one header, moved to each side, closed.
    void aToolPanelOpensMovesAndCloses()
    {
        SelectionWorld world;
        SelectionHarness h;
        QVERIFY(h.exposed);
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        QTRY_VERIFY(h.find("rail_strongs"));
        // The assistant's panel holds the passage chat (the chat itself is tested on its own).
        h.openAssistantPanel();
        QTRY_VERIFY(h.find("desktopToolPanel"));
        QCOMPARE(world.provider->selectedCount(), 0);
        QCOMPARE(h.find("toolPanelTitle")->property("text").toString(), QString("Explain"));
        QCOMPARE(h.find("toolPanelSubtitle")->property("text").toString(), QString("የዮሐንስ ወንጌል 3:16"));
        QTRY_VERIFY(h.find("aiChatPage"));
        // One header: the panel's names the tool and the passage and closes; the chat below it keeps
        // only its own buttons.
        QVERIFY(!h.find("aiChatHeading"));
        QVERIFY(!h.find("aiCloseButton"));
        QVERIFY(h.find("aiHistoryButton"));

        // The pointer is kept across the moves, so the panel has to be one item that changes
        // place. The box is computed anew at each call, because position and size change with
        // every move.
        QQuickItem *panel = h.find("desktopToolPanel");
        const auto box = [&] { return panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())); };
        QCOMPARE(h.panelState()->position(), DesktopToolPanelState::Position::Right);
        // The window is 1000 by 800 here, so a panel on the right ends at 1000 and one at the
        // bottom ends at 800.
        QCOMPARE(box().right(), 1000.0);
        QCOMPARE(panel->width(), 420.0);

        QVERIFY(h.click("moveBottom"));
        // The state is checked first and then the geometry, which follows it through the layout
        // and is therefore retried.
        QTRY_COMPARE(h.panelState()->position(), DesktopToolPanelState::Position::Bottom);
        QTRY_COMPARE(box().bottom(), 800.0);
        QCOMPARE(panel->width(), 1000.0);
        // At the bottom the panel takes the full width, and its height comes from the state's own
        // rule for a window 800 high, so the view must not compute one of its own.
        QCOMPARE(panel->height(), h.panelState()->bottomExtent(800));

        QVERIFY(h.click("moveLeft"));
        QTRY_COMPARE(h.panelState()->position(), DesktopToolPanelState::Position::Left);
        QTRY_COMPARE(box().left(), 0.0);
        QCOMPARE(panel->height(), 800.0);

        QVERIFY(h.click("closeToolPanel"));
        QTRY_VERIFY(!h.find("desktopToolPanel"));
    }

    // In a narrow window the panel shows its title whole, and the passage chat keeps to its panel once
    // a conversation has begun (its header then shows Clear too): the question field and Send stay
    // whole inside the panel.
    void theNarrowChatPanelHoldsItsConversation()
    {
        SelectionWorld world;
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.resize(420, 900);
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        QTRY_VERIFY(h.find("rail_more"));
        h.openAssistantPanel();
        QTRY_VERIFY(h.find("aiSuggestedQuestion_0"));
        // The panel's title whole, its position buttons below it.
        h.settle();
        // Text sets "truncated" when it has to cut or elide what it shows, so false means that the
        // whole title fits.
        QCOMPARE(h.find("toolPanelTitle")->property("truncated").toBool(), false);
        QVERIFY(h.shownWithin(h.find("moveLeft"), h.find("desktopToolPanel")));
        // A suggested question starts the conversation without typing. Its header then gains a
        // button, which makes this the tightest layout to measure.
        QVERIFY(h.click("aiSuggestedQuestion_0"));
        QTRY_VERIFY(h.find("aiClearButton"));
        h.settle();
        QQuickItem *page = h.find("aiChatPage");
        const QRectF pageBox = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
        for (const char *name : {"aiQuestionField", "aiSendButton", "aiClearButton", "aiLanguage_en"}) {
            QQuickItem *item = h.find(name);
            QVERIFY2(item, name);
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Only the right edge is compared, since that is where a row too wide for the panel
            // would run out of it. The message gives both edges, so the overrun can be read from
            // the log.
            QVERIFY2(box.right() <= pageBox.right() + 0.5,
                     qPrintable(QStringLiteral("%1 ends at %2, the panel at %3").arg(name).arg(box.right()).arg(pageBox.right())));
        }
    }

    // "Share as image" opens the card studio on the selected verses.
    void shareAsImageOpensTheStudio()
    {
        SelectionWorld world;
        QVERIFY(world.hasKjv);
        world.select("KJV");
        SelectionHarness h;
        QVERIFY(h.exposed);
        for (int number : {16, 17})
            world.provider->toggleVerse(false, world.verse("KJV", "John 3", number));
        QTRY_VERIFY(h.find("selectionToolbar"));
        // The card is taken while the verses are still selected, as running the action may change
        // the selection it is built from.
        const QVariantMap card = h.handlers()->verseCard();
        h.runAction("image");
        QTRY_VERIFY(h.find("verseOfTheDayPage"));
        QQuickItem *page = h.find("verseOfTheDayPage");
        QCOMPARE(page->property("reference").toString(), QString("John 3:16-17"));
        QCOMPARE(page->property("text").toString(), card.value("text").toString());
        QTRY_COMPARE(h.text("verseCardTitle"), QString("Share word of God"));
    }

    void addTagOpensTheTagDialog()
    {
        SelectionWorld world;
        SelectionHarness h;
        QVERIFY(h.exposed);
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 16));
        world.provider->toggleVerse(false, world.verse("AMH", amharicJohn3, 14));
        QTRY_VERIFY(h.find("rail_tag"));
        h.runAction("tag");
        QTRY_VERIFY(h.find("tagSelectorApply"));
        // The dialog's answer lands on every selected verse, the range included.
        h.handlers()->applyTags({"Faith"});
        // applyTags() is called with the answer directly, without ticking anything in the dialog.
        // The tag is stored per entry, so the range 14-15 has it under its own key and not under
        // one for verse 14.
        QCOMPARE(world.provider->marks().getVerseTags("የዮሐንስ ወንጌል-3-16"), QStringList{"Faith"});
        QCOMPARE(world.provider->marks().getVerseTags("የዮሐንስ ወንጌል-3-14-15"), QStringList{"Faith"});
        QCOMPARE(world.provider->selectedCount(), 0);
    }

    // ---- cross references ----

    // With neither marks nor the database, the reader fetches the database by itself and marks the verses.
    void theDatabaseIsFetchedInTheBackground()
    {
        const QByteArray database = builtCrossReferenceDatabase();
        if (database.isEmpty())
            QSKIP("The data step made no cross_references.sqlite");
        SelectionWorld world;
        QVERIFY(world.hasKjv);
        world.select("KJV");
        LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        // The database is on offer before the window opens, because the reader may start fetching
        // as soon as a chapter is shown.
        serveCrossReferenceDatabase(server, database);
        // The file must be missing at this point, or the mark found later would say nothing about
        // the download.
        QVERIFY(!CrossReferenceServiceSqlite::isDownloaded());
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.showChapter("KJV", "John 3");
        QTRY_VERIFY(h.find("chapterList"));
        // The wait is longer than the usual five seconds, because the mark appears only after the
        // file has been fetched and read.
        QTRY_VERIFY_WITH_TIMEOUT(h.marked(world.rowIndex("KJV", "John 3", 16)), 20000);
        QVERIFY(CrossReferenceServiceSqlite::isDownloaded());
        // The download ran unasked, so no dialog may have opened for it.
        QVERIFY(!h.find("downloadDialogHeading"));
    }

    void crossReferencesDownloadedThenShown_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QString>("chapterKey");
        QTest::addColumn<QString>("header");
        QTest::newRow("KJV") << "KJV" << "John 3" << "8 cross references";
        QTest::newRow("AMH") << "AMH" << amharicJohn3 << "8 ተዛማጅ ጥቅስዎች";
    }
    void crossReferencesDownloadedThenShown()
    {
        QFETCH(QString, versionId);
        QFETCH(QString, chapterKey);
        QFETCH(QString, header);
        const QByteArray database = builtCrossReferenceDatabase();
        if (database.isEmpty())
            QSKIP("The data step made no cross_references.sqlite");
        SelectionWorld world;
        if (versionId == "KJV")
            QVERIFY(world.hasKjv);
        world.select(versionId);
        LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        serveCrossReferenceDatabase(server, database);
        // The reply waits a little, so that the dialog can be seen.
        QVERIFY(server.inject(OJson{{"path", "/" + (selectionReleaseFolder + CrossReferenceServiceSqlite::fileName()).toStdString()},
                                    {"method", "GET"}, {"delayMs", 600}}));
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.showChapter(versionId, chapterKey);
        QTRY_VERIFY(h.find("chapterList"));

        // Missing: the mark's request offers the download, then the cards follow.
        QVERIFY(!CrossReferenceServiceSqlite::isDownloaded());
        // The spy is attached before the first request and counts finished ones. Its size tells
        // the requests of this test apart: 1 after the download, 2 for the verse without links, 3
        // when the block is shown again.
        QSignalSpy handled(h.handlers(), &ReaderVerseActionHandlers::crossReferencesHandled);
        // The chapter is already on screen, but the delayed reply keeps the database away for now,
        // so the verse cannot have its mark yet.
        QVERIFY(!h.marked(world.rowIndex(versionId, chapterKey, 16)));
        h.tapMark(world.verse(versionId, chapterKey, 16), 15);
        QTRY_VERIFY(h.find("downloadDialogHeading"));
        QCOMPARE(h.find("downloadDialogHeading")->property("text").toString(), QString("Downloading Cross-References"));
        QVERIFY2(h.find("downloadDialogSubtitle")->property("text").toString().contains("0.4 MB"),
                 qPrintable(h.find("downloadDialogSubtitle")->property("text").toString()));
        QTRY_VERIFY_WITH_TIMEOUT(handled.size() == 1, 15000);
        QVERIFY(CrossReferenceServiceSqlite::isDownloaded());
        // The file on disk is not enough: the handlers also have to load the keys, from which the
        // verses get their marks.
        QTRY_VERIFY(h.handlers()->crossReferenceKeyCount() > 2000);

        // The block lies under its verse in the list, so that row is brought into view before the
        // block is looked for.
        h.showVerse(world.rowIndex(versionId, chapterKey, 16));
        QTRY_VERIFY(h.block());
        CrossReferenceBlockModel *block = h.block();
        testsupport::ModelTester blockTester(block);
        QCOMPARE(block->rowCount(), 8);
        QCOMPARE(h.find("crossReferenceHeaderText")->property("text").toString(), header);
        for (const QString &preview : column(block, "preview"))
            QVERIFY2(!preview.isEmpty(), "every target of John 3:16 is in the text");
        QVERIFY(h.find("crossReferenceCard_7"));

        // "Dismiss" hides the block.
        QVERIFY(h.click("dismissCrossReferences"));
        QTRY_VERIFY(world.provider->crossReferencesToShow().isEmpty());
        QTRY_VERIFY(!h.find("crossReferenceBlock"));

        // A verse without links says so and shows no block.
        h.handlers()->showCrossReferences(QVariant::fromValue(world.verse(versionId, chapterKey, 1)), 0);
        // A request that finds nothing is reported as handled too; otherwise a caller waiting for
        // the signal would wait for ever.
        QTRY_COMPARE(handled.size(), 2);
        QCOMPARE(h.shownMessage(), QString("No cross-references found for this verse"));
        QVERIFY(world.provider->crossReferencesToShow().isEmpty());

        // The marks came with the download; the mark shows the block again, and a card goes to its target.
        QTRY_VERIFY(h.marked(world.rowIndex(versionId, chapterKey, 16)));
        QVERIFY(!h.marked(world.rowIndex(versionId, chapterKey, 1)));
        h.tapMark(world.verse(versionId, chapterKey, 16), 15);
        QTRY_COMPARE(handled.size(), 3);
        h.showVerse(world.rowIndex(versionId, chapterKey, 16));
        QTRY_VERIFY(h.find("crossReferenceCard_0"));
        // The reference is read before the click, because the reader leaves this chapter and the
        // block may go with it.
        const QString reference = testsupport::value(h.block()->index(0), "reference").toString();
        QVERIFY(h.click("crossReferenceCard_0"));
        // The part before the colon is the chapter key: "Romans 5:8" would give "Romans 5", which
        // must be the key at the reader's current index.
        QTRY_COMPARE(world.provider->chapterKeys().value(world.provider->currentIndex()), reference.section(':', 0, 0));
    }

    void aDamagedDatabaseIsDownloadedAgain()
    {
        const QByteArray database = builtCrossReferenceDatabase();
        if (database.isEmpty())
            QSKIP("The data step made no cross_references.sqlite");
        SelectionWorld world;
        QVERIFY(world.hasKjv);
        world.select("KJV");
        LocalServer server;
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        serveCrossReferenceDatabase(server, database);
        // The damaged file begins with SQLite's 16-byte header, its closing zero byte included by
        // the explicit length, followed by 8192 bytes that are no database page. A test of the
        // header alone would accept it, so the damage shows only when the file is used.
        writeFile(QDir(Folders::appSupport()).filePath(CrossReferenceServiceSqlite::fileName()),
                  QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x5a'));
        SelectionHarness h;
        QVERIFY(h.exposed);
        h.showChapter("KJV", "John 3");
        QTRY_VERIFY(h.find("chapterList"));

        QSignalSpy handled(h.handlers(), &ReaderVerseActionHandlers::crossReferencesHandled);
        h.handlers()->showCrossReferences(QVariant::fromValue(world.verse("KJV", "John 3", 16)), 15);
        QTRY_COMPARE(handled.size(), 1);
        // A file that exists but cannot be read is not replaced silently: the user is offered the
        // download, and until then no block is shown.
        QTRY_VERIFY(h.find("downloadCrossReferencesAgain"));
        QVERIFY(world.provider->crossReferencesToShow().isEmpty());

        QVERIFY(h.click("downloadCrossReferencesAgain"));
        // The spy reaches 2 without another tap, so the button fetches the file and then repeats
        // the request that had failed.
        QTRY_VERIFY_WITH_TIMEOUT(handled.size() == 2, 15000);
        h.showVerse(world.rowIndex("KJV", "John 3", 16));
        QTRY_VERIFY(h.block());
        QCOMPARE(h.block()->rowCount(), 8);
        QVERIFY(!h.handlers()->crossReferencesUnusable());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc must be included
// after the class; without it the test does not link.
VELTRANE_TEST_MAIN(TestSelectionViews)
#include "tst_selectionviews.moc"
