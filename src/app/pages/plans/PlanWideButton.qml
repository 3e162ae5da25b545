import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A full-width button of the reading-plan views: filled in its colour, or outlined; an optional icon.
AppButton {
    id: button

    property string iconName
    property color fillColor: AppTheme.colors.primary
    property bool outlined: false

    implicitHeight: 46
    leftPadding: 16
    rightPadding: 16
    background: Rectangle {
        radius: 23
        color: button.outlined ? "transparent"
               : !button.enabled ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.12)
               : button.down ? Qt.darker(button.fillColor, 1.12) : button.fillColor
        border.width: button.outlined ? 1 : 0
        border.color: AppTheme.colors.outline
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            AppIcon {
                visible: button.iconName !== ""
                name: button.iconName
                size: 20
                color: label.color
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: AppTheme.text.labelLarge.fontWith(15, 600)
                color: button.outlined ? (button.enabled ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant)
                       : button.enabled ? AppTheme.onColor(button.fillColor) : AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
