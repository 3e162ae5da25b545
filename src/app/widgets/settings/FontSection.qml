import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reading font of the reading settings: the family list with imported fonts (each removable),
// the import of a font file, and a preview in the reading style.
ColumnLayout {
    id: section

    // The settings panel (for its messages and whether it is still shown).
    property Item panel

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: AppMessages.t("font_family")
            font: AppTheme.text.titleMedium.fontWith(16, 500)
            color: AppTheme.colors.onSurface
        }
        AppButton {
            objectName: "importFontButton"
            flat: true
            text: AppMessages.t("font_import")
            icon.width: 0
            contentItem: Row {
                spacing: 6
                AppIcon { name: "add"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Label { text: AppMessages.t("font_import"); color: AppTheme.colors.primary; font: AppTheme.text.labelLarge.font; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: {
                FontImportFlow.started()
                fontPicker.open()
            }
        }
    }

    FontFamilyBox {
        Layout.fillWidth: true
        onRemoved: if (section.panel) section.panel.showMessage(AppMessages.t("font_removed"), 4000)
    }

    Label {
        objectName: "fontPreview"
        Layout.fillWidth: true
        text: AppMessages.t("font_preview")
        wrapMode: Text.Wrap
        font: FontProvider.isLoaded ? FontProvider.textStyle.fontWith(18, 0) : AppTheme.text.bodyLarge.fontWith(18, 0)
        color: AppTheme.colors.onSurface
    }

    FilePickerDialog {
        id: fontPicker
        title: AppMessages.t("font_import")
        mode: FilePicker.OpenFiles
        nameFilters: [AppMessages.t("font_import_filter")]
        onPicked: paths => section.showOutcome(FontImportFlow.importFiles(paths))
        onCancelled: section.showOutcome(FontImportFlow.importFiles([]))
        onUnavailable: section.showOutcome(FontImportFlow.pickerUnavailable())
    }

    function showOutcome(outcome) {
        if (section.panel)
            section.panel.showMessage(outcome.message, outcome.durationMs)
    }
}
