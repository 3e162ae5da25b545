import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// "Community Settings" of the selected community: name, description, picture, and "Delete Community"
// after a confirmation. Everything is disabled while saving; a failure shows in the dialog.
Dialog {
    id: dialog
    objectName: "communitySettingsDialog"
    parent: T.Overlay.overlay

    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 460)
    modal: true
    closePolicy: settings.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: AppMessages.t("community_settings_title")

    CommunitySettingsDialogState {
        id: settings
        community: CommunityProvider
        onDone: dialog.close()
    }

    contentItem: ColumnLayout {
        spacing: 10
        OutlinedTextField {
            objectName: "settingsName"
            Layout.fillWidth: true
            enabled: !settings.saving
            placeholderText: AppMessages.t("community_settings_name")
            text: settings.name
            onTextEdited: settings.name = CommunityFormat.limitText(text, 80)
        }
        OutlinedTextField {
            objectName: "settingsDescription"
            Layout.fillWidth: true
            enabled: !settings.saving
            placeholderText: AppMessages.t("community_settings_description")
            text: settings.description
            onTextEdited: settings.description = CommunityFormat.limitText(text, 500)
        }
        RowLayout {
            spacing: 10
            CommunityAvatar { size: 52; picture: settings.picture; icon: settings.picture.trim().length === 0 ? "groups" : "" }
            AppButton {
                objectName: "settingsUploadPicture"
                enabled: !settings.saving
                text: AppMessages.t("community_upload_picture")
                onClicked: settings.pickPicture()
            }
            AppButton {
                objectName: "settingsRemovePicture"
                visible: settings.picture.length > 0
                enabled: !settings.saving
                flat: true
                text: AppMessages.t("community_remove_picture")
                onClicked: settings.removePicture()
            }
        }
        Label {
            objectName: "settingsError"
            Layout.fillWidth: true
            visible: settings.errorText.length > 0
            text: settings.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.error
        }
        ProgressBar { Layout.fillWidth: true; visible: settings.saving; indeterminate: true }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
        ItemDelegate {
            objectName: "settingsDelete"
            Layout.fillWidth: true
            enabled: !settings.saving
            onClicked: deleteConfirm.open()
            contentItem: RowLayout {
                spacing: 10
                AppIcon { name: "delete_forever"; size: 22; color: AppTheme.colors.error }
                ColumnLayout {
                    spacing: 0
                    Label { text: AppMessages.t("community_delete_community"); font.weight: Font.Bold; color: AppTheme.colors.error }
                    Label { text: AppMessages.t("community_delete_community_detail"); font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
                }
            }
        }
    }
    footer: DialogButtonBox {
        background: null
        AppButton { objectName: "settingsCancel"; enabled: !settings.saving; text: AppMessages.t("common_cancel"); onClicked: dialog.close() }
        AppButton { objectName: "settingsSave"; enabled: !settings.saving; text: AppMessages.t("community_save_changes"); onClicked: settings.startSave() }
    }

    Dialog {
        id: deleteConfirm
        parent: T.Overlay.overlay
        objectName: "deleteCommunityDialog"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        modal: true
        title: AppMessages.t("community_delete_named", { name: settings.name })
        // The title (a name of up to 80 characters) is cut to the dialog's width and never sizes it: a
        // label's own width here loops through the dialog's height while the settings dialog is built.
        header: Item {
            implicitHeight: deleteTitle.implicitHeight
            Label {
                id: deleteTitle
                width: parent.width
                text: deleteConfirm.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                padding: 20
                bottomPadding: 0
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
        }
        contentItem: Label { wrapMode: Text.Wrap; text: AppMessages.t("community_delete_community_message") }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "deleteCommunityCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            AppButton { objectName: "deleteCommunityConfirm"; text: AppMessages.t("common_delete"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: settings.startDelete()
    }
}
