import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Veltrane

// "Reset password": the account's e-mail, then "Send reset link"; once sent, "Check your email" and
// "Done". It never goes back to the form.
Item {
    id: sheet
    objectName: "passwordResetSheet"

    property string email
    signal closeRequested()

    readonly property alias sheetState: resetState
    readonly property bool busy: AuthService.isBusy

    PasswordResetSheetState {
        id: resetState
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
        radius: 24
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    ColumnLayout {
        id: form
        width: Math.min(parent.width - 40, Window.width >= 700 ? 500 : parent.width)
        x: (parent.width - width) / 2
        y: 12
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 38; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        Label {
            objectName: "resetTitle"
            Layout.topMargin: 8
            text: AppMessages.t(resetState.sent ? "account_reset_sent_title" : "account_reset_title")
            font: AppTheme.text.headlineSmall.fontWith(22, 700)
            color: AppTheme.colors.onSurface
        }
        Label {
            objectName: "resetLine"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: AppMessages.t(resetState.sent ? "account_reset_sent_line" : "account_reset_line")
            color: AppTheme.colors.onSurfaceVariant
        }
        SignInTextField {
            id: emailField
            objectName: "resetEmail"
            Layout.fillWidth: true
            visible: !resetState.sent
            label: AppMessages.t("account_sheet_email")
            iconName: "mail"
            text: sheet.email
            input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: sheet.send()
        }
        Rectangle {
            objectName: "resetError"
            Layout.fillWidth: true
            visible: resetState.error !== ""
            implicitHeight: errorText.implicitHeight + 20
            radius: 12
            color: AppTheme.colors.errorContainer
            Label {
                id: errorText
                objectName: "resetErrorText"
                x: 12; y: 10
                width: parent.width - 24
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: resetState.error
                color: AppTheme.colors.onErrorContainer
            }
        }
        AppButton {
            id: mainButton
            objectName: "resetSubmit"
            Layout.fillWidth: true
            implicitHeight: 48
            highlighted: true
            enabled: !sheet.busy
            text: AppMessages.t(resetState.sent ? "account_reset_done" : "account_reset_send")
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                BusyIndicator { visible: sheet.busy; running: visible; implicitWidth: 20; implicitHeight: 20; padding: 0 }
                AppIcon { visible: !sheet.busy; name: resetState.sent ? "check" : "mail"; size: 20; color: AppTheme.colors.onPrimary }
                Label { visible: !sheet.busy; text: mainButton.text; color: AppTheme.colors.onPrimary; font.weight: Font.DemiBold }
                Item { Layout.fillWidth: true }
            }
            onClicked: resetState.sent ? sheet.closeRequested() : sheet.send()
        }
    }

    function send() {
        if (!busy)
            resetState.request(emailField.text)
    }
}
