// The chrome and the version sheets in QML, offscreen, found by object name: the app bar's and the
// pills' texts, the sheets' filters, a tap in each sheet, the manage sheet, and a download with its
// progress line.

#include "ItemFinder.h"
#include "LocalServer.h"
#include "ChromeFixture.h"
#include "ViewFixture.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/VersionSwitch.h"
#include "widgets/versions/VersionSheetState.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using namespace versionsheets;

class TestVersionViews : public QObject
{
    Q_OBJECT

private slots:
    // The app bar: Amharic version without a current verse, Ge'ez numerals on; then English.
    void appBarFollowsTheVersionLanguage()
    {
        ChromeWorld scene;
        scene.fonts->setUseGeezNumbers(true);
        // The Amharic interface shows no text of the other language.
        scene.colors->setAppLanguage("am");
        const auto english = qScopeGuard([&] { scene.colors->setAppLanguage("en"); });
        QVERIFY(scene.show(420, 760));
        scene.main->setCurrentVerse(std::nullopt);
        QTRY_COMPARE(scene.text("bookChapterText"), QString("ኦሪት ዘፍጥረት ፩"));
        QCOMPARE(scene.text("versionPillText"), QString("አማርኛ መጽሐፍ ቅዱስ"));
        QCOMPARE(scene.text("searchPillText"), QString("ፍለጋ"));
        QCOMPARE(scene.window->foreignTexts(), QString());
        QVERIFY(scene.find("readerSecondRow"));
        QCOMPARE(scene.find("appBar")->height(), 77.0);
        scene.root()->findChild<QQuickItem *>("appBar")->setProperty("expanded", false);
        QTRY_VERIFY(!scene.find("readerSecondRow"));
        QCOMPARE(scene.find("appBar")->height(), 53.0);

        testsupport::waitFor(VersionSwitch::handleVersionChange("KJV", scene.main, nullptr));
        scene.main->setCurrentVerse(std::nullopt);
        QTRY_COMPARE(scene.text("bookChapterText"), QString("Genesis 1"));
        QCOMPARE(scene.text("versionPillText"), QString("King James Version"));
    }

    // The desktop toolbar and the pills: "Choose passage", decimal chapters, the chapter pill and the
    // arrows at the ends of the list.
    void toolbarAndPills()
    {
        ChromeWorld scene("KJV");
        scene.fonts->setUseGeezNumbers(true);
        QVERIFY(scene.show(1280, 800));
        QQuickItem *toolbar = scene.find("desktop-reader-toolbar");
        QVERIFY(toolbar);
        QVERIFY(toolbar->property("oneRow").toBool());
        QCOMPARE(scene.text("desktop-book-picker"), QString("Genesis 1"));
        QCOMPARE(scene.text("desktop-version-picker"), QString("King James Version"));
        QCOMPARE(scene.text("chapterPillText"), QString("Chapter 1"));
        QVERIFY(!scene.find("audioPill"));
        QQuickItem *previous = scene.find("previousChapterPill");
        QVERIFY(previous && !previous->isEnabled());
        QTRY_COMPARE(previous->opacity(), 0.4);
        scene.click("nextChapterPill");
        QTRY_COMPARE(scene.main->currentIndex(), 1);
        QTRY_COMPARE(scene.text("desktop-book-picker"), QString("Genesis 2"));
        scene.main->setCurrentVerse(std::nullopt);
        QTRY_COMPARE(scene.text("desktop-book-picker"), QString("Choose passage"));

        testsupport::waitFor(VersionSwitch::handleVersionChange("AMH", scene.main, nullptr));
        scene.main->setCurrentIndex(2);
        scene.main->setCurrentVerse(std::nullopt);
        QTRY_COMPARE(scene.text("chapterPillText"), QString("ምዕራፍ ፫"));
        scene.main->setCurrentIndex(int(scene.main->chapterKeys().size()) - 1);
        QTRY_VERIFY(!scene.find("nextChapterPill")->isEnabled());
        QTRY_VERIFY(scene.find("audioPill")); // the Amharic recordings

        // Below 800 pixels the buttons go under the pickers.
        scene.root()->setProperty("desktop", true);
        scene.window->resize(760, 800);
        QTRY_VERIFY(!toolbar->property("oneRow").toBool());
        QQuickItem *search = testsupport::findItem(toolbar, "desktopSearchButton");
        QQuickItem *passage = testsupport::findItem(toolbar, "desktop-book-picker");
        QVERIFY(search && passage);
        QTRY_VERIFY(search->mapToScene({0, 0}).y() > passage->mapToScene({0, 0}).y() + 20);

        // Laid out once narrower than its widest button (a window restored narrow at a start), then
        // wide: the buttons stand beside the pickers again, in one row.
        scene.window->resize(120, 800);
        QTRY_VERIFY(search->mapToScene({0, 0}).y() > passage->mapToScene({0, 0}).y() + 20);
        scene.window->resize(1280, 800);
        QTRY_VERIFY(toolbar->property("oneRow").toBool());
        const auto middleY = [](QQuickItem *item) { return item->mapToScene({0, item->height() / 2}).y(); };
        QQuickItem *study = testsupport::findItem(toolbar, "desktopStudyToolsButton");
        QVERIFY(study);
        for (QQuickItem *button : {search, study})
            QTRY_VERIFY2(qAbs(middleY(button) - middleY(passage)) < passage->height() / 2, qPrintable(button->objectName()));
    }

