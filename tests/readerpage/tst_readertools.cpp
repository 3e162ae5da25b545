// The reader page's study tools offscreen, on the built-in text: the selection's verse actions and the
// views they open, the commentary action, the desktop search in the study sidebar and the sidebar's
// handle.

#include "ReaderViewFixture.h"
#include "db/StudyDatabase.h"
#include "services/CommentaryService.h"
#include "utils/VerseNavigation.h"

#include <QScopeGuard>

using namespace readerpage;

class TestReaderTools : public QObject
{
    Q_OBJECT

private slots:
    // These tests walk the whole built-in text.
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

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
        // The lookup shows its progress until the panel or a message comes.
        QQuickItem *progress = reader.findAnywhere("toolActionProgress");
        QVERIFY(progress && !progress->isVisible());
        QSignalSpy progressShown(progress, &QQuickItem::visibleChanged);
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
        QVERIFY(progressShown.count() >= 2); // shown, then hidden
        QVERIFY(!progress->isVisible());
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
};

VELTRANE_TEST_MAIN(TestReaderTools)
#include "tst_readertools.moc"
