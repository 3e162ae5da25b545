import QtQuick
import Veltrane

// The application's navigator showing the tutorial page, for the tutorial's view tests.
Item {
    id: harness
    width: 800
    height: 900

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        pages: DestinationPages {}
        Component.onCompleted: navigator.replaceAll("tutorial", tutorialPage, {}, 0)
    }
    Component {
        id: tutorialPage
        TutorialPage {}
    }

    MessageHostView {
        anchors.fill: parent
    }
}
