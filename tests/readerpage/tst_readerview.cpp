// The reader page offscreen: the chapter view of the built-in text under the app bar (the desktop
// toolbar on a wide window), its moves by chapter pill and key, scrolling by key and drag (the stored
// offset, the chrome), the parts made on first use, an initial verse, the history sheet, the version
// sheets and split view.

#include "ReaderViewFixture.h"
#include "providers/ColorProvider.h"
#include "utils/VerseNavigation.h"

using namespace readerpage;

class TestReaderView : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    void readerShowsAndMovesThroughChapters()
    {
        ReaderViewWorld world;
        ReaderView reader(800, 900);
        QVERIFY(reader.exposed);
        QTRY_VERIFY(reader.find("chapterList"));
        QTRY_COMPARE(reader.title(), genesis1);
        QQuickItem *list = reader.find("chapterList");
        QTRY_VERIFY(list->property("count").toInt() > 20);

        QVERIFY(!reader.desktop());
        QVERIFY(reader.click("nextChapterPill"));
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 2"));
        QTest::keyClick(&reader.view, Qt::Key_Right);
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 3"));
        QTest::keyClick(&reader.view, Qt::Key_Left);
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 2"));
        QVERIFY(reader.click("previousChapterPill"));
        QTRY_COMPARE(reader.title(), genesis1);

        QVERIFY(reader.click("historyButton"));
        QTRY_VERIFY(reader.find("historyList"));
        QCOMPARE(reader.find("historyList")->property("count").toInt(), 3);
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("historyList"));
    }

    // Each bar is made when the page first shows it: a wide window makes only the desktop toolbar, and
    // a window narrowed past the desktop width makes the app bar then. The history sheet, made on
    // first use, opens on the first click from either bar.
    void eachBarIsMadeWhenFirstShown()
    {
        ReaderViewWorld world;
        ReaderView reader(1280, 720);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QObject *page = reader.find("homePage");
        QVERIFY(reader.desktop());
        QVERIFY(!page->property("readerAppBar").value<QObject *>());
        QVERIFY(!page->findChild<QObject *>("historySheet"));

        QVERIFY(reader.click("desktopHistoryButton"));
        QTRY_VERIFY(reader.find("historyList"));
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("historyList"));

        reader.resize(800, 720);
        QTRY_VERIFY(!reader.desktop());
        QVERIFY(page->property("readerAppBar").value<QObject *>());
        QTRY_COMPARE(reader.title(), genesis1);
        QVERIFY(reader.click("historyButton"));
        QTRY_VERIFY(reader.find("historyList"));
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("historyList"));
    }

    // The stored offset is where the list starts; a scroll by key is stored; the list's end leaves the
    // last verse clear of the chapter pills; a tap on a verse selects it.
    void theListKeepsItsOffsetAndEndsClearOfThePills()
    {
        ReaderViewWorld world;
        PreferenceStore::instance().setDouble(HomePageState::scrollPositionKey, 600);
        ReaderView reader(800, 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.list());
        QQuickItem *list = reader.list();
        QTRY_COMPARE(list->property("contentY").toDouble(), 600.0);

        QTest::keyClick(&reader.view, Qt::Key_End);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        QCOMPARE(PreferenceStore::instance().getNumber(HomePageState::scrollPositionKey).value_or(-1),
                 list->property("contentY").toDouble());
        const QList<Verse> verses = world.provider->versesByChapter().value(genesis1);
        ScrollController *controller = world.provider->scrollControllerFor("AMH", 0);
        QQuickItem *lastRow = nullptr;
        QTRY_VERIFY((lastRow = VerseNavigationUtil::findVerseRow(verses.last(), controller, "main")));
        QQuickItem *pill = reader.find("nextChapterPill");
        QVERIFY(pill);
        QVERIFY(lastRow->mapToScene(QPointF(0, lastRow->height())).y() <= pill->mapToScene(QPointF(0, 0)).y());

        QVERIFY(reader.click(lastRow));
        QTRY_COMPARE(world.provider->selectedVerses(), QList<Verse>{verses.last()});
        QVERIFY(!world.provider->isNavigationHighlight());
    }

    // On a narrow window a drag down the text collapses the app bar; a drag back up expands it.
    void draggingTheTextFoldsTheAppBar()
    {
        ReaderViewWorld world;
        ReaderView reader(800, 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.list());
        QObject *state = reader.pageState();
        QVERIFY(state->property("headerExpanded").toBool());
        reader.drag(-400);
        QTRY_VERIFY(!state->property("headerExpanded").toBool());
        QVERIFY(state->property("chromeVisible").toBool()); // full-screen reading is off
        reader.drag(200);
        QTRY_VERIFY(state->property("headerExpanded").toBool());
    }

    // What the first chapter does not show waits for its first use: the tour's overlay, the audio
    // player's bar, the reader's prompts, the selection toolbar and the tool panel beside the text.
    // A tap on a verse makes the toolbar; the tool panel opens from its More sheet (Strong's, once
    // strongs.sqlite is there) beside the text on a narrow window, in the study sidebar on a wide one.
    void partsNotShownAreMadeOnFirstUse_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("panel");
        QTest::newRow("narrow") << 800 << "desktopToolPanel";
        QTest::newRow("wide") << 1280 << "sidebarToolPanel";
    }
    void partsNotShownAreMadeOnFirstUse()
    {
        QFETCH(int, width);
        QFETCH(QString, panel);
        ReaderViewWorld world;
        if (!Fixture::installServed(StrongsServiceSqlite::fileName()))
            QSKIP("strongs.sqlite was not built");
        ReaderView reader(width, width > 1000 ? 720 : 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.list());
        const auto made = [&](const char *name) {
            return reader.view.rootObject()->findChild<QObject *>(QLatin1String(name))
                || reader.view.contentItem()->findChild<QObject *>(QLatin1String(name));
        };
        for (const char *name :
             {"interactiveTour", "coachMarkOverlay", "audioPlayerPopup", "supportThankYouDialog", "supportInvitationDialog",
              "appRatingDialog", "selectionToolbar", "selectionMoreSheet", "verseActionCustomizer", "toolPanelHandle",
              "desktopToolPanel", "desktopStrongsPanel", "studyRoomCenter", "studyCenterModal", "noteDialog",
              "memorizeMessage", "tagSelectorApply", "reportErrorDialog", "historySheet", "booksPage", "searchPage",
              "markedVerseStylePopup", "crossReferenceBlock", "crossReferencesUnusable", "exitDialog", "glassBlurEffect", "glassBackdropPaint"})
            QVERIFY2(!made(name), name);

        const QList<Verse> verses = world.provider->versesByChapter().value(genesis1);
        ScrollController *controller = world.provider->scrollControllerFor("AMH", 0);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = VerseNavigationUtil::findVerseRow(verses.at(2), controller, "main")));
        QVERIFY(reader.click(row));
        QTRY_VERIFY(reader.find("rail_more"));
        QVERIFY(reader.click("rail_more"));
        QTRY_VERIFY(reader.find("more_strongs"));
        QVERIFY(reader.click("more_strongs"));
        QTRY_VERIFY(reader.find(panel));
        QTRY_COMPARE(reader.text("toolPanelSubtitle"), QStringLiteral("ኦሪት ዘፍጥረት 1:3"));
        QTRY_VERIFY(reader.find("desktopStrongsPanel"));
        if (panel == u"desktopToolPanel") {
            // Beside the text, which gives it room, with its handle; moved below the text, it stays there.
            QVERIFY(reader.find("toolPanelHandle"));
            QTRY_VERIFY(reader.find("singleView")->width() <= width - reader.find(panel)->width());
            QVERIFY(reader.click("moveBottom"));
            QTRY_VERIFY(reader.find("singleView")->height() <= reader.view.height() - reader.find(panel)->height());
        } else {
            QVERIFY(!made("toolPanelHandle")); // the sidebar holds it
        }
        QVERIFY(reader.click("closeToolPanel"));
        QTRY_VERIFY(!reader.find(panel));

        // The tag dialog from the More sheet, and the book picker from the bar.
        QVERIFY(reader.click(row));
        QTRY_VERIFY(reader.find("rail_more"));
        QVERIFY(reader.click("rail_more"));
        QTRY_VERIFY(reader.find("more_tag"));
        QVERIFY(reader.click("more_tag"));
        QTRY_VERIFY(reader.find("tagSelectorApply"));
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("tagSelectorApply"));
        QVERIFY(reader.clickBar("bookChapterPill", "desktop-book-picker"));
        QTRY_VERIFY(reader.find("booksPage"));

        // Glass turned on: the backdrop is painted and the bars' glass blurs what lies under them.
        world.views.colors().setGlassUiEnabled(true);
        QTRY_VERIFY(reader.find("glassBackdropPaint"));
        QTRY_VERIFY(made("glassBlurEffect"));
    }

    // Outside the desktop layout the app bar's own buttons are "Study Center" and the reading
    // settings; the first opens the study center for the current verse.
    void appBarOpensTheStudyCenter_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("420") << 420;
    }
    void appBarOpensTheStudyCenter()
    {
        QFETCH(int, width);
        ReaderViewWorld world;
        ReaderView reader(width, 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QVERIFY(!reader.desktop());
        QTRY_VERIFY(reader.find("readingSettingsButton"));
        QQuickItem *button = reader.find("studyCenterButton");
        QVERIFY(button);
        QVERIFY(reader.click(button));
        QTRY_VERIFY(reader.find("studyCenterClose"));
        QTest::keyClick(&reader.view, Qt::Key_Escape);
        QTRY_VERIFY(!reader.find("studyCenterClose"));
    }

    // Back (Alt+Left) and Escape close what lies over or beside the text, the nearest first: the books
    // panel, the search (the sliding panel; on the desktop layout the study sidebar's, which gives the
    // study tools back), the tool panel (Strong's, beside the text or in the sidebar), then the
    // selection. Only with nothing left does Back ask whether to leave; Escape then does nothing, and
    // the study sidebar stays.
    void backClosesTheNearestFirst_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("escape");
        for (const int width : {800, 1280})
            for (const char *opened : {"books", "search", "tool"})
                for (const bool escape : {false, true})
                    QTest::addRow("%d %s %s", width, opened, escape ? "Escape" : "Alt+Left") << width << opened << escape;
    }
    void backClosesTheNearestFirst()
    {
        QFETCH(int, width);
        QFETCH(QString, opened);
        QFETCH(bool, escape);
        ReaderViewWorld world;
        if (opened == u"tool" && !Fixture::installServed(StrongsServiceSqlite::fileName()))
            QSKIP("strongs.sqlite was not built");
        ReaderView reader(width, width > 1000 ? 720 : 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.list());
        const auto back = [&] {
            if (escape)
                QTest::keyClick(&reader.view, Qt::Key_Escape);
            else
                QTest::keyClick(&reader.view, Qt::Key_Left, Qt::AltModifier);
        };
        const bool desktop = reader.desktop();

        // The tool panel opens from a selected verse.
        const QList<Verse> verses = world.provider->versesByChapter().value(genesis1);
        ScrollController *controller = world.provider->scrollControllerFor("AMH", 0);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = VerseNavigationUtil::findVerseRow(verses.at(2), controller, "main")));
        QString shown;
        if (opened == u"books") {
            QVERIFY(reader.clickBar("bookChapterPill", "desktop-book-picker"));
            shown = QStringLiteral("booksPage");
        } else if (opened == u"search") {
            QVERIFY(reader.clickBar("searchPill", "desktopSearchButton"));
            shown = desktop ? QStringLiteral("searchPage") : QStringLiteral("readerSearchPanel");
        } else {
            QVERIFY(reader.click(row));
            QTRY_VERIFY(reader.find("rail_more"));
            QVERIFY(reader.click("rail_more"));
            QTRY_VERIFY(reader.find("more_strongs"));
            QVERIFY(reader.click("more_strongs"));
            shown = QStringLiteral("desktopStrongsPanel");
        }
        QTRY_VERIFY2(reader.find(shown), qPrintable(shown));

        back();
        QTRY_VERIFY2(!reader.find(shown), qPrintable(shown + " still open"));
        QVERIFY(reader.find("homePage"));
        // Closing the sidebar's search brings the study tools back; a tool panel takes the sidebar with it.
        if (desktop && opened != u"tool")
            QTRY_VERIFY(reader.find("studyToolsCenter"));
        if (world.provider->hasSelectedVerses()) {
            QTest::qWait(300);
            QVERIFY(!reader.find("exitStayButton"));
            back();
            QTRY_VERIFY(!world.provider->hasSelectedVerses());
        }
        QTest::qWait(300);
        QVERIFY(!reader.find("exitStayButton"));

        // Nothing left of the page's own.
        back();
        if (escape) {
            QTest::qWait(300);
            QVERIFY(!reader.find("exitStayButton"));
            if (desktop && opened != u"tool")
                QVERIFY(reader.find("studyToolsCenter"));
        } else {
            QTRY_VERIFY(reader.find("exitStayButton"));
            QVERIFY(reader.click("exitStayButton"));
            QTRY_VERIFY(!reader.find("exitStayButton"));
        }
    }

    // A verse asked for when the reader opens is highlighted and brought into view.
    void anInitialVerseIsHighlightedAndShown()
    {
        ReaderViewWorld world;
        const Verse verse(QStringLiteral("መዝሙረ ዳዊት"), 119, 150, QString());
        ReaderView reader(800, 900, {{QStringLiteral("initialVerse"), QVariant::fromValue(verse)}});
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), QStringLiteral("መዝሙረ ዳዊት 119"));
        QTRY_COMPARE(world.provider->selectedVerses(), QList<Verse>{verse});
        QVERIFY(world.provider->isNavigationHighlight());
        const int index = int(world.provider->chapterKeys().indexOf(QStringLiteral("መዝሙረ ዳዊት 119")));
        ScrollController *controller = world.provider->scrollControllerFor("AMH", index);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = VerseNavigationUtil::findVerseRow(verse, controller, "main")));
        QQuickItem *list = reader.list();
        const auto rowShown = [&] {
            const double top = row->mapToItem(list, QPointF(0, 0)).y();
            return top >= 0 && top + row->height() <= list->height();
        };
        QTRY_VERIFY(rowShown());
    }

    void splitViewShowsBothVersions_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide, light") << false << 1280 << 720;
        QTest::newRow("wide, dark") << true << 1280 << 720;
        QTest::newRow("narrow, light") << false << 800 << 900;
        QTest::newRow("narrow, dark") << true << 800 << 900;
    }
    void splitViewShowsBothVersions()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, height);
        ReaderViewWorld world(dark);
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        ReaderView reader(width, height);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);

        QCOMPARE(reader.desktop(), width > 1000);
        QVERIFY(reader.clickBar("splitViewButton", "desktopSplitButton"));
        QTRY_VERIFY(reader.find("versionPickerSurface"));
        QCOMPARE(reader.text("versionSheetTitle"), QStringLiteral("Select Second Version"));
        QTRY_VERIFY(reader.find("versionRow_KJV"));
        QVERIFY(!reader.find("versionRow_AMH")); // the version shown is left out
        QVERIFY(reader.click("versionRow_KJV"));
        QTRY_VERIFY(!reader.find("versionPickerSurface"));
        QTRY_VERIFY(reader.find("splitView"));
        QCOMPARE(world.provider->secondaryVersion(), QStringLiteral("KJV"));
        QTRY_VERIFY(reader.find("secondaryPane"));
        QTRY_COMPARE(reader.verseCount("secondaryPane"), 31);
        QCOMPARE(reader.verseCount("primaryPane"), 31);
        // The keys scroll the pane last pressed (the primary one at first); the other follows.
        QTest::keyClick(&reader.view, Qt::Key_End);
        QQuickItem *secondaryList = reader.list("secondaryPane");
        QTRY_VERIFY(secondaryList && secondaryList->property("contentY").toDouble()
                    > secondaryList->property("originY").toDouble() + secondaryList->height());
        QTest::keyClick(&reader.view, Qt::Key_Home);
        // The follower's start, within the shift of its origin while its first rows are built.
        QTRY_VERIFY(std::abs(secondaryList->property("contentY").toDouble() - secondaryList->property("originY").toDouble()) <= 2);
        world.provider->setVerticalSplit(false);
        QTRY_VERIFY(reader.find("secondaryPane")->y() > 0); // stacked: the second pane below
    }

    // The reader's own version sheet from the bar: KJV chosen there shows the same chapter in KJV, and
    // the sheet is gone at once.
    void versionSheetSwitchesToTheSameChapter_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 800;
        QTest::newRow("wide") << 1280;
    }
    void versionSheetSwitchesToTheSameChapter()
    {
        QFETCH(int, width);
        ReaderViewWorld world;
        if (!Fixture::installKjv())
            QSKIP("kjv.json was not built (no SWORD module)");
        ReaderView reader(width, 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QVERIFY(reader.click("nextChapterPill"));
        QTRY_COMPARE(reader.title(), QStringLiteral("ኦሪት ዘፍጥረት 2"));

        QVERIFY(reader.clickBar("versionPill", "desktop-version-picker"));
        QTRY_VERIFY(reader.find("versionPickerSurface"));
        QCOMPARE(reader.text("versionSheetTitle"), QStringLiteral("Select Bible Version"));
        QTRY_VERIFY(reader.find("versionRow_KJV"));
        QVERIFY(reader.click("versionRow_KJV"));
        QTRY_VERIFY(!reader.find("versionPickerSurface"));
        QTRY_COMPARE(world.provider->selectedVersion(), QStringLiteral("KJV"));
        QTRY_COMPARE(reader.title(), QStringLiteral("Genesis 2"));
        QTRY_COMPARE(reader.verseCount("singleView"), 25); // Genesis 2 in KJV
        QTest::keyClick(&reader.view, Qt::Key_Right); // the page has the keys again
        QTRY_COMPARE(reader.title(), QStringLiteral("Genesis 3"));
    }
};

VELTRANE_TEST_MAIN(TestReaderView)
#include "tst_readerview.moc"
