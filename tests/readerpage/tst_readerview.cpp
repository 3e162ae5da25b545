// The reader page offscreen: the chapter view of the built-in text under the app bar (the desktop
// toolbar on a wide window), its moves by chapter pill and key, scrolling by key and drag (the stored
// offset, the chrome), an initial verse, the history sheet, the version sheets and split view.

#include "ReaderPageFixture.h"
#include "ViewFixture.h"
#include "db/StudyDatabase.h"
#include "providers/ColorProvider.h"
#include "services/CommentaryService.h"
#include "utils/VerseNavigation.h"

#include <QQuickItem>
#include <QScopeGuard>

using namespace readerpage;

namespace {
// The build's text and assets, and the objects the page reads, provided.
struct ReaderViewWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = nullptr;

    explicit ReaderViewWorld(bool dark = false)
        : views(dark ? testsupport::ViewWorld::Look::Dark : testsupport::ViewWorld::Look::Light)
        , provider(&views.loadReading())
    {}
};

// The reader page on the application's navigator.
class ReaderView : public testsupport::ViewWindow
{
public:
    ReaderView(int width, int height, const QVariantMap &pageProperties = {})
        : ViewWindow(QStringLiteral("readerpage/ReaderHarness.qml"), width, height)
    {
        QMetaObject::invokeMethod(root(), "openReader", Q_ARG(QVariant, pageProperties));
    }
    // The app bar's book pill, or the desktop toolbar's passage picker.
    QString title() const
    {
        QQuickItem *item = find(QStringLiteral("bookChapterText"));
        if (!item)
            item = find(QStringLiteral("desktop-book-picker"));
        return item ? item->property("text").toString() : QString();
    }
    bool desktop() const { return find(QStringLiteral("desktop-reader-toolbar")) != nullptr; }
    // The bar's button: the app bar's name, or the desktop toolbar's.
    bool clickBar(const QString &narrowName, const QString &desktopName)
    {
        return click(desktop() ? desktopName : narrowName);
    }
    // The verses in the pane's chapter view ("singleView", "primaryPane", "secondaryPane").
    int verseCount(const QString &pane) const
    {
        QQuickItem *item = find(pane);
        auto *chapterView = item ? qvariant_cast<QObject *>(item->property("chapterView")) : nullptr;
        auto *model = chapterView ? qvariant_cast<QObject *>(chapterView->property("chapterModel")) : nullptr;
        return model ? model->property("verseCount").toInt() : -1;
    }
    QQuickItem *list(const QString &pane = QStringLiteral("singleView")) const
    {
        QQuickItem *item = find(pane);
        return item ? qvariant_cast<QQuickItem *>(item->property("list")) : nullptr;
    }
    // A drag of the mouse by dy over the middle of the window, in small steps.
    void drag(int dy)
    {
        const QPoint start(view.width() / 2, view.height() / 2 - dy / 2);
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&view, start + QPoint(0, dy * step / 10), 16);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(0, dy), 16);
    }
    QObject *pageState() const
    {
        QQuickItem *page = find(QStringLiteral("homePage"));
        return page ? page->findChild<HomePageState *>() : nullptr;
    }
};
} // namespace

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

    // The selection layer's actions on the real page open the views of the pieces behind them: the
    // note dialog, the memorization message, the study center (a sheet, or the desktop sidebar), the
    // comparison, and Strong's (the download dialog while strongs.sqlite is missing; once there, its
    // panel in the study sidebar on the desktop layout, else floating beside the text).
    void theReadersVerseActionsReachTheirViews_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("strongsThere");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("text");
        const QString verse = QStringLiteral("ኦሪት ዘፍጥረት 1:3");
        QTest::newRow("note") << "note" << 800 << false << "noteDialogReference" << verse;
        QTest::newRow("memorize") << "memorize" << 800 << false << "memorizeMessageText" << "1 verse added to memorization.";
        QTest::newRow("study room, narrow") << "study_room" << 800 << false << "studyCenterReference" << verse;
        QTest::newRow("study room, wide") << "study_room" << 1280 << false << "studyRoomCenter" << QString();
        QTest::newRow("compare") << "compare" << 800 << false << "compareTitle" << verse;
        QTest::newRow("strongs missing") << "strongs" << 1280 << false << "downloadDialogHeading" << "Downloading Strong's Concordance";
        QTest::newRow("strongs, wide") << "strongs" << 1280 << true << "sidebarToolPanel" << QString();
        QTest::newRow("strongs, narrow") << "strongs" << 800 << true << "desktopToolPanel" << QString();
    }
    void theReadersVerseActionsReachTheirViews()
    {
        QFETCH(QString, action);
        QFETCH(int, width);
        QFETCH(bool, strongsThere);
        QFETCH(QString, view);
        QFETCH(QString, text);
        ReaderViewWorld world;
        if (strongsThere && !Fixture::installServed(StrongsServiceSqlite::fileName()))
            QSKIP("strongs.sqlite was not built");
        ReaderView reader(width, width > 1000 ? 720 : 900);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        world.provider->toggleVerse(false, world.provider->versesByChapter().value(genesis1).at(2));
        QTRY_VERIFY(reader.find("selectionToolbar"));
        QMetaObject::invokeMethod(reader.find("readerSelectionLayer"), "runAction", Q_ARG(QVariant, action));
        QTRY_VERIFY(reader.find(view));
        if (!text.isEmpty())
            QTRY_COMPARE(reader.text(view), text);
        if (strongsThere) {
            // The panel's view has the verse's words.
            QTRY_COMPARE(reader.text("toolPanelSubtitle"), QStringLiteral("ኦሪት ዘፍጥረት 1:3"));
            QTRY_VERIFY(reader.find("desktopStrongsPanel"));
            QVERIFY(!reader.find("desktopStrongsPanel")->property("strongsIds").toStringList().isEmpty());
            // The floating panel takes its room from the text.
            if (view == u"desktopToolPanel")
                QTRY_VERIFY(reader.find("singleView")->width() <= width - reader.find(view)->width());
        }
        if (reader.find("downloadDialogCancel"))
            QVERIFY(reader.click("downloadDialogCancel"));
    }

    // The commentary action from the toolbar of a clicked verse (Genesis 1:3 of the built-in text):
    // the download dialog while the file is missing, then the verse's quotations in the "Commentary"
    // panel of the study sidebar, or a message when there are none or the file cannot be read.
    void theCommentaryActionShowsTheVersesQuotations_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: none downloaded
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("quotations"); // in the panel; -1: no panel
        const QByteArray genesis = R"({"Genesis 1:3": [{"author": "Basil", "quote": "Light first.", "source": "Hexaemeron 2"},
                                                       {"author": "Ambrose", "quote": "Let there be light.", "source": "Hexaemeron"}]})";
        QTest::newRow("missing") << QByteArray() << QString() << -1;
        QTest::newRow("quotations") << genesis << QString() << 2;
        QTest::newRow("none for the verse") << QByteArray(R"({"Genesis 1:4": [{"author": "Basil", "quote": "Good."}]})")
                                            << "No commentary found for this verse" << -1;
        QTest::newRow("unreadable") << QByteArray("[1, 2]") << "Could not load commentary. Please try again." << -1;
    }
    void theCommentaryActionShowsTheVersesQuotations()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(int, quotations);
        CommentaryService::resetForTests();
        StudyDatabase::resetSharedForTests();
        const auto reset = qScopeGuard([] {
            CommentaryService::resetForTests();
            StudyDatabase::resetSharedForTests();
        });
        ReaderViewWorld world;
        if (!file.isEmpty())
            testsupport::writeFile(DownloadService::localPath(CommentaryService::fileName()), file);
        ReaderView reader(1280, 720);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QQuickItem *row = nullptr;
        const Verse verse = world.provider->versesByChapter().value(genesis1).at(2);
        QTRY_VERIFY((row = VerseNavigationUtil::findVerseRow(verse, world.provider->scrollControllerFor(
                         world.provider->selectedVersion(), world.provider->currentIndex()), QStringLiteral("main"))));
        QVERIFY(reader.click(row));
        QTRY_VERIFY(reader.find("rail_commentary"));
        QVERIFY(reader.click("rail_commentary"));

        if (file.isEmpty()) {
            QTRY_COMPARE(reader.text("downloadDialogHeading"), QStringLiteral("Downloading Early Fathers Commentary"));
            // Nothing serves the file here: the download is given up (or the failure closed).
            QVERIFY(reader.click(reader.find("downloadDialogCancel") ? "downloadDialogCancel" : "downloadDialogClose"));
            QTRY_VERIFY(!reader.find("downloadDialogHeading"));
        } else if (!message.isEmpty()) {
            QTRY_COMPARE(messageText(), message);
        }
        if (quotations < 0) {
            reader.settle();
            QVERIFY(!reader.find("desktopCommentaryPanel"));
            QVERIFY(reader.find("studyToolsCenter")); // the study tools stay
            return;
        }
        QTRY_VERIFY(reader.find("desktopCommentaryPanel"));
        QVERIFY(reader.find("sidebarToolPanel"));
        QCOMPARE(reader.text("toolPanelTitle"), QStringLiteral("Commentary"));
        QCOMPARE(reader.text("toolPanelSubtitle"), QStringLiteral("Genesis 1:3"));
        QTRY_COMPARE(reader.find("desktopCommentaryPanel")->property("count").toInt(), quotations);
        QVERIFY(!world.provider->hasSelectedVerses());
        // Its close brings the reader back to the whole width.
        QVERIFY(reader.click("closeToolPanel"));
        QTRY_VERIFY(!reader.find("desktopCommentaryPanel"));
    }

    // On the desktop layout the search takes the study sidebar's place, not a panel over the text;
    // its close brings the study tools back.
    void desktopSearchTakesTheStudySidebarsPlace()
    {
        ReaderViewWorld world;
        ReaderView reader(1280, 720);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.find("studyToolsCenter"));
        QQuickItem *room = reader.find("readerStudyRoom");
        QVERIFY(room);
        const double textWidth = reader.find("singleView")->width();

        QVERIFY(reader.click("desktopSearchButton"));
        QTRY_VERIFY(reader.find("searchField"));
        QVERIFY(!reader.find("readerSearchPanel"));
        QVERIFY(!reader.find("studyToolsCenter"));
        QQuickItem *field = reader.find("searchField");
        QVERIFY(room->isAncestorOf(field));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(reader.find("singleView")->width(), textWidth); // the text keeps its room
        QVERIFY(reader.type("searchField", QStringLiteral("ብርሃን")));
        QTRY_VERIFY(reader.find("searchResult0"));

        QVERIFY(reader.click("searchBackButton"));
        QTRY_VERIFY(!reader.find("searchField"));
        QTRY_VERIFY(reader.find("studyToolsCenter"));
    }

    // The study sidebar is as wide as its handle is dragged, between 320 and 600; a double click
    // gives back its default (420 in a window narrower than 1400, 480 from 1400 on).
    void theStudySidebarResizesByItsHandle_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("drag"); // to the right; negative: towards the text
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("defaultWidth");
        QTest::newRow("wider") << 1280 << -100 << 520.0 << 420.0;
        QTest::newRow("widest") << 1280 << -400 << 600.0 << 420.0;
        QTest::newRow("narrower") << 1280 << 60 << 360.0 << 420.0;
        QTest::newRow("narrowest") << 1280 << 300 << 320.0 << 420.0;
        QTest::newRow("wide window") << 1400 << -50 << 530.0 << 480.0;
    }
    void theStudySidebarResizesByItsHandle()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, drag);
        QFETCH(double, width);
        QFETCH(double, defaultWidth);
        ReaderViewWorld world;
        ReaderView reader(windowWidth, 720);
        QVERIFY(reader.exposed);
        QTRY_COMPARE(reader.title(), genesis1);
        QTRY_VERIFY(reader.find("studyToolsCenter"));
        QQuickItem *room = reader.find("readerStudyRoom");
        QQuickItem *handle = reader.find("Resize study sidebar");
        QVERIFY(room && handle);
        QCOMPARE(room->width(), defaultWidth);

        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(&reader.view, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&reader.view, from + QPoint(drag * step / 10, 0), 16);
        QTest::mouseRelease(&reader.view, Qt::LeftButton, {}, from + QPoint(drag, 0), 16);
        QTRY_COMPARE(room->width(), width);
        // The text gives up what the sidebar takes.
        QTRY_VERIFY(reader.find("singleView")->width() <= windowWidth - width - 8);

        QTest::mouseDClick(&reader.view, Qt::LeftButton, {}, handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint());
        QTRY_COMPARE(room->width(), defaultWidth);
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
