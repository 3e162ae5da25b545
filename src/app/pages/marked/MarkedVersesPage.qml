import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Destination 6, the saved verses. Not part of this version yet: the page says so, embedded (the
// library's tab) or in a frame of its own.
Item {
    id: page
    objectName: "markedVersesPage"

    property bool embedded: false
    property bool showOwnBottomBar: false
    property var pageController: null

    readonly property string englishMessage: "Saved verses are not available in this version yet."
    readonly property string amharicMessage: "የተቀመጡ ጥቅሶች በዚህ ስሪት ገና አይገኙም።"

    Loader {
        anchors.fill: parent
        sourceComponent: page.embedded ? embeddedContent : framed
    }

    Component {
        id: embeddedContent
        PlaceholderContent {
            icon: "bookmark_border"
            englishTitle: "Saved verses"
            amharicTitle: "የተቀመጡ ጥቅሶች"
            englishMessage: page.englishMessage
            amharicMessage: page.amharicMessage
        }
    }

    Component {
        id: framed
        DestinationScaffold {
            selectedIndex: 6
            bottomNavigationBar: page.showOwnBottomBar ? ownBar.createObject(null) : null
            appBar: ToolBar {
                implicitHeight: 56
                background: Rectangle { color: AppTheme.components.appBar.background }
                Label {
                    anchors.centerIn: parent
                    text: "Saved verses"
                    font: AppTheme.components.appBar.titleStyle.font
                    color: AppTheme.components.appBar.foreground
                }
            }
            PlaceholderContent {
                anchors.fill: parent
                icon: "bookmark_border"
                englishTitle: "Saved verses"
                amharicTitle: "የተቀመጡ ጥቅሶች"
                englishMessage: page.englishMessage
                amharicMessage: page.amharicMessage
            }
        }
    }

    Component {
        id: ownBar
        CustomBottomNavigationBar { selectedIndex: 2; floating: ColorProvider.floatingNavBar }
    }
}
