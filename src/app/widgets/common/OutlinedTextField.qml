import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A one-line text field with a thin outline, drawn in the accent colour while it has the keys; its
// text and hint in the theme's colours (light and dark), at the size of the text around it. Given a
// `label`, the field shows it as its hint while empty and at the top of its box once typed into.
TextField {
    id: field

    property string label

    font: AppTheme.text.bodyLarge.font
    color: AppTheme.colors.onSurface
    placeholderText: label
    placeholderTextColor: AppTheme.colors.onSurfaceVariant
    selectionColor: AppTheme.colors.primary
    selectedTextColor: AppTheme.colors.onPrimary
    // Room for the label above the text, kept while the label hides, so that nothing moves.
    topPadding: label.length > 0 ? 24 : 6
    background: FieldOutline {
        field: field
        label: field.label
    }
}
