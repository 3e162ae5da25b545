import QtQuick
import Veltrane

// The Today page as the first route of the application's navigator, for the Today page's view tests.
Item {
    id: harness
    width: 1100
    height: 900

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }

    Component { id: todayPage; TodayPage {} }

    function openToday() {
        navigator.replaceAll("TodayPage", todayPage, {}, 0)
    }
    // As the desktop shows it: in the workspace, its reader not built yet.
    function openTodayInWorkspace() {
        navigator.replaceAll("HomePage", navigator.pages.workspace(), { showTour: false, initialIndex: 0 }, 0)
    }
}
