import QtQuick
import Veltrane

// The streak's views for the streak view tests: the statistics page on the application's navigator,
// the summary card, the restore dialog with what its caller hears, and the share card's background
// alone, which leaves the window and comes back (as a sheet's content does when the sheet closes and
// opens again).
Item {
    id: harness
    width: 420
    height: 860

    property alias navigator: navigator
    property alias restoreDialog: dialog
    // What the restore dialog told its caller, in order ("restored while shown", "completed true").
    property var dialogEvents: []

    AppNavigator {
        id: navigator
        anchors.fill: parent
    }

    Component { id: statsPage; StreakStatsPage {} }
    Component {
        id: widgetPage
        Rectangle {
            property int taps: 0
            color: AppTheme.scaffoldBackground
            StreakWidget { objectName: "hostedWidget"; x: 16; y: 16; width: parent.width - 32; onTap: parent.taps++ }
        }
    }

    function openStats(embedded) {
        navigator.replaceAll("", statsPage, { embedded: embedded }, 0)
    }
    function openWidget() {
        navigator.replaceAll("", widgetPage, {}, 0)
    }
    function setLoneBackgroundInWindow(inWindow) {
        loneBackground.parent = inWindow ? harness : null
    }
    function openRestoreDialog() {
        dialogEvents = []
        dialog.open()
    }

    StreakRestoreDialog {
        id: dialog
        onRestored: harness.dialogEvents = harness.dialogEvents.concat(["restored while " + (visible ? "shown" : "hidden")])
        onCompleted: restored => harness.dialogEvents = harness.dialogEvents.concat(["completed " + restored])
    }

    // Out of the window until a test puts it in: an item declared here is the harness's child
    // whatever its parent says, so it leaves once the harness is made.
    Component.onCompleted: setLoneBackgroundInWindow(false)

    DiagonalGradientBox {
        id: loneBackground
        objectName: "loneCardBackground"
        width: 400
        height: 300
        radius: 24
        colors: ["#2C2C2E", "#333335", "#3A3A3C"]
    }
}
