import QtQuick
import Veltrane

// The streak's views for the streak view tests: the statistics page on the application's navigator,
// the summary card, and the restore dialog with what its caller hears.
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
    function openRestoreDialog() {
        dialogEvents = []
        dialog.open()
    }

    StreakRestoreDialog {
        id: dialog
        onRestored: harness.dialogEvents = harness.dialogEvents.concat(["restored while " + (visible ? "shown" : "hidden")])
        onCompleted: restored => harness.dialogEvents = harness.dialogEvents.concat(["completed " + restored])
    }
}
