import QtQuick
import Veltrane

// The search page that the sidebar opens outside the workspace, with a page controller of its own.
Item {
    id: route
    objectName: "desktopSearchRoute"
    readonly property QtObject pageController: QtObject { property int page: 0 }

    SearchPage {
        anchors.fill: parent
        pageController: route.pageController
    }
}
