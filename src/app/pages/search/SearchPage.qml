import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The Bible search. Not part of this version yet: the page says so, with a way back to the page below.
Rectangle {
    id: page
    objectName: "searchPage"
    color: AppTheme.scaffoldBackground

    property var pageController: null

    ToolButton {
        id: back
        objectName: "searchBackButton"
        anchors { left: parent.left; top: parent.top; margins: 8 }
        Accessible.name: "Back"
        ToolTip.visible: hovered
        ToolTip.text: "Back"
        contentItem: AppIcon { name: "chevron_left"; size: 28; color: AppTheme.colors.onSurface }
        onClicked: {
            const navigator = ViewTree.ancestorWith(page, "isAppNavigator")
            if (navigator && navigator.depth > 1)
                navigator.pop()
        }
    }

    PlaceholderContent {
        anchors { left: parent.left; right: parent.right; top: back.bottom; bottom: parent.bottom }
        icon: "search"
        englishTitle: "Search"
        amharicTitle: "ፍለጋ"
        englishMessage: "Bible search is not available in this version yet."
        amharicMessage: "የመጽሐፍ ቅዱስ ፍለጋ በዚህ ስሪት ገና አይገኝም።"
    }
}
