import QtQuick
import Veltrane

// The application's navigator and message host without the start-up, for the reader's view tests.
Item {
    id: harness
    width: 1280
    height: 720

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        pages: DestinationPages {}
    }

    MessageHostView {
        anchors.fill: parent
    }

    function openReader(properties) {
        navigator.replaceAll(Destinations.routeName(1), navigator.pages.routePage(1), properties || {}, 0)
    }
}
