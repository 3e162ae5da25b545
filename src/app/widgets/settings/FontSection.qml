import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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
        Button {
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

    ComboBox {
        id: box
        objectName: "fontFamilyBox"
        Layout.fillWidth: true
        model: FontProvider.fonts
        textRole: "displayName"
        valueRole: "name"
        currentIndex: FontProvider.selectedFontIndex
        displayText: currentIndex >= 0 ? FontProvider.fontFamily : ""
        font: currentIndex >= 0 && FontProvider.isLoaded ? FontProvider.fontStyle.fontWith(16, 0) : AppTheme.text.bodyLarge.font
        onActivated: index => {
            if (index >= 0 && index < count)
                FontProvider.setFont(valueAt(index))
        }
        background: Rectangle {
            implicitHeight: 52
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: box.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
        }
        delegate: ItemDelegate {
            id: entry
            required property string name
            required property string displayName
            required property var style
            required property bool isCustom
            required property int index
            objectName: "fontEntry-" + name
            width: box.width
            highlighted: box.highlightedIndex === index
            contentItem: RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: entry.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: entry.style.fontWith(16, 0)
                    color: AppTheme.colors.onSurface
                }
                ToolButton {
                    objectName: "removeFont-" + entry.name
                    visible: entry.isCustom
                    Accessible.name: AppMessages.t("font_remove_named", { font: entry.name })
                    contentItem: AppIcon { name: "delete"; size: 20; color: AppTheme.colors.error }
                    onClicked: {
                        box.popup.close()
                        removeDialog.fontName = entry.name
                        removeDialog.open()
                    }
                }
            }
        }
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

    Dialog {
        id: removeDialog
        objectName: "removeFontDialog"
        property string fontName
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Fixed while closed: a closed dialog whose wrapped message reflows loops on its height.
        width: visible && parent ? Math.min(parent.width - 48, 400) : 400
        title: AppMessages.t("font_remove_title")
        Label {
            width: removeDialog.availableWidth
            wrapMode: Text.Wrap
            text: AppMessages.t("font_remove_question", { font: removeDialog.fontName })
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            Button {
                text: AppMessages.t("common_cancel")
                flat: true
                onClicked: removeDialog.reject()
            }
            Button {
                objectName: "confirmRemoveFont"
                text: AppMessages.t("common_remove")
                highlighted: true
                onClicked: removeDialog.accept()
            }
        }
        onAccepted: {
            FontProvider.removeCustomFont(fontName)
            if (section.panel)
                section.panel.showMessage(AppMessages.t("font_removed"), 4000)
        }
    }
}
