import QtQuick
import QtQuick.Window

// Keeps its content at a readable width on wide windows: from a window `breakpoint` wide on, the
// content is at most `maxWidth` wide and centred at the top; below it the content fills the width.
Item {
    id: center

    default property alias content: holder.data
    property real maxWidth: 900
    property real breakpoint: 900
    readonly property bool limited: Window.width >= breakpoint

    Item {
        id: holder
        objectName: "responsiveCenterContent"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: center.limited ? Math.min(center.width, center.maxWidth) : center.width
    }
}
