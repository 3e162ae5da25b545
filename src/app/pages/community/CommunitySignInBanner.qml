import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Public communities": what a signed-out reader can do, with "Sign in".
Rectangle {
    id: banner
    objectName: "communitySignInBanner"

    signal signIn()

    implicitHeight: row.implicitHeight + 28
    radius: 18
    color: BibleGlass.withOpacity(AppTheme.colors.primaryContainer, 0.6)

    RowLayout {
        id: row
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12
        AppIcon { name: "cloud_sync"; size: 26; color: AppTheme.colors.primary }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_banner_title")
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_banner_message")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        AppButton {
            objectName: "communityBannerSignIn"
            text: AppMessages.t("community_banner_sign_in")
            onClicked: banner.signIn()
        }
    }
}
