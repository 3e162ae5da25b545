import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A compact text button of a message: a 15 px icon and a label.
AbstractButton {
    id: action

    property string iconName
    property string label
    property color tint: AppTheme.colors.primary

    implicitHeight: 30
    implicitWidth: row.implicitWidth + 16
    opacity: enabled ? 1 : 0.5
    background: Rectangle {
        radius: 15
        color: action.down ? BibleGlass.withOpacity(action.tint, 0.18)
               : action.hovered ? BibleGlass.withOpacity(action.tint, 0.08) : "transparent"
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 4
            AppIcon { name: action.iconName; size: 15; color: action.tint }
            Label { text: action.label; font.pixelSize: 13; font.weight: Font.DemiBold; color: action.tint }
        }
    }
}
