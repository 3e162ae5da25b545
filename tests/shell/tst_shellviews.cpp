// The shell's views, offscreen: the workspace and its sidebar, the bottom bar, the destination frame
// outside the workspace, the reading settings, the library and the splash screen.

#include "RecordingFilePicker.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "l10n/AppMessages.h"
#include "pages/splash/SplashScreenState.h"
#include "platform/PreferenceStore.h"
#include "providers/CommunityProvider.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "widgets/common/MessageHost.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest/QtTest>

namespace {
// Fresh folders and the appearance objects the views read, provided; the community page reads a
// community state (signed out).
struct Providers
{
    testsupport::TestFolders folders;
    testsupport::ViewWorld views;
    ColorProvider &colors = views.colors();
    CommunityProvider community{nullptr};
    Providers() { views.provide(&community); }
};

class Harness : public testsupport::ViewWindow
{
public:
    explicit Harness(int width = 1280, int height = 800)
        : ViewWindow(QStringLiteral("shell/ShellHarness.qml"), width, height)
    {}

    QObject *navigator() const { return root()->property("navigator").value<QObject *>(); }
    void call(const char *function, const QVariant &argument = {})
    {
        ViewWindow::call(function, argument.isValid() ? QVariantList{argument} : QVariantList{});
    }
    // Routes take no input while they move.
    void waitIdle() { QTRY_VERIFY(!navigator()->property("busy").toBool()); }

    QString routeName() const { return navigator()->property("currentRouteName").toString(); }
    int depth() const { return navigator()->property("depth").toInt(); }
};
} // namespace

class TestShellViews : public QObject
{
    Q_OBJECT
private slots:
    void sidebarSwitchesWorkspaceDestinations()
    {
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 1);
        QQuickItem *workspace = nullptr;
        QTRY_VERIFY((workspace = h.find(QStringLiteral("desktopWorkspace"))));
        QObject *state = workspace->property("destinationState").value<QObject *>();
        QVERIFY(state);
        QTRY_VERIFY(h.find(QStringLiteral("desktopSidebar")));
        QVERIFY(h.find(QStringLiteral("homePage")));
        // With the sidebar, no bottom bar at all.
        QVERIFY(!h.find(QStringLiteral("bottomNavigationBar")));

        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Library"))));
        QTRY_COMPARE(state->property("index").toInt(), 2);
        QTRY_VERIFY(h.find(QStringLiteral("discoveryPage")));
        QVERIFY(!h.find(QStringLiteral("homePage"))); // kept, but not shown

        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Notes"))));
        QTRY_COMPARE(state->property("index").toInt(), 5);
        QTRY_VERIFY(h.find(QStringLiteral("notesPage")));

        // The highlighted item does nothing; the search builds the reader and shows it.
        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Notes"))));
        QCOMPARE(state->property("index").toInt(), 5);
        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Search Bible"))));
        QTRY_COMPARE(state->property("index").toInt(), 1);
        QCOMPARE(h.depth(), 1);

