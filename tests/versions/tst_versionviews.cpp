// The chrome and the version sheets in QML, offscreen, found by object name: the app bar's and the
// pills' texts, the sheets' filters, a tap in each sheet, the manage sheet, and a download with its
// progress line. Run with VELTRANE_VERSIONS_SCENE set (and a display), showScene keeps one scene on
// screen for a screenshot: narrow-am, narrow-en, wide, wide-glass, sheet, manage.

#include "ItemFinder.h"
#include "LocalServer.h"
#include "VersionSheetFixture.h"
#include "ViewFixture.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "widgets/versions/VersionSheetState.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest/QtTest>

using namespace std::chrono_literals;
using namespace versionsheets;

namespace {
const QString viewsReleaseFolder = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");

// The reading state and the objects the views read, provided for the life of the scene, and the
// chrome harness once shown.
struct Scene
{
    std::unique_ptr<testsupport::LocalServer> server;
    std::unique_ptr<Fixture> fixture;
    std::unique_ptr<testsupport::ViewWorld> views;
    ColorProvider *colors = nullptr;
    FontProvider *fonts = nullptr;
    MainProvider *main = nullptr;
    std::unique_ptr<testsupport::ViewWindow> window;

    // selected: the reader's version at start; KJV is downloaded first.
    explicit Scene(const QString &selected = QStringLiteral("AMH"), bool withServer = false)
    {
        if (withServer) {
            server = std::make_unique<testsupport::LocalServer>();
            for (const QString name : {QStringLiteral("kjv.json"), QStringLiteral("web.json")}) {
                const QString path = testsupport::dataStepFile(name);
                server->putFile(viewsReleaseFolder + name, path.isEmpty() ? webMini() : testsupport::readFile(path));
            }
        }
        fixture = std::make_unique<Fixture>(server ? server->url("/veltrane/bible-data").toString() : QStringLiteral("http://127.0.0.1:9"));
        Fixture::install("kjv.json", kjvMini());
        PreferenceStore::instance().setString("selectedVersion", selected);
        views = std::make_unique<testsupport::ViewWorld>();
        colors = &views->colors();
        fonts = &views->fonts();
        main = &views->loadReading();
    }
    ~Scene()
    {
        window.reset();
        views.reset();
    }

    bool show(int width, int height)
    {
        window = std::make_unique<testsupport::ViewWindow>(QStringLiteral("versions/ChromeHarness.qml"), width, height);
        return window->exposed;
    }

    QQuickItem *root() const { return window->root(); }
    QQuickItem *find(const QString &name) const { return window->find(name); }
    QString text(const QString &name) const { return window->text(name); }
    void click(const QString &name) { QVERIFY2(window->click(name), qPrintable(name)); }
    QObject *sheet() const { return root()->property("lastSheet").value<QObject *>(); }
    VersionSheetState *sheetState() const
    {
        QObject *shown = sheet();
        return shown ? shown->property("sheetState").value<VersionSheetState *>() : nullptr;
    }
    QObject *openReaderSheet()
    {
        QMetaObject::invokeMethod(root(), "openReaderSheet");
        return sheet();
    }
    QObject *openSelectionSheet(const QString &selected, const QString &other, const QString &title)
    {
        QMetaObject::invokeMethod(root(), "openSelectionSheet", Q_ARG(QVariant, selected), Q_ARG(QVariant, other),
                                  Q_ARG(QVariant, title));
        return sheet();
    }
    void typeSearch(const QString &text)
    {
        QQuickItem *field = find("versionSearchField");
        QVERIFY(field);
        field->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(&window->view, c.toLatin1());
    }
};
} // namespace

class TestVersionViews : public QObject
{
    Q_OBJECT

private slots:
    // The app bar: Amharic version without a current verse, Ge'ez numerals on; then English.
    void appBarFollowsTheVersionLanguage()
    {
        Scene scene;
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

        testsupport::waitFor(VersionService::handleVersionChange("KJV", scene.main, nullptr));
        scene.main->setCurrentVerse(std::nullopt);
        QTRY_COMPARE(scene.text("bookChapterText"), QString("Genesis 1"));
        QCOMPARE(scene.text("versionPillText"), QString("King James Version"));
    }

    // The desktop toolbar and the pills: "Choose passage", decimal chapters, the chapter pill and the
    // arrows at the ends of the list.
    void toolbarAndPills()
    {
        Scene scene("KJV");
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

        testsupport::waitFor(VersionService::handleVersionChange("AMH", scene.main, nullptr));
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
    }

    // The reader's sheet: filters, then a tap on KJV switches to the same book and chapter and the
    // sheet closes at once.
    void readerSheetFiltersAndSwitches()
    {
        Scene scene;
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

    // The callback sheet leaves the other pane's version out and closes only once onSelected is done.
    void callbackSheetWaitsForTheCaller()
    {
        Scene scene;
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
        Scene scene;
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
        Scene scene("KJV");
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
        Scene scene("AMH", true);
        QVERIFY(scene.server->isReady());
        QVERIFY(scene.show(420, 800));
        scene.openReaderSheet();
        QTRY_VERIFY(!scene.sheetState()->isChecking());
        scene.click("versionGet_WEB");
        QTRY_VERIFY(scene.find("versionProgress_WEB") || scene.sheetState()->isReady("WEB"));
        QTRY_VERIFY_WITH_TIMEOUT(scene.sheetState()->isReady("WEB") && !scene.find("versionProgress_WEB"), 30000);
        QVERIFY(!scene.find("versionGet_WEB"));
    }

    // Keeps one scene on screen for a screenshot (skipped unless asked for).
    void showScene()
    {
        const QString name = qEnvironmentVariable("VELTRANE_VERSIONS_SCENE");
        if (name.isEmpty())
            QSKIP("no scene asked for");
        const bool narrow = name.startsWith("narrow") || name == "sheet" || name == "manage";
        Scene scene(name == "narrow-en" ? "KJV" : "AMH", name == "sheet");
        scene.fonts->setUseGeezNumbers(true);
        if (name == "wide-glass")
            scene.colors->setGlassUiEnabled(true);
        if (name == "sheet") {
            PreferenceStore &store = PreferenceStore::instance();
            store.setInt(DownloadService::checkedAtKey("kjv.json"), QDateTime::currentMSecsSinceEpoch());
            store.setBool(DownloadService::cachedUpdateKey("kjv.json"), true);
            scene.server->inject({{"path", Json::toStd("/" + viewsReleaseFolder + "web.json")},
                                  {"method", "GET"}, {"stallAfterBytes", 1600000}});
        }
        QVERIFY(scene.show(narrow ? 420 : 1280, 800));
        if (name.startsWith("wide"))
            scene.main->setCurrentIndex(2);
        if (name == "sheet" || name == "manage") {
            scene.openReaderSheet();
            QTRY_VERIFY(!scene.sheetState()->isChecking());
        }
        if (name == "sheet")
            scene.sheetState()->download("WEB");
        if (name == "manage")
            QMetaObject::invokeMethod(scene.find("versionRow_KJV"), "pressAndHold");
        QTest::qWait(qEnvironmentVariableIntValue("VELTRANE_SCENE_SECONDS") * 1000 + 6000);
    }
};

VELTRANE_TEST_MAIN(TestVersionViews)
#include "tst_versionviews.moc"
