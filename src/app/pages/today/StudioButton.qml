import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A labelled button of the card studio in the theme's primary colour: "filled", "tonal", "outlined" or
// a plain "text" button, with an optional icon before the label; dimmed while disabled.
AppButton {
    id: button

    property string kind: "outlined"
    property string iconName: ""

    readonly property color primary: AppTheme.colors.primary
    readonly property color foreground: kind === "filled" ? AppTheme.colors.onPrimary : primary

    implicitHeight: 40
    leftPadding: kind === "text" ? 12 : 18
    rightPadding: leftPadding
    opacity: enabled ? 1 : 0.4

    background: Rectangle {
        radius: 20
        color: button.kind === "filled" ? (button.down ? Qt.darker(button.primary, 1.15) : button.primary)
               : button.kind === "tonal" ? BibleGlass.withOpacity(button.primary, button.down ? 0.24 : 0.14)
               : button.hovered || button.down ? BibleGlass.withOpacity(button.primary, 0.08) : "transparent"
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: BibleGlass.withOpacity(button.primary, 0.5)
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.foreground
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: button.foreground
            }
        }
    }
}
