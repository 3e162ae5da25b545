import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Edit profile": the display name and the profile photo, saved on the account server. A page pushed
// by the account header; it closes itself after a save and says so. While it saves, nothing on it
// can be changed and it cannot be left.
Item {
    id: page
    objectName: "editProfilePage"

    // The navigator that shows the page (given by the route).
    property AppNavigator navigator: null
    readonly property alias pageState: editState
    readonly property bool glass: ColorProvider.glassUiEnabled

    EditAccountProfilePageState {
        id: editState
        objectName: "editProfileState"
        auth: AuthService
        // Still saving at this moment (the page closes on a save): pop here rather than through leave().
        onSaved: {
            AppFeedback.success(AppMessages.t("profile_saved"))
            if (page.navigator)
                page.navigator.pop()
        }
    }

    function leave() {
        if (!editState.saving && page.navigator)
            page.navigator.pop()
    }

    // The keys are the page's: Escape leaves it (not while saving).
    focus: true
    Keys.onEscapePressed: page.leave()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }
    BibleGlassBackdrop {
        anchors.fill: parent
        visible: page.glass
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 8
                AppIconButton {
                    objectName: "editProfileBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("tour_back")
                    enabled: !editState.saving
                    onClicked: page.leave()
                }
                Label {
                    objectName: "editProfileTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("profile_edit")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: form.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                width: Math.min(560, scroller.width - 48)
                x: (scroller.width - width) / 2
                y: 24
                spacing: 16

                ProfileAvatar {
                    objectName: "editAvatar"
                    Layout.alignment: Qt.AlignHCenter
                    size: 72
                    photoUrl: editState.photoUrl
                    imageUrl: AuthService.picture
                    name: nameField.text
                }

                AppButton {
                    id: photoButton
                    objectName: "changePhotoButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    enabled: !editState.saving
                    text: AppMessages.t("profile_change_photo")
                    onClicked: editState.pickPhoto()
                    contentItem: Row {
                        spacing: 6
                        AppIcon {
                            name: "add_a_photo"
                            size: 18
                            color: AppTheme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: photoButton.text
                            font: AppTheme.text.labelLarge.fontWith(0, 600)
                            color: AppTheme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: AppMessages.t("profile_display_name")
                        font: AppTheme.text.labelLarge.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    OutlinedTextField {
                        id: nameField
                        objectName: "displayNameField"
                        Layout.fillWidth: true
                        text: editState.name
                        maximumLength: editState.maxNameLength
                        font: AppTheme.text.bodyLarge.font // draws an Amharic name with the Ethiopic family
                        enabled: !editState.saving
                        onTextEdited: editState.name = text
                        onAccepted: editState.save()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            id: nameErrorLabel
                            objectName: "nameError"
                            Layout.fillWidth: true
                            visible: editState.nameErrorKey.length > 0
                            text: visible ? AppMessages.t(editState.nameErrorKey) : ""
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.error
                        }
                        Item { Layout.fillWidth: !nameErrorLabel.visible }
                        Label {
                            objectName: "nameCounter"
                            text: nameField.length + " / " + nameField.maximumLength
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("profile_note")
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }

                Label {
                    objectName: "editProfileError"
                    Layout.fillWidth: true
                    visible: editState.errorKey.length > 0
                    text: visible ? AppMessages.t(editState.errorKey) : ""
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.error
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    AppDialogButton {
                        objectName: "saveProfileButton"
                        anchors.fill: parent
                        visible: !editState.saving
                        filled: true
                        text: AppMessages.t("profile_save")
                        onClicked: editState.save()
                    }
                    BusyIndicator {
                        objectName: "saveProfileSpinner"
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: editState.saving
                        running: visible
                    }
                }
            }
        }
    }
}
