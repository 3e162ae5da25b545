import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Font Settings": the reading font (FontProvider, with the removal of imported fonts the reading
// settings offer), and the font size and line spacing of ColorProvider, the very settings the reader
// and the reading settings use. A line spacing outside the slider's 1.0–2.5 (the reading settings
// allow 0.5–3.0) shows as it is stored, its handle at the end; nothing is written until it is moved.
SheetShell {
    id: sheet
    objectName: "fontSettingsSheet"
    title: AppMessages.t("font_settings")
    icon: "text_fields"

    // Whether the sheet is still shown (messages only while it is).
    property bool shown: true

    SheetLabel { text: AppMessages.t("font_family") }
    SheetCard {
        innerPadding: 4
        FontFamilyBox {
            Layout.fillWidth: true
            outlined: false
            onRemoved: if (sheet.shown) MessageHost.showSnackBar(AppMessages.t("font_removed"), 4000)
        }
    }

    SheetLabel { text: AppMessages.t("font_sheet_size_spacing") }
    SheetCard {
        SliderRow {
            objectName: "hubFontSize"
            Layout.fillWidth: true
            label: AppMessages.t("settings_panel_font_size")
            value: ColorProvider.fontSize
            valueText: Math.round(ColorProvider.fontSize).toString()
            from: 8
            to: 40
            divisions: 32
            onMoved: value => ColorProvider.setFontSize(Math.round(value))
        }
        SheetDivider {}
        SliderRow {
            objectName: "hubLineSpacing"
            Layout.fillWidth: true
            label: AppMessages.t("settings_panel_line_spacing")
            value: ColorProvider.lineSpacing
            valueText: ColorProvider.lineSpacing.toFixed(1)
            from: 1.0
            to: 2.5
            divisions: 15
            onMoved: value => ColorProvider.setLineSpacing(Math.round(value * 10) / 10)
        }
    }
}
