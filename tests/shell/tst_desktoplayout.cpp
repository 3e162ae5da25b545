// The desktop layout tests, the panel-width clamp, the resizable panel's layout and resizing, and the
// bottom bar's measures.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "utils/DesktopLayout.h"
#include "widgets/navigation/Destinations.h"
#include "widgets/navigation/ResizablePanelState.h"

#include <QtTest/QtTest>
#include <limits>

// Checks the window-width and panel arithmetic with plain numbers, so no window is opened. Qt Test
// runs the private slots; a slot whose name ends in _data fills the rows for the slot it is named
// after, which runs once per row and fetches its columns by name and type. The panel tests each
// build their own ResizablePanelState, give it a default width and then a room, and read back the
// results, so they share no state. The remaining tests call functions of DesktopLayout,
// Destinations and AppMessages directly.
class TestDesktopLayout : public QObject
{
    Q_OBJECT
private slots:
    void layoutByWindowWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("999") << 999.0 << false;
        // The threshold is compared without rounding: 999.5 would round up to 1000, yet it still
        // counts as narrow.
        QTest::newRow("999.5") << 999.5 << false;
        QTest::newRow("1000") << 1000.0 << true;
        QTest::newRow("1001") << 1001.0 << true;
        // Every ordered comparison with NaN is false, so a check written as "not below 1000" would
        // wrongly turn the wide layout on here.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void layoutByWindowWidth()
    {
        QFETCH(double, width);
        QFETCH(bool, enabled);
        QVERIFY(DesktopLayout::supported());
        QCOMPARE(DesktopLayout::enabled(width), enabled);
        QCOMPARE(Destinations::isWide(width), enabled);
        QCOMPARE(DesktopLayout::sidebarEnabled(width, true), enabled);
        // Without its second argument set, the sidebar stays off at any width, including the rows
        // where the wide layout is on.
        QCOMPARE(DesktopLayout::sidebarEnabled(width, false), false);
    }

