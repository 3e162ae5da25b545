import QtQuick
import Veltrane

// The search page that the sidebar opens outside the workspace, with a page controller of its own.
Item {
    id: route
    objectName: "desktopSearchRoute"
    readonly property QtObject pageController: QtObject { property int page: 0 }
    // The navigator that shows the route (given by its route).
    property AppNavigator navigator: null

    SearchPage {
        anchors.fill: parent
        pageController: route.pageController
        navigator: route.navigator
    }
}
