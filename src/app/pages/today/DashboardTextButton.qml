import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A text button of the Today page and the guided session, with an optional leading icon.
AbstractButton {
    id: button
    property string iconName
    property color tint: AppTheme.colors.primary

    implicitHeight: 40
    implicitWidth: content.implicitWidth + 24
    opacity: enabled ? 1 : 0.45
    hoverEnabled: true

    background: Rectangle {
        radius: 20
        color: button.pressed ? BibleGlass.withOpacity(button.tint, 0.16)
             : button.hovered ? BibleGlass.withOpacity(button.tint, 0.08) : "transparent"
    }
    contentItem: Item {
        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.tint
            }
            Label {
                text: button.text
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: button.tint
            }
        }
    }
}