        // Switching to the bottom navigation from the sidebar's toggle: the pages show their bars.
        QVERIFY(h.click(h.find(QStringLiteral("desktop-navigation-toggle"))));
        QVERIFY(!providers.colors.desktopSidebarEnabled());
        QTRY_VERIFY(!h.find(QStringLiteral("desktopSidebar")));
        QTRY_VERIFY(h.find(QStringLiteral("bottomNavigationBar")));
    }

    // Each page is loaded from its file when it is first asked for: the destinations of the workspace
    // through the sidebar, the routes of their own outside it, and the search route. (The settings
    // page needs the account services: the settings walk builds it in the whole application.)
    void everyPageIsBuiltWhenAskedFor_data()
    {
        QTest::addColumn<int>("route"); // -1: the workspace on the Bible
        QTest::addColumn<QString>("button"); // the sidebar's button then clicked, if any
        QTest::addColumn<QString>("page");
        const QList<std::pair<QString, QString>> workspacePages{
            {QStringLiteral("Today"), QStringLiteral("todayPage")},
            {QStringLiteral("Library"), QStringLiteral("discoveryPage")},
            {QStringLiteral("Community"), QStringLiteral("communityPage")},
            {QStringLiteral("Notes"), QStringLiteral("notesPage")},
            {QStringLiteral("Saved verses"), QStringLiteral("markedVersesPage")},
        };
        for (const auto &[button, page] : workspacePages)
            QTest::addRow("workspace, %s", qPrintable(button)) << -1 << button << page;
        const QStringList routePages{QStringLiteral("todayPage"), QStringLiteral("homePage"),
                                     QStringLiteral("discoveryPage"), QStringLiteral("communityPage")};
        for (int index = 0; index < routePages.size(); ++index)
            QTest::addRow("route %d", index) << index << QString() << routePages[index];
        QTest::newRow("search route") << 0 << QStringLiteral("Search Bible") << QStringLiteral("desktopSearchRoute");
    }

    void everyPageIsBuiltWhenAskedFor()
    {
        QFETCH(int, route);
        QFETCH(QString, button);
        QFETCH(QString, page);
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        if (route < 0) {
            h.call("openWorkspace", 1);
            QTRY_VERIFY(h.find(QStringLiteral("homePage")));
        } else {
            h.call("openRoute", route);
        }
        if (!button.isEmpty()) {
            QQuickItem *target = nullptr;
            QTRY_VERIFY((target = h.find(QStringLiteral("sidebar-button-") + button)));
            QVERIFY(h.click(target));
        }
        QTRY_VERIFY(h.find(page));
    }

    // In the Amharic interface the sidebar names each destination as the rest of the interface does
    // (the bottom bar, the page's own title), and its item opens that destination.
    void sidebarNamesDestinationsInTheInterfacesLanguage_data()
    {
        QTest::addColumn<QString>("nameKey"); // the destination's name elsewhere
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title"); // the page's own title, if it shows one
        QTest::newRow("Today") << "nav_today" << "todayPage" << "todayTitle";
        QTest::newRow("Bible") << "nav_bible" << "homePage" << QString();
        QTest::newRow("Library") << "nav_library" << "discoveryPage" << "libraryTitle";
        QTest::newRow("Community") << "nav_community" << "communityPage" << QString();
        QTest::newRow("Notes") << "notes" << "notesPage" << QString();
    }
    void sidebarNamesDestinationsInTheInterfacesLanguage()
    {
        QFETCH(QString, nameKey);
        QFETCH(QString, page);
        QFETCH(QString, title);
        Providers providers;
        providers.colors.setAppLanguage(QStringLiteral("am"));
        const auto english = qScopeGuard([&] { providers.colors.setAppLanguage(QStringLiteral("en")); });
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 1);
        QTRY_VERIFY(h.find(QStringLiteral("desktopSidebar")));
        const QString name = AppMessages::lookup(QStringLiteral("am"), nameKey);
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = h.find(QStringLiteral("sidebar-button-") + name)), qPrintable(name));
        QVERIFY(h.click(item));
        QTRY_VERIFY(h.find(page));
        if (!title.isEmpty())
            QCOMPARE(h.text(title), name);
    }

    void bottomBarSwitchesDestinations()
    {
        Providers providers;
        providers.colors.setDesktopSidebarEnabled(false);
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 1);
        QQuickItem *workspace = nullptr;
        QTRY_VERIFY((workspace = h.find(QStringLiteral("desktopWorkspace"))));
        QObject *state = workspace->property("destinationState").value<QObject *>();

        // The workspace's own bar: a pick changes the workspace page and pushes no route.
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = h.find(QStringLiteral("bottomNavigationBar"))));
        QVERIFY(h.click(h.find(QStringLiteral("navItem3"))));
        // Floating: the highlight moves first, the page 260 ms later.
        QCOMPARE(bar->property("currentIndex").toInt(), 3);
        QTRY_COMPARE(state->property("index").toInt(), 3);
        QTRY_VERIFY(h.find(QStringLiteral("communityPage")));
        QCOMPARE(h.depth(), 1);
        QCOMPARE(h.routeName(), QStringLiteral("DesktopWorkspace"));
    }

    void bottomBarOutsideTheWorkspaceReplacesTheStack()
    {
        Providers providers;
        providers.colors.setFloatingNavBar(false); // docked: a pick navigates at once
        Harness h(900, 700);
        QVERIFY(h.exposed);
        h.call("openRoute", 0);
        QTRY_VERIFY(h.find(QStringLiteral("todayPage")));
        QCOMPARE(h.routeName(), QStringLiteral("TodayPage"));

        QQuickItem *bar = h.find(QStringLiteral("bottomNavigationBar"));
        QVERIFY(bar);
        // The docked bar on a narrow window is at most 500 wide, centred.
        QQuickItem *surface = h.find(QStringLiteral("bottomNavigationSurface"));
        QVERIFY(surface);
        QCOMPARE(surface->width(), 500.0);

        QVERIFY(h.click(h.find(QStringLiteral("navItem0")))); // the current destination: nothing
        QCOMPARE(h.routeName(), QStringLiteral("TodayPage"));
        QVERIFY(h.click(h.find(QStringLiteral("navItem1"))));
        QTRY_COMPARE(h.routeName(), QStringLiteral("HomePage"));
        QTRY_VERIFY(h.find(QStringLiteral("homePage")));
        QTRY_COMPARE(h.depth(), 1);
    }

    void sidebarOutsideTheWorkspaceOpensIt()
    {
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        h.call("openRoute", 0);
        QTRY_VERIFY(h.find(QStringLiteral("todayPage")));
        // A wide window with the sidebar setting on: the frame's own sidebar, no bottom bar.
        QTRY_VERIFY(h.find(QStringLiteral("desktopSidebar")));
        QVERIFY(!h.find(QStringLiteral("bottomNavigationBar")));
        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Community"))));
        QTRY_COMPARE(h.routeName(), QStringLiteral("DesktopWorkspace"));
        QTRY_VERIFY(h.find(QStringLiteral("communityPage")));
        QTRY_COMPARE(h.depth(), 1);
        QVERIFY(!h.find(QStringLiteral("todayPage")));
    }

    void readingSettingsChangeStoredSettings()
    {
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 1);
        QTRY_VERIFY(h.find(QStringLiteral("desktopSidebar")));
        QVERIFY(h.click(h.find(QStringLiteral("sidebar-button-Reading settings"))));
        QQuickItem *modal = nullptr;
        QTRY_VERIFY((modal = h.findAnywhere(QStringLiteral("settingsModal"))));
        QTRY_VERIFY(modal->isVisible());
        // A wide window: the 560-wide dialog with its close button.
        QTRY_COMPARE(modal->width(), 560.0);
        QVERIFY(h.findAnywhere(QStringLiteral("settingsCloseButton"))->isVisible());

        QQuickItem *darkSwitch = h.findAnywhere(QStringLiteral("darkModeRow-switch"));
        QVERIFY(darkSwitch);
        QVERIFY(h.click(darkSwitch));
        QTRY_COMPARE(providers.colors.themeMode(), Appearance::ThemeMode::Dark);
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("themeMode")), QStringLiteral("dark"));

        // The glass row appears with glass mode.
        QQuickItem *transparency = h.findAnywhere(QStringLiteral("glass-transparency-slider"));
        QVERIFY(transparency && !transparency->isVisible());
        QVERIFY(h.click(h.findAnywhere(QStringLiteral("glassModeButton"))));
        QTRY_VERIFY(providers.colors.glassUiEnabled());
        QTRY_VERIFY(transparency->isVisible());

        // Picking a colour stores it and closes the settings.
        QQuickItem *blue = h.findAnywhere(QStringLiteral("colorSwatch-Blue"));
        QVERIFY(blue);
        QMetaObject::invokeMethod(modal, "closeRequested"); // closing works...
        QTRY_VERIFY(!h.findAnywhere(QStringLiteral("settingsModal")));
        // ...and from a reopened panel a swatch sets the colour.
        h.call("openReadingSettings");
        QTRY_VERIFY((blue = h.findAnywhere(QStringLiteral("colorSwatch-Blue"))));
        QQuickItem *scroll = h.findAnywhere(QStringLiteral("settingsScroll"));
        QVERIFY(scroll);
        // Bring the swatches into view.
        const QPointF inScroll = blue->mapToItem(scroll, QPointF(0, 0));
        scroll->setProperty("contentY", std::max(0.0, inScroll.y() - 100 + scroll->property("contentY").toDouble()));
        QTest::qWait(50);
        QVERIFY(h.click(blue));
        QTRY_COMPARE(providers.colors.colorSchemeSeed().rgba(), 0xFF1565C0u);
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("colorSchemeSeed")), qint64(0xFF1565C0));
        QTRY_VERIFY(!h.findAnywhere(QStringLiteral("settingsModal")));
    }

    // "Import Font" asks the file picker for font files and imports what it answers.
    void fontImportGoesThroughTheFilePicker_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("files");      // copies of the sample font picked
        QTest::addColumn<QString>("message"); // the snack bar; empty: none
        QTest::addColumn<int>("imported");
        QTest::newRow("one font") << int(FilePicker::Result::Picked) << 1 << "Font imported successfully" << 1;
        QTest::newRow("two fonts") << int(FilePicker::Result::Picked) << 2
                                   << "Error importing font: Choose one font file at a time (2 were chosen)" << 0;
        QTest::newRow("cancelled") << int(FilePicker::Result::Cancelled) << 0 << "" << 0;
        QTest::newRow("no dialog") << int(FilePicker::Result::Unavailable) << 0
                                   << "Error importing font: No file dialog can be shown here" << 0;
    }
    void fontImportGoesThroughTheFilePicker()
    {
        QFETCH(int, outcome);
        QFETCH(int, files);
        QFETCH(QString, message);
        QFETCH(int, imported);
        Providers providers;
        QTRY_VERIFY(providers.views.fonts().isLoaded());
        testsupport::RecordingFilePicker picker;
        FilePicker::Result answer{FilePicker::Result::Outcome(outcome), {}};
        for (int i = 0; i < files; ++i) {
            const QString path = QDir(providers.folders.root()).filePath(QStringLiteral("picked/Reading%1.ttf").arg(i));
            QDir().mkpath(QFileInfo(path).path());
            QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/andika/Andika-Regular.ttf"), path));
            answer.paths.append(path);
        }
        picker.answers.append(answer);

        Harness h;
        QVERIFY(h.exposed);
        h.call("openReadingSettings");
        QQuickItem *importButton = nullptr;
        QTRY_VERIFY((importButton = h.find(QStringLiteral("importFontButton"))));
        QVERIFY(h.click(importButton));
        QTRY_COMPARE(picker.requests.size(), 1);
        const FilePicker::Request &request = picker.requests.constFirst();
        QCOMPARE(request.mode, FilePicker::OpenFiles);
        QCOMPARE(request.title, QStringLiteral("Import Font"));
        QCOMPARE(request.nameFilters, QStringList{QStringLiteral("Font files (*.ttf *.otf)")});

        if (message.isEmpty()) { // the fake answers at once
            QVERIFY(MessageHost::instance().current().isEmpty());
        } else {
            QTRY_COMPARE(MessageHost::instance().current().value(QStringLiteral("text")).toString(), message);
        }
        QCOMPARE(providers.views.fonts().customFonts().size(), imported);
    }

    void libraryTabsAndLanguage()
    {
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 2);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = h.find(QStringLiteral("librarySheet"))));
        QCOMPARE(sheet->property("currentTab").toInt(), 0);
        QVERIFY(h.click(h.find(QStringLiteral("libraryTab3"))));
        QTRY_COMPARE(sheet->property("currentTab").toInt(), 3);
        QTRY_VERIFY(h.find(QStringLiteral("tagManagementPage")));
        QCOMPARE(h.find(QStringLiteral("libraryTitle"))->property("text").toString(), QStringLiteral("Library"));
        providers.colors.setAppLanguage(QStringLiteral("am"));
        QCOMPARE(h.find(QStringLiteral("libraryTitle"))->property("text").toString(), QStringLiteral("ማከማቻ"));
        QCOMPARE(h.foreignTexts(), QString());

        // The search opens above the library; back returns to it on the same tab.
        QVERIFY(h.click(h.find(QStringLiteral("librarySearchButton"))));
        QTRY_COMPARE(h.depth(), 2);
        QTRY_VERIFY(h.find(QStringLiteral("searchPage")));
        h.waitIdle();
        QVERIFY(h.click(h.find(QStringLiteral("searchBackButton"))));
        QTRY_COMPARE(h.depth(), 1);
        QTRY_VERIFY(h.find(QStringLiteral("librarySheet")));
        QCOMPARE(sheet->property("currentTab").toInt(), 3);
    }

    void exitScopeAsksOnTheFirstRoute()
    {
        Providers providers;
        Harness h;
        QVERIFY(h.exposed);
        h.call("openWorkspace", 0);
        QTRY_VERIFY(h.find(QStringLiteral("todayPage")));
        // The back action (Alt+Left, the Back key) on the first route of a main page.
        QQuickItem *page = h.find(QStringLiteral("todayPage"));
        QMetaObject::invokeMethod(page, "back");
        QTRY_VERIFY(page->property("dialogShowing").toBool());
        QQuickItem *stay = nullptr;
        QTRY_VERIFY((stay = h.find(QStringLiteral("exitStayButton"))));
        QTest::qWait(300);
        QVERIFY(h.click(stay));
        QTRY_VERIFY(!page->property("dialogShowing").toBool());
        QCOMPARE(h.depth(), 1);
    }

    void splashReplacesItselfOnceByTheWorkspace()
    {
        Providers providers;
        SplashScreenState::setReadiness([] { return true; });
        Harness h;
        QVERIFY(h.exposed);
        h.call("openSplash");
        QTRY_VERIFY(h.find(QStringLiteral("splashScreen")));
        QCOMPARE(h.routeName(), QString());
        // At least 1.2 s, then the workspace on its Bible page, as the only route named "HomePage".
        QTRY_VERIFY_WITH_TIMEOUT(h.find(QStringLiteral("desktopWorkspace")), 5000);
        QCOMPARE(h.routeName(), QStringLiteral("HomePage"));
        QTRY_COMPARE(h.depth(), 1);
        QQuickItem *workspace = h.find(QStringLiteral("desktopWorkspace"));
        QCOMPARE(workspace->property("initialIndex").toInt(), 1);
        // No stored tutorial flag: the tour is asked for.
        QCOMPARE(workspace->property("showTour").toBool(), true);
        QTRY_VERIFY(!h.findAnywhere(QStringLiteral("splashScreen")));
        QTest::qWait(300);
        QCOMPARE(h.depth(), 1);
        SplashScreenState::setReadiness({});
    }

    // A returning user's workspace is made behind the splash while it waits, drawn but out of reach,
    // and is the one the splash then shows: made once, kept when the splash goes, with the keys.
    void splashMakesAReturningUsersWorkspaceBehindIt()
    {
        Providers providers;
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        SplashScreenState::setReadiness([] { return true; });
        // The splash waits until the workspace behind it has been seen (a loaded machine can take
        // longer than the splash's minimum to make it).
        SplashScreenState::setTimingForTests({.minimum = std::chrono::hours(1)});
        const auto restore = qScopeGuard([] {
            SplashScreenState::setReadiness({});
            SplashScreenState::setTimingForTests({});
        });
        Harness h;
        QVERIFY(h.exposed);
        h.call("openSplash");
        QQuickItem *made = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((made = h.find(QStringLiteral("desktopWorkspace"))), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(h.findWithin(made, QStringLiteral("homePage")), 15000);
        QVERIFY(h.find(QStringLiteral("splashScreen")));
        QCOMPARE(h.routeName(), QString());
        QVERIFY(!made->isEnabled());
        const auto keysIn = [&h](QQuickItem *page) {
            return page && h.view.activeFocusItem() && (h.view.activeFocusItem() == page || page->isAncestorOf(h.view.activeFocusItem()));
        };
        QVERIFY(!keysIn(h.findWithin(made, QStringLiteral("homePage"))));

        const QPointer<QQuickItem> workspace(made);
        SplashScreenState::setTimingForTests({}); // the splash's minimum has passed
        QTRY_COMPARE_WITH_TIMEOUT(h.routeName(), QStringLiteral("HomePage"), 5000);
        QTRY_VERIFY(!h.findAnywhere(QStringLiteral("splashScreen")));
        QTest::qWait(300);
        QVERIFY(workspace);
        QCOMPARE(h.findAll(QStringLiteral("desktopWorkspace")), QList<QQuickItem *>{workspace.data()});
        QCOMPARE(workspace->parentItem(), h.navigator()->property("currentItem").value<QQuickItem *>());
        QVERIFY(workspace->isEnabled());
        QCOMPARE(workspace->property("showTour").toBool(), false);
        QTRY_VERIFY(keysIn(h.findWithin(workspace, QStringLiteral("homePage"))));
        // It outlives the splash that had it made: another destination still opens in it.
        QTRY_VERIFY(!h.navigator()->property("busy").toBool());
        QVERIFY(h.click(QStringLiteral("sidebar-button-Library")));
        QTRY_VERIFY(h.findWithin(workspace, QStringLiteral("discoveryPage")));
    }

    // A narrow window's reader made behind the splash (asynchronously) places the page's own button
    // in the bar's second row, beside history, as a reader made at once does.
    void aReaderMadeBehindTheSplashPlacesItsBarsButtons()
    {
        Providers providers;
        providers.views.loadReading();
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        SplashScreenState::setReadiness([] { return true; });
        const auto restore = qScopeGuard([] { SplashScreenState::setReadiness({}); });
        Harness h(420, 900);
        QVERIFY(h.exposed);
        h.call("openSplash");
        QTRY_COMPARE_WITH_TIMEOUT(h.routeName(), QStringLiteral("HomePage"), 15000);
        QQuickItem *settings = nullptr;
        QQuickItem *history = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((settings = h.findAnywhere(QStringLiteral("readingSettingsButton")))
                                     && (history = h.findAnywhere(QStringLiteral("historyButton"))),
                                 15000);
        QTRY_VERIFY(settings->isVisible() && history->isVisible());
        const QRectF settingsBox = settings->mapRectToScene(settings->boundingRect());
        const QRectF historyBox = history->mapRectToScene(history->boundingRect());
        QVERIFY2(std::abs(settingsBox.center().y() - historyBox.center().y()) <= 2 && settingsBox.left() > historyBox.right(),
                 qPrintable(QStringLiteral("settings at %1,%2, history at %3,%4")
                                .arg(settingsBox.x()).arg(settingsBox.y()).arg(historyBox.x()).arg(historyBox.y())));
    }

    // The main screen is asked for only once the splash has been drawn: its making does not hold
    // up the splash's first frame.
    void splashAsksForTheMainScreenAfterItsFirstFrame()
    {
        SplashScreenState::setReadiness([] { return true; });
        const auto restore = qScopeGuard([] { SplashScreenState::setReadiness({}); });
        SplashScreenState state;
        QSignalSpy prepare(&state, &SplashScreenState::prepare);
        QQuickItem screen;
        state.start(&screen);
        QTest::qWait(100);
        QCOMPARE(prepare.count(), 0); // not in a window: nothing drawn

        QQuickWindow window;
        window.resize(200, 200);
        screen.setParentItem(window.contentItem());
        QTest::qWait(100);
        QCOMPARE(prepare.count(), 0); // in a window not shown
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(prepare.count(), 1);
    }
};

VELTRANE_TEST_MAIN(TestShellViews)
#include "tst_shellviews.moc"
