import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A text button of a commentary card: an icon and a label in the accent colour.
AbstractButton {
    id: button

    property string iconName

    implicitHeight: 36
    implicitWidth: row.implicitWidth + 20
    Accessible.name: text

    background: Rectangle {
        radius: 18
        color: button.hovered ? Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.08)
                              : "transparent"
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            AppIcon { name: button.iconName; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font.pixelSize: 14
                font.weight: Font.Medium
                color: AppTheme.colors.primary
            }
        }
    }
}
