import QtQuick
import Veltrane

// "Channels & groups" pushed on the application's navigator over a plain first page, for the
// community view tests: closing the directory shows that page again.
Item {
    id: harness
    width: 420
    height: 860

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
    }

    Component {
        id: firstPage
        Rectangle {
            objectName: "directoryHarnessFirstPage"
            color: AppTheme.scaffoldBackground
        }
    }
    Component { id: directoryPage; CommunityDirectoryPage {} }

    function openDirectory() {
        navigator.replaceAll("", firstPage, {}, 0)
        navigator.pushPage(directoryPage, {})
    }
}
