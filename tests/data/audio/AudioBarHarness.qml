import QtQuick
import Veltrane

// The player bar alone at the bottom of a page, over the provided holders.
Item {
    width: 600
    height: 200

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }

    AudioPlayerPopup {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: implicitHeight
    }
}
