import QtQuick
import Veltrane

// The saved-verses page and the tag manager on the application's navigator, for the records' view tests.
Item {
    id: harness
    width: 1100
    height: 800

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }

    Component { id: markedPage; MarkedVersesPage {} }
    Component { id: tagPage; TagManagementPage {} }
    Component { id: bothPages
        Row {
            property AppNavigator navigator: null
            MarkedVersesPage { width: 550; height: 800; embedded: true; navigator: parent.navigator }
            TagManagementPage { width: 550; height: 800; embedded: true; navigator: parent.navigator }
        }
    }

    function openMarked(embedded) {
        navigator.replaceAll("", markedPage, { embedded: embedded }, 0)
    }
    function openTags(embedded) {
        navigator.replaceAll("", tagPage, { embedded: embedded }, 0)
    }
    function openBoth() {
        navigator.replaceAll("", bothPages, {}, 0)
    }
}
