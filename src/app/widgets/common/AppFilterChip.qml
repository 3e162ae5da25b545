import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A filled pill that filters a list: the selected one in the accent colour (glass: a tinted pill with
// an accent border and bold text), the others neutral.
AbstractButton {
    id: chip

    property bool selected: false
    readonly property bool glass: ColorProvider.glassUiEnabled

    implicitHeight: 34
    implicitWidth: label.implicitWidth + 28
    checkable: false
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: chip.glass
               ? (chip.selected ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.22) : BibleGlass.fill(0.28))
               : (chip.selected ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHighest)
        border.width: chip.glass || !chip.selected ? 1 : 0
        border.color: chip.selected ? AppTheme.colors.primary
                      : chip.glass ? BibleGlass.rim(0.18) : AppTheme.colors.outlineVariant
    }
    contentItem: Label {
        id: label
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: AppTheme.text.labelLarge.fontWith(13, chip.selected && chip.glass ? 700 : 500)
        color: chip.glass ? (chip.selected ? AppTheme.colors.primary : BibleGlass.foreground)
                          : (chip.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant)
    }
}
