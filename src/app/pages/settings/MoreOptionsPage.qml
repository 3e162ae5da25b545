import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// Destination 4: the account and settings. This version offers the account header (profile, community
// counts, sync button, reading streak), backup and restore, and sign-out; the other settings are not
// available yet, and the page says so below them.
PlaceholderDestinationPage {
    id: page
    objectName: "moreOptionsPage"
    destinationIndex: 4
    icon: ""
    title: ""
    message: AppMessages.t("settings_more_later")

    readonly property alias pageState: optionsState

    MoreOptionsPageState {
        id: optionsState
    }

    Component { id: streakPage; StreakStatsPage { embedded: false } }

    BackupSheet {
        id: backupSheet
    }

    topContent: Component {
        ColumnLayout {
            spacing: 12

            Rectangle {
                objectName: "accountHeaderPanel"
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 40
                radius: 24
                color: page.glass ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.55) : AppTheme.colors.primary
                border.width: page.glass ? 1 : 0
                border.color: AppTheme.colors.outlineVariant

                AccountProfileHeader {
                    id: header
                    x: 20
                    y: 20
                    width: parent.width - 40
                    foregroundColor: page.glass ? AppTheme.colors.onSurface : AppTheme.colors.onPrimary
                    currentStreak: optionsState.currentStreak
                    community: CommunityProvider
                    navigator: page.navigator
                    syncAction: Component {
                        SyncActionButton {
                            foregroundColor: header.foregroundColor
                            pageState: optionsState
                        }
                    }
                    onStreakTap: if (page.navigator) page.navigator.pushPage(streakPage, {})
                }
            }

            Button {
                id: backupButton
                objectName: "backupRestoreButton"
                Layout.fillWidth: true
                text: AppMessages.t("backup_restore")
                onClicked: backupSheet.open()
                background: Rectangle {
                    implicitHeight: 52
                    radius: 16
                    color: backupButton.down ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                }
                contentItem: RowLayout {
                    spacing: 12
                    AppIcon { name: "cloud_done"; size: 22; color: "#0284C7" }
                    Label {
                        Layout.fillWidth: true
                        text: backupButton.text
                        font: AppTheme.text.titleSmall.font
                        color: AppTheme.colors.onSurface
                    }
                    AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                }
            }
        }
    }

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
