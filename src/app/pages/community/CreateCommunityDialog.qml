import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Create community": name, description, picture and the private switch for a new group. Create
// makes it through the community state, which then selects it; the dialog closes. While it saves
// nothing can be changed and the dialog cannot be dismissed.
Dialog {
    id: dialog
    objectName: "createCommunityDialog"

    readonly property alias dialogState: createState

    CreateCommunityDialogState {
        id: createState
        objectName: "createCommunityState"
        community: CommunityProvider
        onCreated: dialog.close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 440, 440)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    modal: true
    padding: 20
    closePolicy: createState.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
    // The first words typed go into the name.
    onOpened: nameField.forceActiveFocus()
    header: Label {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: AppMessages.t("community_create_title")
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: AppTheme.colors.onSurface
        wrapMode: Text.Wrap
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: form.implicitHeight
        contentWidth: width
        contentHeight: form.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 12
            enabled: !createState.saving

            Label {
                text: AppMessages.t("community_name_label")
                font.pixelSize: 13
                color: AppTheme.colors.onSurfaceVariant
            }
            OutlinedTextField {
                id: nameField
                objectName: "createCommunityName"
                Layout.fillWidth: true
                maximumLength: createState.maxNameLength
                text: createState.name
                onTextEdited: createState.name = text
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "createCommunityNameError"
                    Layout.fillWidth: true
                    text: createState.nameErrorKey.length > 0 ? AppMessages.t(createState.nameErrorKey) : ""
                    color: AppTheme.colors.error
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                Label {
                    text: nameField.length + "/" + createState.maxNameLength
                    font.pixelSize: 11
                    color: AppTheme.colors.onSurfaceVariant
                }
            }

            Label {
                text: AppMessages.t("community_description_label")
                font.pixelSize: 13
                color: AppTheme.colors.onSurfaceVariant
            }
            TextArea {
                id: descriptionField
                objectName: "createCommunityDescription"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(2, Math.min(4, lineCount)) * 22 + topPadding + bottomPadding
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: AppTheme.colors.onSurface
                text: createState.description
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: descriptionField.activeFocus ? 2 : 1
                    border.color: descriptionField.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
                }
                onTextChanged: {
                    if (length > createState.maxDescriptionLength)
                        remove(createState.maxDescriptionLength, length)
                    createState.description = text
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 64
                    radius: 32
                    color: AppTheme.colors.secondaryContainer
                    clip: true
                    AppIcon {
                        anchors.centerIn: parent
                        visible: preview.status !== Image.Ready
                        name: "groups"
                        size: 30
                        color: AppTheme.colors.onSecondaryContainer
                    }
                    Image {
                        id: preview
                        objectName: "createCommunityPreview"
                        anchors.fill: parent
                        visible: createState.avatarSource.length > 0
                        source: createState.avatarSource
                        sourceSize.width: 128
                        sourceSize.height: 128
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    AppDialogButton {
                        objectName: "createCommunityPickPicture"
                        text: AppMessages.t("community_upload_picture")
                        onClicked: createState.pickPicture()
                    }
                    AppDialogButton {
                        objectName: "createCommunityRemovePicture"
                        visible: createState.avatar.length > 0
                        textColor: AppTheme.colors.error
                        text: AppMessages.t("community_remove_picture")
                        onClicked: createState.removePicture()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: AppMessages.t("community_private")
                        font.pixelSize: 15
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        objectName: "createCommunityPrivateHint"
                        Layout.fillWidth: true
                        text: AppMessages.t(createState.isPrivate ? "community_private_on" : "community_private_off")
                        font.pixelSize: 12
                        color: AppTheme.colors.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                }
                Switch {
                    objectName: "createCommunityPrivate"
                    checked: createState.isPrivate
                    onToggled: createState.isPrivate = checked
                }
            }

            Label {
                objectName: "createCommunityError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: createState.error
                textFormat: Text.PlainText
                color: AppTheme.colors.error
                wrapMode: Text.Wrap
            }
            ProgressBar {
                Layout.fillWidth: true
                visible: createState.saving
                indeterminate: true
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppDialogButton {
            objectName: "createCommunityCancel"
            Layout.bottomMargin: 16
            enabled: !createState.saving
            text: AppMessages.t("guide_cancel")
            onClicked: dialog.close()
        }
        AppDialogButton {
            objectName: "createCommunitySave"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            enabled: !createState.saving
            filled: true
            text: AppMessages.t("community_create")
            onClicked: createState.save()
        }
    }
}
