import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A small rounded label on a faint tint of its colour, optionally with an icon.
Rectangle {
    id: pill

    property string text
    property string icon
    property color tint: AppTheme.colors.primary

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 24
    radius: 12
    color: BibleGlass.withOpacity(tint, 0.14)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        AppIcon {
            visible: pill.icon !== ""
            name: pill.icon
            size: 14
            color: pill.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: AppTheme.text.labelMedium.fontWith(12, 600)
            color: pill.tint
        }
    }
}