    // The reader's sheet: filters, then a tap on KJV switches to the same book and chapter and the
    // sheet closes at once.
    void readerSheetFiltersAndSwitches()
    {
        ChromeWorld scene;
        QVERIFY(scene.show(420, 800));
        scene.main->setCurrentIndex(1);
        QPointer<QObject> sheet = scene.openReaderSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(scene.find("versionPickerSurface"));
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        QCOMPARE(scene.text("versionSheetTitle"), QString("Select Bible Version"));
        QVERIFY(scene.find("versionCheck_AMH"));
        QVERIFY(scene.find("languageChip_all") && scene.find("languageChip_am") && scene.find("languageChip_en"));

        scene.typeSearch(" ENG ");
        QTRY_COMPARE(scene.sheetState()->query(), QString("ENG"));
        QVERIFY(!scene.find("versionRow_AMH"));
        QVERIFY(scene.find("versionRow_KJV") && scene.find("versionRow_WEB"));
        scene.click("versionSearchClear");
        QTRY_VERIFY(scene.find("versionRow_AMH"));
        scene.click("languageChip_am");
        QTRY_VERIFY(!scene.find("versionRow_KJV"));
        scene.click("languageChip_all");
        QTRY_VERIFY(scene.find("versionRow_KJV"));
        scene.typeSearch("zzz");
        QTRY_VERIFY(scene.find("noVersionsFound"));
        scene.click("versionSearchClear");

        scene.click("versionRow_KJV");
        QTRY_VERIFY(!sheet); // closed and gone at once
        QTRY_COMPARE(scene.main->selectedVersion(), QString("KJV"));
        QTRY_VERIFY(scene.main->currentVerse() && scene.main->currentVerse()->book() == "Genesis");
        QCOMPARE(scene.main->currentVerse()->chapter(), 2);
    }

    // A version's name is cut only when the row has no room for it: at 420 and 1280 wide the
    // names are whole beside their badges.
    void versionNamesWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("420x800") << 420 << 800;
        QTest::newRow("1280x720") << 1280 << 720;
    }
    void versionNamesWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        ChromeWorld scene;
        QVERIFY(scene.show(width, height));
        scene.openReaderSheet();
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        for (const QString id : {QStringLiteral("AMH"), QStringLiteral("KJV"), QStringLiteral("WEB")}) {
            QQuickItem *name = nullptr;
            QTRY_VERIFY((name = scene.find("versionName_" + id)));
            QTRY_VERIFY(name->width() > 0);
            QVERIFY2(!name->property("truncated").toBool(),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(id).arg(name->width()).arg(name->implicitWidth())));
        }
    }

    // The callback sheet leaves the other pane's version out and closes only once onSelected is done.
    void callbackSheetWaitsForTheCaller()
    {
        ChromeWorld scene;
        QVERIFY(scene.show(420, 800));
        scene.root()->setProperty("holdSelection", true);
        QPointer<QObject> sheet = scene.openSelectionSheet("", "AMH", "Select Second Version");
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        QCOMPARE(scene.text("versionSheetTitle"), QString("Select Second Version"));
        QVERIFY(!scene.find("versionRow_AMH"));
        scene.click("versionRow_WEB"); // not downloaded: nothing
        scene.click("versionRow_KJV");
        QTRY_COMPARE(scene.root()->property("selections").toInt(), 1);
        QCOMPARE(scene.root()->property("selectedId").toString(), QString("KJV"));
        QVERIFY(sheet && sheet->property("visible").toBool());
        QJSValue release = scene.root()->property("releaseSelection").value<QJSValue>();
        QVERIFY(release.isCallable());
        release.call();
        QTRY_VERIFY(!sheet);
    }

    // A long press on a downloaded version opens its manage sheet; on the version shown, only a note.
    void manageSheet()
    {
        ChromeWorld scene;
        QVERIFY(scene.show(420, 800));
        scene.openReaderSheet();
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        QQuickItem *row = scene.find("versionRow_KJV");
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "pressAndHold");
        QTRY_VERIFY(scene.find("versionRedownload") && scene.find("versionDelete"));
        QVERIFY(!scene.find("versionManageNote"));
        scene.click("versionDelete");
        QTRY_COMPARE(scene.text("snackBarText"), QString("King James Version deleted from device"));
        QTRY_VERIFY(scene.find("versionGet_KJV"));
        QVERIFY(!QFile::exists(DownloadService::localPath("kjv.json")));
    }

    void manageSheetOfTheVersionShown()
    {
        ChromeWorld scene("KJV");
        QVERIFY(scene.show(420, 800));
        scene.openReaderSheet();
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        QMetaObject::invokeMethod(scene.find("versionRow_KJV"), "pressAndHold");
        QTRY_VERIFY(scene.find("versionManageNote"));
        QVERIFY(!scene.find("versionDelete"));
        QMetaObject::invokeMethod(scene.find("versionRow_AMH"), "pressAndHold"); // built in: nothing more
    }

    // "Get" on WEB shows "Connecting…" and the progress, then the row moves to "My Bibles".
    void getInTheSheet()
    {
        ChromeWorld scene("AMH", true);
        QVERIFY(scene.server->isReady());
        QVERIFY(scene.show(420, 800));
        scene.openReaderSheet();
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        scene.click("versionGet_WEB");
        QTRY_VERIFY(scene.find("versionProgress_WEB") || scene.sheetState()->isReady("WEB"));
        QTRY_VERIFY_WITH_TIMEOUT(scene.sheetState()->isReady("WEB") && !scene.find("versionProgress_WEB"), 30000);
        QVERIFY(!scene.find("versionGet_WEB"));
    }
};

VELTRANE_TEST_MAIN(TestVersionViews)
#include "tst_versionviews.moc"
