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

    readonly property var fonts: FontProvider.availableFonts
    readonly property int selectedIndex: {
        for (let i = 0; i < fonts.length; ++i)
            if (fonts[i].name === FontProvider.fontFamily)
                return i
        return -1
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: "Font Family"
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
        model: section.fonts
        textRole: "displayName"
        currentIndex: section.selectedIndex
        displayText: currentIndex >= 0 ? section.fonts[currentIndex].displayName : ""
        font: currentIndex >= 0 ? section.fonts[currentIndex].font.fontWith(16, 0) : AppTheme.text.bodyLarge.font
        onActivated: index => {
            if (index >= 0 && index < section.fonts.length)
                FontProvider.setFont(section.fonts[index].name)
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
            required property var modelData
            required property int index
            objectName: "fontEntry-" + modelData.name
            width: box.width
            highlighted: box.highlightedIndex === index
            contentItem: RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: entry.modelData.font.fontWith(16, 0)
                    color: AppTheme.colors.onSurface
                }
                ToolButton {
                    objectName: "removeFont-" + entry.modelData.name
                    visible: entry.modelData.isCustom === true
                    Accessible.name: "Remove " + entry.modelData.name
                    contentItem: AppIcon { name: "delete"; size: 20; color: AppTheme.colors.error }
                    onClicked: {
                        box.popup.close()
                        removeDialog.fontName = entry.modelData.name
                        removeDialog.open()
                    }
                }
            }
        }
    }

    Label {
        objectName: "fontPreview"
        Layout.fillWidth: true
        text: "ቃልህ ለእግሬ መብራት ነው።\nYour word is a lamp to my feet."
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
        title: "Remove Custom Font"
        Label {
            width: removeDialog.availableWidth
            wrapMode: Text.Wrap
            text: "Are you sure you want to remove \"" + removeDialog.fontName + "\"?"
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            Button {
                text: "Cancel"
                flat: true
                onClicked: removeDialog.reject()
            }
            Button {
                objectName: "confirmRemoveFont"
                text: "Remove"
                highlighted: true
                onClicked: removeDialog.accept()
            }
        }
        onAccepted: {
            FontProvider.removeCustomFont(fontName)
            if (section.panel)
                section.panel.showMessage(FontImportFlow.removedMessage, 4000)
        }
    }
}
