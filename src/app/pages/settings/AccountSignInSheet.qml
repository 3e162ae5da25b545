import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Veltrane

// The hub's sign-in sheet: "Log in" | "Sign up" (a name field in sign-up only), e-mail and password,
// "Forgot password?", the error box, and "Continue with Google in browser". The account gate replaces
// the application by its own sign-in screen once no session exists, so this sheet is met only in the
// moment between the loss of a session and that switch.
Item {
    id: sheet
    objectName: "accountSignInSheet"

    signal closeRequested()
    signal forgotPassword(string email)

    readonly property alias sheetState: signInState
    readonly property bool busy: AuthService.isBusy

    AccountSignInSheetState {
        id: signInState
        onSignedIn: sheet.closeRequested()
    }

    Rectangle {
        anchors.fill: parent
        color: ColorProvider.glassUiEnabled ? "transparent" : AppTheme.colors.surface
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: Math.min(scroller.width - 40, Window.width >= 700 ? 540 : scroller.width)
            x: (scroller.width - width) / 2
            y: 12
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 38; height: 4; radius: 2
                color: AppTheme.colors.outlineVariant
            }
            AppIcon { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 8; name: "cloud_done"; size: 40; color: AppTheme.colors.primary }
            Label {
                objectName: "signInSheetTitle"
                Layout.alignment: Qt.AlignHCenter
                text: AppMessages.t(signInState.signUp ? "account_sheet_create_title" : "account_sheet_welcome")
                font: AppTheme.text.headlineSmall.fontWith(22, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("account_sheet_line")
                color: AppTheme.colors.onSurfaceVariant
            }

            // The mode switch.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 46
                radius: 14
                color: AppTheme.colors.surfaceContainerHigh
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    Repeater {
                        model: [{ key: "logIn", label: "account_sheet_log_in", signUp: false },
                                { key: "signUp", label: "account_sheet_sign_up", signUp: true }]
                        ItemDelegate {
                            id: half
                            required property var modelData
                            readonly property bool on: signInState.signUp === modelData.signUp
                            objectName: "signInMode-" + modelData.key
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            enabled: !sheet.busy
                            background: Rectangle { radius: 11; color: half.on ? AppTheme.colors.primary : "transparent" }
                            contentItem: Label {
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: AppMessages.t(half.modelData.label)
                                font.weight: Font.DemiBold
                                color: half.on ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                            }
                            onClicked: signInState.signUp = modelData.signUp
                        }
                    }
                }
            }

            SignInTextField {
                id: nameField
                objectName: "signInSheetName"
                Layout.fillWidth: true
                visible: signInState.signUp
                label: AppMessages.t("account_sheet_name")
                iconName: "person"
                onAccepted: emailField.input.forceActiveFocus()
            }
            SignInTextField {
                id: emailField
                objectName: "signInSheetEmail"
                Layout.fillWidth: true
                label: AppMessages.t("account_sheet_email")
                iconName: "mail"
                input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onAccepted: passwordField.input.forceActiveFocus()
            }
            SignInTextField {
                id: passwordField
                objectName: "signInSheetPassword"
                Layout.fillWidth: true
                label: AppMessages.t("account_sheet_password")
                iconName: "lock"
                hidden: true
                onAccepted: sheet.submit()
            }
            AppButton {
                objectName: "signInSheetForgot"
                Layout.alignment: Qt.AlignRight
                visible: !signInState.signUp
                enabled: !sheet.busy
                flat: true
                text: AppMessages.t("account_sheet_forgot")
                onClicked: sheet.forgotPassword(emailField.text.trim())
            }
            Rectangle {
                objectName: "signInSheetError"
                Layout.fillWidth: true
                visible: signInState.error !== "" || signInState.notice !== ""
                implicitHeight: errorRow.implicitHeight + 20
                radius: 12
                color: signInState.error !== "" ? AppTheme.colors.errorContainer : AppTheme.colors.secondaryContainer
                RowLayout {
                    id: errorRow
                    x: 12; y: 10
                    width: parent.width - 24
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: signInState.error !== "" ? "error_outline" : "mail"
                        size: 20
                        color: signInState.error !== "" ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                    }
                    Label {
                        objectName: "signInSheetErrorText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: signInState.error !== "" ? signInState.error : signInState.notice
                        color: signInState.error !== "" ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                    }
                }
            }
            AppButton {
                id: mainButton
                objectName: "signInSheetSubmit"
                Layout.fillWidth: true
                implicitHeight: 48
                highlighted: true
                enabled: !sheet.busy
                text: AppMessages.t(signInState.signUp ? "account_sheet_create_title" : "account_sheet_log_in")
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    BusyIndicator { visible: sheet.busy; running: visible; implicitWidth: 20; implicitHeight: 20; padding: 0 }
                    AppIcon {
                        visible: !sheet.busy
                        name: signInState.signUp ? "person_add" : "login"
                        size: 20
                        color: AppTheme.colors.onPrimary
                    }
                    Label { visible: !sheet.busy; text: mainButton.text; color: AppTheme.colors.onPrimary; font.weight: Font.DemiBold }
                    Item { Layout.fillWidth: true }
                }
                onClicked: sheet.submit()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
                Label { text: AppMessages.t("account_sheet_or"); color: AppTheme.colors.onSurfaceVariant }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
            }
            AppButton {
                id: googleButton
                objectName: "signInSheetGoogle"
                Layout.fillWidth: true
                implicitHeight: 48
                enabled: !sheet.busy
                flat: true
                text: AppMessages.t("account_sheet_google")
                background: Rectangle {
                    radius: 12
                    color: googleButton.down ? AppTheme.colors.surfaceContainerHigh : "transparent"
                    border.width: 1
                    border.color: AppTheme.colors.outline
                }
                contentItem: RowLayout {
                    spacing: 10
                    Item { Layout.fillWidth: true }
                    GoogleLogo { width: 20; height: 20 }
                    Label { text: googleButton.text; color: AppTheme.colors.onSurface; font.weight: Font.Medium }
                    Item { Layout.fillWidth: true }
                }
                onClicked: signInState.continueWithGoogle()
            }
        }
    }

    function submit() {
        if (!busy)
            signInState.submit(emailField.text, nameField.text, passwordField.text)
    }
}
