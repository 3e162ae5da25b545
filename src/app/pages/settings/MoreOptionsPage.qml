import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Destination 4. The account and settings hub is not part of this version yet: the page says so in its
// frame, names the signed-in account and lets the user sign out (the reading settings are open from
// the sidebar and the reader).
PlaceholderDestinationPage {
    id: page
    objectName: "moreOptionsPage"
    destinationIndex: 4
    icon: "person"
    title: AppMessages.t("placeholder_account_title")
    message: AppMessages.t("placeholder_account_message")

    action: Column {
        spacing: 12
        Label {
            objectName: "accountEmail"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: AuthService.email
            textFormat: Text.PlainText
            font: AppTheme.text.titleMedium.font
            color: AppTheme.colors.onSurface
        }
        Button {
            objectName: "signOutButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppMessages.t("account_sign_out")
            enabled: !AuthService.isBusy
            onClicked: AuthService.startSignOut()
        }
    }
}
