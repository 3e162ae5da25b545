import QtQuick
import Veltrane
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The sign-in screen: e-mail and password sign-in, registration, and Google sign-in through the
// browser. Shown only by the account gate, as the one route of its own navigator.
Page {
    id: screen
    objectName: "accountSignInScreen"

    // The notice is red: a lighter shade on a dark theme, a darker one on a light theme.
    readonly property color noticeColor: AppTheme.isDark ? "#ef9a9a" : "#c62828"
    readonly property bool narrow: width < 480
    // A short window (720 pixels and less) takes the form closer together, so that the whole of the
    // registration form, its last line included, shows without scrolling.
    readonly property bool compact: height < 760

    // The fields show the state's texts and hand every edit back, so the state can clear them.
    AccountSignInScreenState {
        id: state
        objectName: "signInState"
        auth: AuthService
    }

    background: Rectangle { color: AppTheme.scaffoldBackground }

    header: Rectangle {
        implicitHeight: 56
        color: AppTheme.scaffoldBackground
        Label {
            objectName: "signInTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: AppMessages.t("app_name")
            font: AppTheme.components.appBar.titleStyle.font
            color: AppTheme.colors.onSurface
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !AuthService.hasToken // the gate replaces the screen once a token is set
        contentWidth: width
        contentHeight: Math.max(height, panel.y + panel.height + panel.topMargin)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: panel
            objectName: "signInPanel"
            readonly property real sideMargin: scroller.width >= 480 ? 32 : 16
            readonly property real padding: screen.narrow || screen.compact ? 20 : 28
            readonly property real topMargin: screen.compact ? 12 : 28
            width: Math.min(460, scroller.width - 2 * sideMargin)
            implicitHeight: content.implicitHeight + 2 * padding
            height: implicitHeight
            // Centred on the form alone: the progress bar and the notice below it take their room
            // downwards, so no field moves under the reader's aim when they come and go.
            readonly property real formHeight: modeButton.y + modeButton.height + 2 * padding
            x: (scroller.width - width) / 2
            y: Math.max(topMargin, (scroller.height - formHeight) / 2)
            radius: 24
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.colors.outlineVariant

            ColumnLayout {
                id: content
                x: panel.padding
                y: panel.padding
                width: panel.width - 2 * panel.padding
                spacing: screen.compact ? 10 : 16

                StrokeIcon {
                    visible: !screen.compact
                    name: "book"
                    size: 32
                    color: AppTheme.colors.primary
                }

                Label {
                    objectName: "signInHeading"
                    Layout.fillWidth: true
                    text: state.registering ? AppMessages.t("signin_create_heading") : AppMessages.t("signin_welcome_back")
                    font.family: AppTheme.text.headlineSmall.font.family
                    font.pixelSize: AppTheme.text.headlineSmall.size
                    font.bold: true
                    color: AppTheme.colors.onSurface
                    wrapMode: Text.Wrap
                }

                SignInTextField {
                    id: emailField
                    objectName: "emailField"
                    Layout.fillWidth: true
                    label: AppMessages.t("signin_email")
                    iconName: "mail"
                    enabled: !state.busy
                    errorText: state.emailError
                    input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    input.focus: true
                    input.text: state.email
                    onEdited: state.email = text
                    onAccepted: passwordField.input.forceActiveFocus()
                }

                SignInTextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    label: AppMessages.t("signin_password")
                    iconName: "lock"
                    hidden: state.passwordsHidden
                    enabled: !state.busy
                    errorText: state.passwordError
                    helperText: state.registering ? AppMessages.t("signin_password_rule") : ""
                    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    input.text: state.password
                    onEdited: state.password = text
                    // Enter submits in sign-in mode; in registration mode it moves on to the confirmation.
                    onAccepted: state.registering ? confirmationField.input.forceActiveFocus() : state.submit()
                    trailing: ToolButton {
                        objectName: "passwordVisibilityButton"
                        enabled: !state.busy
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 40
                        implicitHeight: 40
                        ToolTip.visible: ButtonTip.shown
                        ToolTip.text: state.passwordsHidden ? AppMessages.t("signin_show_password") : AppMessages.t("signin_hide_password")
                        Accessible.name: ToolTip.text
                        background: Rectangle {
                            radius: width / 2
                            color: parent.hovered ? AppTheme.components.feedback.splashColor : "transparent"
                        }
                        contentItem: StrokeIcon {
                            name: state.passwordsHidden ? "eye" : "eyeOff"
                            size: 20
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        onClicked: state.togglePasswordsHidden()
                    }
                }

                SignInTextField {
                    id: confirmationField
                    objectName: "confirmationField"
                    visible: state.registering
                    Layout.fillWidth: true
                    label: AppMessages.t("signin_confirm_password")
                    iconName: "lock"
                    hidden: state.passwordsHidden
                    enabled: !state.busy
                    errorText: state.confirmationError
                    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    input.text: state.confirmation
                    onEdited: state.confirmation = text
                    onAccepted: state.submit()
                }

                AppButton {
                    id: submitButton
                    objectName: "submitButton"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    enabled: !state.busy
                    text: state.registering ? AppMessages.t("signin_create_account") : AppMessages.t("signin_sign_in")
                    contentItem: Label {
                        text: submitButton.text
                        color: AppTheme.components.filledButton.foreground
                        font: AppTheme.components.filledButton.textStyle.font
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: AppTheme.components.filledButton.radius
                        color: AppTheme.components.filledButton.background
                        opacity: submitButton.enabled ? (submitButton.down ? 0.85 : 1) : 0.45
                    }
                    onClicked: state.submit()
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.components.divider.color }
                    Label {
                        text: AppMessages.t("signin_or")
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.components.divider.color }
                }

                AppButton {
                    id: googleButton
                    objectName: "googleButton"
                    Layout.fillWidth: true
                    implicitHeight: 48
                    enabled: !state.busy
                    text: AppMessages.t("signin_google")
                    contentItem: Label {
                        text: googleButton.text
                        color: AppTheme.components.outlinedButton.foreground
                        font: AppTheme.components.filledButton.textStyle.font
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        opacity: googleButton.enabled ? 1 : 0.45
                    }
                    background: Rectangle {
                        radius: AppTheme.components.outlinedButton.radius
                        color: googleButton.down ? AppTheme.components.feedback.splashColor : "transparent"
                        border.width: 1
                        border.color: AppTheme.components.outlinedButton.borderColor
                    }
                    onClicked: state.continueWithGoogle()
                }

                AppButton {
                    id: modeButton
                    objectName: "modeButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    enabled: !state.busy
                    text: state.registering ? AppMessages.t("signin_have_account") : AppMessages.t("signin_new_here")
                    contentItem: Label {
                        text: modeButton.text
                        color: AppTheme.components.textButton.foreground
                        font: AppTheme.components.textButton.textStyle.font
                        horizontalAlignment: Text.AlignHCenter
                        opacity: modeButton.enabled ? 1 : 0.45
                    }
                    background: Item {}
                    onClicked: state.toggleMode()
                }

                ProgressBar {
                    objectName: "signInProgress"
                    visible: state.busy
                    indeterminate: true
                    Layout.fillWidth: true
                    implicitHeight: 4
                }

                Rectangle {
                    id: notice
                    objectName: "signInNotice"
                    // An error in red; news (a registration to finish by mail) in the accent colour.
                    readonly property color tone: state.noticeIsError ? screen.noticeColor : AppTheme.colors.primary
                    visible: state.notice.length > 0
                    Layout.fillWidth: true
                    implicitHeight: noticeRow.implicitHeight + 32
                    radius: 12
                    color: Qt.rgba(tone.r, tone.g, tone.b, 0.10)
                    border.width: 1
                    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.6)
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: state.notice

                    RowLayout {
                        id: noticeRow
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10
                        StrokeIcon {
                            name: state.noticeIsError ? "error" : "mail"
                            size: 20
                            color: notice.tone
                            Layout.alignment: Qt.AlignTop
                        }
                        Label {
                            objectName: "signInNoticeText"
                            Layout.fillWidth: true
                            text: state.notice
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: AppTheme.text.bodyMedium.font
                            color: notice.tone
                        }
                    }
                }
            }
        }
    }
}
