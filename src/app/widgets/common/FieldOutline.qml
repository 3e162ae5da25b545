import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The thin outline of a text field or text area, drawn in the accent colour while it has the keys.
// With a label, the label stands small at the top of the box once the field has the keys or a text,
// so that a field typed into still says what it is for (its hint says it while it is empty).
Rectangle {
    id: outline

    required property Item field
    property string label
    readonly property bool labelShown: label.length > 0 && (field.activeFocus || field.text.length > 0)

    implicitHeight: 40
    radius: 6
    color: "transparent"
    border.width: field.activeFocus ? 2 : 1
    border.color: field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline

    Label {
        objectName: "fieldLabel"
        visible: outline.labelShown
        x: outline.field.leftPadding
        y: 5
        text: outline.label
        textFormat: Text.PlainText
        font: AppTheme.text.bodySmall.font
        color: outline.field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
    }
}
