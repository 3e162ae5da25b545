import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A round icon button with its tooltip as its name, drawn only while hovered or pressed.
ToolButton {
    id: button

    property string iconName
    property real iconSize: 20
    property color tint: AppTheme.colors.onSurfaceVariant
    property string tip
    readonly property bool tipShown: ButtonTip.shown && tip.length > 0

    implicitWidth: 36
    implicitHeight: 36
    Accessible.name: tip
    ToolTip.visible: tipShown
    ToolTip.text: tip
    background: Rectangle {
        radius: width / 2
        color: button.down ? BibleGlass.withOpacity(button.tint, 0.18)
               : button.hovered ? BibleGlass.withOpacity(button.tint, 0.1) : "transparent"
    }
    contentItem: AppIcon { name: button.iconName; size: button.iconSize; color: button.tint }
}
