import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The orange "Restore Lost Streak" button of the streak card and the statistics page.
AppButton {
    id: button

    implicitHeight: 44
    text: AppMessages.t("streak_restore_lost")
    Accessible.name: text
    background: Rectangle {
        radius: 12
        color: button.down ? Qt.darker("#FF9800", 1.15) : button.hovered ? Qt.lighter("#FF9800", 1.08) : "#FF9800"
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            AppIcon { name: "restore"; size: 20; color: AppTheme.onColor("#FF9800"); anchors.verticalCenter: parent.verticalCenter }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: AppTheme.text.labelLarge.fontWith(15, 700)
                color: AppTheme.onColor("#FF9800")
            }
        }
    }
}
