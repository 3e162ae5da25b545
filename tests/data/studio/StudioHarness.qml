import QtQuick
import Veltrane

// The card studio on the application's navigator, over a first route it can return to, for the
// studio's view tests and screenshots.
Item {
    id: harness
    width: 1100
    height: 900

    property alias navigator: navigator
    // What the studio handed back in picker mode.
    property int chosenCount: 0
    property var chosenBytes: null

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }

    Component { id: start; Item { objectName: "startRoute" } }
    Component { id: studioPage; VerseOfTheDayPage {} }

    // Opens the studio above the first route with the page's properties.
    function openStudio(properties) {
        navigator.replaceAll("", start, {}, 0)
        const route = navigator.pushPage(studioPage, properties)
        route.pageItem.cardChosen.connect(bytes => {
            harness.chosenCount++
            harness.chosenBytes = bytes
        })
    }
}
