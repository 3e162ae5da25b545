import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A one-line text field with a thin outline, drawn in the accent colour while it has the keys; its
// text and hint in the theme's colours (light and dark), at the size of the text around it.
TextField {
    id: field

    font: AppTheme.text.bodyLarge.font
    color: AppTheme.colors.onSurface
    placeholderTextColor: AppTheme.colors.onSurfaceVariant
    selectionColor: AppTheme.colors.primary
    selectedTextColor: AppTheme.colors.onPrimary
    background: Rectangle {
        implicitHeight: 40
        radius: 6
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
    }
}
