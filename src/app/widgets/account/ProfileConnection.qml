import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One count of the profile header (followers, following, communities): the value above its label,
// a button that does something only when `tapped` has a handler that the header enables.
AbstractButton {
    id: tile

    property string value
    property string label
    property color color: AppTheme.colors.onSurface

    implicitHeight: Math.max(48, column.implicitHeight + 8)
    hoverEnabled: enabled
    Accessible.role: Accessible.Button
    Accessible.name: AppMessages.t("profile_connection_announced", { label: tile.label, value: tile.value })
    ToolTip.visible: ButtonTip.shown && label.length > 0
    ToolTip.text: label

    background: Rectangle {
        radius: 8
        color: tile.down ? BibleGlass.withOpacity(tile.color, 0.14)
               : tile.hovered ? BibleGlass.withOpacity(tile.color, 0.07) : "transparent"
    }
    contentItem: Item {
        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width
            Label {
                objectName: "connectionValue"
                width: parent.width
                text: tile.value
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: AppTheme.text.titleMedium.fontWith(18, 700)
                color: tile.color
            }
            Label {
                width: parent.width
                text: tile.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font: AppTheme.text.labelSmall.fontWith(10, 400)
                opacity: 0.85 // quieter than the count, still read on the header's fill
                color: tile.color
            }
        }
    }
}
