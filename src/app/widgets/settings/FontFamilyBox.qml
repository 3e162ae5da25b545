import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// The reading font's drop-down, shared by the reading settings and the hub's font sheet: the built-in
// families, then the imported ones, each in its own typeface; an imported font carries a delete mark
// that asks "Remove Custom Font" before FontProvider removes it (then `removed`). A built-in family
// the computer does not have is listed, marked unavailable, and cannot be chosen.
ComboBox {
    id: box
    objectName: "fontFamilyBox"

    // An imported font was removed after the question was answered "Remove".
    signal removed(string name)
    // The drop-down draws its own outline (the reading settings) or sits bare in a card (the hub).
    property bool outlined: true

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
        border.width: box.outlined ? 1 : 0
        border.color: box.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
    }
    delegate: ItemDelegate {
        id: entry
        required property string name
        required property string displayName
        required property var style
        required property bool isCustom
        required property bool available
        required property int index
        objectName: "fontEntry-" + name
        width: box.width
        enabled: available
        highlighted: box.highlightedIndex === index
        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: entry.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: entry.style.fontWith(16, 0)
                color: entry.available ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
            }
            Label {
                objectName: "fontUnavailable-" + entry.name
                visible: !entry.available
                text: AppMessages.t("font_unavailable")
                font: AppTheme.text.labelMedium.font
                color: AppTheme.colors.onSurfaceVariant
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
            AppButton {
                objectName: "cancelRemoveFont"
                text: AppMessages.t("common_cancel")
                flat: true
                onClicked: removeDialog.reject()
            }
            AppButton {
                objectName: "confirmRemoveFont"
                text: AppMessages.t("common_remove")
                highlighted: true
                onClicked: removeDialog.accept()
            }
        }
        onAccepted: {
            FontProvider.removeCustomFont(fontName)
            box.removed(fontName)
        }
    }
}
