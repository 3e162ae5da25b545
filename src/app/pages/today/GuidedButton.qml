import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A button of the guided session: filled (the step's main action), tonal, or outlined, with an
// optional leading icon.
AbstractButton {
    id: button
    enum Kind { Filled, Tonal, Outlined }
    property int kind: GuidedButton.Filled
    property string iconName

    readonly property color ink: kind === GuidedButton.Filled ? AppTheme.colors.onPrimary
                                 : kind === GuidedButton.Tonal ? AppTheme.colors.onSecondaryContainer
                                 : AppTheme.colors.primary

    implicitHeight: 46
    implicitWidth: content.implicitWidth + 40
    opacity: enabled ? 1 : 0.45
    hoverEnabled: true

    background: Rectangle {
        radius: 23
        color: button.kind === GuidedButton.Filled ? AppTheme.colors.primary
             : button.kind === GuidedButton.Tonal ? AppTheme.colors.secondaryContainer : "transparent"
        border.width: button.kind === GuidedButton.Outlined ? 1 : 0
        border.color: AppTheme.colors.outline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.ink
            opacity: button.pressed ? 0.14 : button.hovered ? 0.07 : 0
        }
    }
    contentItem: Item {
        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 20
                color: button.ink
            }
            Label {
                text: button.text
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: button.ink
            }
        }
    }
}
