import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Add Tags": every tag as a chip, the verse key's tags chosen, and "Manage Tags". "Apply" hands the
// chosen tags to `applied`; the caller stores them (MarkStore::setVerseTags). It stores nothing.
Dialog {
    id: dialog

    property alias verseKey: selectorState.verseKey
    readonly property alias dialogState: selectorState

    signal applied(var tags)
    // "Manage Tags": the caller shows the tag manager and calls dialogState.backFromTagManager after.
    signal openTagManagerRequested()

    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    modal: true
    padding: 20
    background: Rectangle {
        radius: 16
        color: AppTheme.colors.surfaceContainerHigh
    }

    TagSelectorDialogState {
        id: selectorState
        markStore: MarkStore
    }

    // Fresh from the key's tags each time it opens, except on the way back from the tag manager.
    property bool returning: false
    onAboutToShow: {
        if (!returning) {
            const key = selectorState.verseKey
            selectorState.verseKey = ""
            selectorState.verseKey = key
        }
        returning = false
    }

    header: RowLayout {
        spacing: 10
        Item { width: 10; height: 1 }
        AppIcon { name: "label"; size: 22; color: AppTheme.colors.primary }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 20
            text: AppMessages.t("tags_dialog_title")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            visible: selectorState.chips.count > 0
            text: AppMessages.t("tags_existing")
            font: AppTheme.text.labelLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Flow {
            objectName: "tagSelectorChips"
            Layout.fillWidth: true
            visible: selectorState.chips.count > 0
            spacing: 8
            Repeater {
                model: selectorState.chips
                AppFilterChip {
                    objectName: "tag_" + model.name
                    text: model.name
                    selected: model.selected
                    onClicked: selectorState.toggle(model.name)
                }
            }
        }
        AppButton {
            objectName: "tagSelectorManage"
            flat: true
            contentItem: Row {
                spacing: 8
                AppIcon { name: "settings"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Label { text: AppMessages.t("tags_manage"); color: AppTheme.colors.primary; font: AppTheme.text.labelLarge.font; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: {
                dialog.returning = true
                dialog.openTagManagerRequested()
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        AppDialogButton {
            objectName: "tagSelectorCancel"
            text: AppMessages.t("common_cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        AppDialogButton {
            objectName: "tagSelectorApply"
            text: AppMessages.t("tags_apply")
            filled: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: applied(selectorState.selectedTags)
}
