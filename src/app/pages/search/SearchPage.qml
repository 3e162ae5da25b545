import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The Bible search. Not part of this version yet: the page says so, with a way back to the page below.
Rectangle {
    id: page
    objectName: "searchPage"
    color: AppTheme.scaffoldBackground

    property var pageController: null
    // The navigator that shows the page (given by its route).
    property AppNavigator navigator: null

    ToolButton {
        id: back
        objectName: "searchBackButton"
        anchors { left: parent.left; top: parent.top; margins: 8 }
        Accessible.name: "Back"
        ToolTip.visible: hovered
        ToolTip.text: "Back"
        contentItem: AppIcon { name: "chevron_left"; size: 28; color: AppTheme.colors.onSurface }
        onClicked: {
            if (page.navigator && page.navigator.depth > 1)
                page.navigator.pop()
        }
    }

    PlaceholderContent {
        anchors { left: parent.left; right: parent.right; top: back.bottom; bottom: parent.bottom }
        icon: "search"
        title: AppMessages.t("placeholder_search_title")
        message: AppMessages.t("placeholder_search_message")
    }
}
