import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A plain-text field of the report dialog that grows from minLines to maxLines lines, then scrolls.
ScrollView {
    id: area

    property int minLines: 2
    property int maxLines: 5
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    readonly property real lineHeight: field.font.pixelSize * 1.4

    function takeFocus() { field.forceActiveFocus() }

    Layout.fillWidth: true
    Layout.preferredHeight: Math.max(minLines, Math.min(maxLines, field.lineCount)) * lineHeight + field.topPadding + field.bottomPadding

    TextArea {
        id: field
        objectName: area.objectName + "Input"
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font.pixelSize: 15
        color: AppTheme.colors.onSurface
        placeholderTextColor: AppTheme.colors.onSurfaceVariant
        selectionColor: AppTheme.colors.primary
        selectedTextColor: AppTheme.colors.onPrimary
        background: Rectangle {
            radius: 10
            color: AppTheme.colors.surfaceContainerHighest
            border.width: field.activeFocus ? 2 : 0
            border.color: AppTheme.colors.primary
        }
    }
}