    void panelExtentClamp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("expected");
        // The maximum wins when the limits cross: 300 is cut to 250 although the minimum is 280.
        QTest::newRow("room below the minimum") << 300.0 << 250.0 << 280.0 << 250.0;
        // A negative maximum counts as zero, so the extent never comes out as -20.
        QTest::newRow("no room at all") << 100.0 << -20.0 << 180.0 << 0.0;
        QTest::newRow("within") << 256.0 << 340.0 << 180.0 << 256.0;
        QTest::newRow("above") << 400.0 << 340.0 << 180.0 << 340.0;
        QTest::newRow("below") << 100.0 << 340.0 << 180.0 << 180.0;
    }
    void panelExtentClamp()
    {
        QFETCH(double, value);
        QFETCH(double, maximum);
        QFETCH(double, minimum);
        QFETCH(double, expected);
        QCOMPARE(DesktopLayout::panelExtent(value, maximum, minimum), expected);
    }

    // The navigation sidebar's numbers: default 256, 180 .. 340, content at least 640.
    void panelLayoutFromTheRoom_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("maxAllowed");
        QTest::addColumn<double>("extent");
        QTest::newRow("wide window") << 1400.0 << 340.0 << 256.0;
        // The expected maximum is the room less 640 for the content and a further 8: 904 - 648 =
        // 256, exactly the default. Likewise 800 - 648 = 152, while 600 - 648 is negative and
        // gives 0.
        QTest::newRow("just enough") << 904.0 << 256.0 << 256.0;
        QTest::newRow("narrower than the minimum") << 800.0 << 152.0 << 152.0;
        QTest::newRow("no room") << 600.0 << 0.0 << 0.0;
    }
    void panelLayoutFromTheRoom()
    {
        QFETCH(double, room);
        QFETCH(double, maxAllowed);
        QFETCH(double, extent);
        ResizablePanelState panel;
        panel.setDefaultWidth(256);
        // The property is set by name, and QObject accepts an unknown name as a new dynamic
        // property, so a rename in the class would show up only as wrong widths below.
        panel.setProperty("availableWidth", room);
        QCOMPARE(panel.maxAllowed(), maxAllowed);
        QCOMPARE(panel.extent(), extent);
        QCOMPARE(panel.panelBoxWidth(), extent);
        // The handle is expected in every row, even the one where the panel has no extent.
        QVERIFY(panel.handleShown());
    }

    void resizingStaysWithinTheLimits()
    {
        ResizablePanelState panel;
        panel.setDefaultWidth(256);
        panel.setProperty("availableWidth", 1400.0);
        panel.dragBy(500, false);
        // 256 + 500 = 756, cut to the upper limit of 340.
        QCOMPARE(panel.width(), 340.0);
        // The stored width is the clamped one, so a drag back moves at once.
        panel.dragBy(-10, false);
        QCOMPARE(panel.width(), 330.0);
        panel.dragBy(-1000, false);
        QCOMPARE(panel.width(), 180.0);
        // A panel at the end narrows when dragged towards the content (to the right).
        panel.dragBy(-40, true);
        QCOMPARE(panel.width(), 220.0);
        // Double tap: back to the default.
        panel.resetWidth();
        QCOMPARE(panel.width(), 256.0);

        // A window too narrow gives less than the minimum; widening restores the chosen width.
        panel.dragBy(60, false);
        // This width is the one the narrow window must not overwrite: 256 + 60 = 316.
        QCOMPARE(panel.width(), 316.0);
        panel.setProperty("availableWidth", 800.0);
        QCOMPARE(panel.extent(), 152.0);
        panel.setProperty("availableWidth", 1400.0);
        QCOMPARE(panel.extent(), 316.0);

        // A later default does not change a width already taken.
        panel.setDefaultWidth(300);
        QCOMPARE(panel.width(), 316.0);
    }

    void accessibilityTexts()
    {
        ResizablePanelState panel;
        panel.setDefaultWidth(256);
        panel.setProperty("availableWidth", 1400.0);
        QCOMPARE(panel.valueText(), QStringLiteral("256 pixels"));
        // One step is 24 pixels each way from 256, giving 280 and 232.
        QCOMPARE(panel.increasedValueText(), QStringLiteral("280 pixels"));
        QCOMPARE(panel.decreasedValueText(), QStringLiteral("232 pixels"));
        panel.resizeBy(100);
        QCOMPARE(panel.valueText(), QStringLiteral("340 pixels"));
        // At the upper limit the announced next value is clamped too, 340 and not 364.
        QCOMPARE(panel.increasedValueText(), QStringLiteral("340 pixels"));
    }

    void compactRailAndHiddenPanel()
    {
        ResizablePanelState panel;
        panel.setDefaultWidth(256);
        panel.setProperty("availableWidth", 1400.0);
        panel.resizeBy(30);
        panel.toggleCollapsed();
        // Without a compact panel there is no rail: collapsing changes nothing visible.
        QCOMPARE(panel.panelBoxWidth(), 286.0);
        panel.setProperty("hasCompactPanel", true);
        // The earlier collapse was remembered, so gaining a compact panel narrows the box to 72
        // without another toggle.
        QCOMPARE(panel.panelBoxWidth(), 72.0);
        QVERIFY(!panel.handleShown());
        panel.toggleCollapsed();
        QCOMPARE(panel.panelBoxWidth(), 286.0);
        QVERIFY(panel.handleShown());
        panel.setProperty("visible", false);
        QVERIFY(!panel.handleShown());
        // Hiding the panel does not lose the chosen width: the box reports 256, equal to the
        // default set above, while the stored width stays 286.
        QCOMPARE(panel.panelBoxWidth(), 256.0);
        QCOMPARE(panel.width(), 286.0);
    }

    void bottomBarMeasures_data()
    {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("floatingExtent");
        QTest::newRow("normal") << 1.0 << 64.0 << 86.0;
        // The rows fit 64 + 18 × (scale - 1): at 1.5 that is 64 + 9 = 73. Growth is capped, since
        // a scale of 10 gives 118 and not 226, and a scale below 1 does not shrink the bar under
        // 64.
        QTest::newRow("150 %") << 1.5 << 73.0 << 95.0;
        QTest::newRow("huge") << 10.0 << 118.0 << 140.0;
        QTest::newRow("small") << 0.8 << 64.0 << 86.0;
    }
    void bottomBarMeasures()
    {
        QFETCH(double, textScale);
        QFETCH(double, content);
        QFETCH(double, floatingExtent);
        QCOMPARE(Destinations::contentHeight(textScale), content);
        // The floating bar takes 22 more than its content, as in 64 + 22 = 86; the other form adds
        // just the 12 passed in.
        QCOMPARE(Destinations::bottomExtent(textScale, true, 0), floatingExtent);
        QCOMPARE(Destinations::bottomExtent(textScale, false, 12), content + 12);
    }

    void destinationsTable()
    {
        QCOMPARE(Destinations::all().size(), 7);
        QCOMPARE(Destinations::routeName(1), QStringLiteral("HomePage"));
        QCOMPARE(Destinations::routeName(2), QStringLiteral("LibraryPage"));
        QCOMPARE(Destinations::routeName(5), QString());
        // Destinations 5 and 6 both light up entry 2 of the bottom bar, whereas 3 maps to itself.
        QCOMPARE(Destinations::bottomIndexFor(5), 2);
        QCOMPARE(Destinations::bottomIndexFor(6), 2);
        QCOMPARE(Destinations::bottomIndexFor(3), 3);
        QCOMPARE(Destinations::sidebarLabel(4), QStringLiteral("Your account"));
        QCOMPARE(Destinations::sidebarLabel(6), QStringLiteral("Saved verses"));
    }

    // The Amharic sidebar names every destination in Amharic, as the screens it opens do.
    void sidebarNamesEveryDestinationInAmharic()
    {
        for (int index = 0; index < Destinations::count; ++index) {
            const QString key = Destinations::sidebarLabelKey(index);
            // Equal texts in the two languages count as untranslated. The check ends the test at
            // the first such destination and prints its key.
            QVERIFY2(AppMessages::lookup(QStringLiteral("am"), key) != AppMessages::lookup(QStringLiteral("en"), key),
                     qPrintable(key));
        }
    }
};

VELTRANE_TEST_MAIN(TestDesktopLayout)
#include "tst_desktoplayout.moc"
