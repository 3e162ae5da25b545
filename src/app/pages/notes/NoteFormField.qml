import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One field of the note dialog: its label (with an icon), the field itself, and under it the help
// text or the field's error, and a character counter.
ColumnLayout {
    id: field

    property string label
    property string icon
    property string help
    property string error
    property string counter
    default property alias content: holder.data

    Layout.fillWidth: true
    spacing: 4

    Row {
        spacing: 6
        AppIcon {
            visible: field.icon !== ""
            name: field.icon
            size: 16
            color: AppTheme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: field.label
            font: AppTheme.text.labelLarge.font
            color: field.error !== "" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    ColumnLayout {
        id: holder
        Layout.fillWidth: true
        spacing: 0
    }
    RowLayout {
        Layout.fillWidth: true
        visible: field.help !== "" || field.error !== "" || field.counter !== ""
        Label {
            objectName: field.error !== "" ? "noteFieldError" : ""
            Layout.fillWidth: true
            text: field.error !== "" ? field.error : field.help
            font: AppTheme.text.bodySmall.font
            color: field.error !== "" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
        }
        Label {
            visible: field.counter !== ""
            text: field.counter
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
