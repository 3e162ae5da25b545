import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A Today section that could not load: the message and "Try again", which runs `retry`.
ColumnLayout {
    id: error
    signal retry()
    spacing: 4

    Label {
        objectName: error.objectName + "Message"
        Layout.fillWidth: true
        text: AppMessages.t("today_load_error")
        wrapMode: Text.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }
    DashboardTextButton {
        objectName: error.objectName + "Retry"
        iconName: "refresh"
        text: AppMessages.t("today_retry")
        onClicked: error.retry()
    }
}
