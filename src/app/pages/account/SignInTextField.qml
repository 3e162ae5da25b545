import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One field of the sign-in form: its label above, a filled box with a leading icon, the text and an
// optional trailing button, and under it the line of a helper text or the validation message.
ColumnLayout {
    id: field

    property alias text: input.text
    property alias input: input
    property string label
    property string iconName
    property string helperText
    property string errorText
    property bool hidden: false
    property alias trailing: trailingSlot.data

    readonly property var style: AppTheme.components.textField
    readonly property bool hasError: errorText.length > 0

    signal accepted()
    signal edited()

    spacing: 6

    Label {
        text: field.label
        font: AppTheme.text.labelLarge.font
        color: field.hasError ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 48
        radius: field.style.radius
        color: field.style.fillColor
        opacity: field.enabled ? 1 : 0.6
        border.width: field.hasError || input.activeFocus ? field.style.focusedBorderWidth : 0
        border.color: field.hasError ? AppTheme.colors.error : field.style.focusedBorderColor

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 8

            StrokeIcon {
                name: field.iconName
                size: 20
                color: AppTheme.colors.onSurfaceVariant
            }

            TextField {
                id: input
                Layout.fillWidth: true
                background: null
                font: AppTheme.text.bodyLarge.font
                color: AppTheme.colors.onSurface
                selectionColor: AppTheme.colors.primary
                selectedTextColor: AppTheme.colors.onPrimary
                selectByMouse: true
                echoMode: field.hidden ? TextInput.Password : TextInput.Normal
                Accessible.name: field.label
                onAccepted: field.accepted()
                onTextEdited: field.edited()
            }

            Item {
                id: trailingSlot
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    // Its line is kept while empty, so a message that appears moves no field below it.
    Label {
        Layout.fillWidth: true
        text: field.hasError ? field.errorText : field.helperText
        font: AppTheme.text.bodySmall.font
        color: field.hasError ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }
}
