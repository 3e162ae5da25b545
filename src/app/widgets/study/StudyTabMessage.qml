import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A study tab's centred message: an icon, a text and, when given, a button (a failed load's retry).
Item {
    id: message

    property string icon: "info"
    property color iconColor: AppTheme.colors.onSurfaceVariant
    property string text
    property string buttonIcon
    property string buttonText
    signal buttonClicked()

    Column {
        anchors.centerIn: parent
        width: Math.min(message.width - 48, 420)
        spacing: 12
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: message.icon
            size: 40
            color: message.iconColor
        }
        Label {
            objectName: "studyTabMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: message.text
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurface
        }
        AppButton {
            objectName: "studyTabRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: message.buttonText !== ""
            text: message.buttonText
            icon.source: ""
            leftPadding: 16
            rightPadding: 16
            contentItem: Row {
                spacing: 8
                AppIcon { name: message.buttonIcon; size: 18; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                Label { text: message.buttonText; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
            }
            background: Rectangle { radius: height / 2; color: AppTheme.colors.primary }
            onClicked: message.buttonClicked()
        }
    }
}
