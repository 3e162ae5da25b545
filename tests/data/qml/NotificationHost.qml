import QtQuick
import Veltrane

// A root navigator whose reader route is a stand-in page, and another page to push over it.
Item {
    width: 600
    height: 800

    property alias navigator: navigator

    Component {
        id: readerPage
        Item {
            objectName: "reader"
            property var initialVerse: null
            property bool startTour: true
            property int initialIndex: 1 // as the desktop workspace
        }
    }
    Component {
        id: otherPage
        Item { objectName: "other" }
    }

    AppNavigator {
        id: navigator
        objectName: "navigator"
        anchors.fill: parent
        isRoot: true
        pages: QtObject {
            function workspace() { return readerPage }
            function routePage(index) { return readerPage }
        }
    }

    function showReader() { navigator.replaceAll("HomePage", readerPage, {}, 0) }
    function showOther() { navigator.pushPage(otherPage, {}) }
}
