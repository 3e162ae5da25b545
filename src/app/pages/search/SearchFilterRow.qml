import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A row of filter chips behind a leading icon, scrolling sideways when it is wider than the page.
Item {
    id: row

    property string icon
    default property alias chips: chipRow.data

    implicitHeight: 44

    AppIcon {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 18
        color: AppTheme.colors.onSurfaceVariant
    }
    Flickable {
        anchors { left: leading.right; leftMargin: 8; right: parent.right; top: parent.top; bottom: parent.bottom }
        contentWidth: chipRow.implicitWidth + 16
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chipRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
        }
    }
}
