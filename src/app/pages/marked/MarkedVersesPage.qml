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
    // The navigator that shows the page (given by the workspace), for its sidebar and bar.
    property AppNavigator navigator: null

    Loader {
        anchors.fill: parent
        sourceComponent: page.embedded ? embeddedContent : framed
    }

    Component {
        id: embeddedContent
        PlaceholderContent {
            icon: "bookmark_border"
            title: AppMessages.t("placeholder_saved_verses_title")
            message: AppMessages.t("placeholder_saved_verses_message")
        }
    }

    Component {
        id: framed
        DestinationScaffold {
            selectedIndex: 6
            navigator: page.navigator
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
                title: AppMessages.t("placeholder_saved_verses_title")
                message: AppMessages.t("placeholder_saved_verses_message")
            }
        }
    }

    Component {
        id: ownBar
        CustomBottomNavigationBar {
            selectedIndex: 2
            floating: ColorProvider.floatingNavBar
            navigator: page.navigator
        }
    }
}
