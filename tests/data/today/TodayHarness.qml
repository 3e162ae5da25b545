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
}
