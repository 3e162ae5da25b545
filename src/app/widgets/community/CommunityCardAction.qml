import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One of a post card's action buttons: an icon and a label, in the primary colour while active.
AbstractButton {
    id: action

    property string iconName
    property string label
    property bool active: false

    implicitHeight: 40
    Accessible.name: label
    background: Rectangle {
        radius: 12
        color: action.down ? AppTheme.colors.surfaceContainerHigh : "transparent"
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            AppIcon { name: action.iconName; size: 18; color: action.active ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant }
            Label {
                objectName: action.objectName + "Label"
                text: action.label
                font: AppTheme.text.labelLarge.font
                color: action.active ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
