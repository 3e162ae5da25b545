import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A person in a list: the first letter, the name with the role badge, the handle, the follower count
// and the follow button (Friends, Following, Follow back or Follow).
ItemDelegate {
    id: tile

    property string userId
    property string name
    property string handle
    property string role: "member"
    property real followersCount: 0
    property bool isFollowing: false
    property bool followsYou: false
    property bool showFollow: true
    property bool followEnabled: true

    signal follow()

    readonly property var followLook: CommunityFormat.followButtonOf(isFollowing, followsYou)

    implicitHeight: row.implicitHeight + 24
    background: Rectangle {
        radius: 16
        color: tile.down ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
    }
    contentItem: RowLayout {
        id: row
        spacing: 12
        CommunityAvatar { size: 40; name: tile.name }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                Label {
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: tile.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                RoleBadge { role: tile.role }
                Item { Layout.fillWidth: true }
            }
            Label {
                Layout.fillWidth: true
                visible: tile.handle.length > 0
                text: tile.handle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
            Label {
                text: AppMessages.t("community_follower_count", { count: CommunityFormat.formatCount(tile.followersCount) })
                font: AppTheme.text.labelMedium.font
                color: AppTheme.colors.primary
            }
        }
        AppButton {
            id: followButton
            objectName: "followButton"
            visible: tile.showFollow
            enabled: tile.followEnabled
            text: tile.followLook.label
            onClicked: tile.follow()
            background: Rectangle {
                implicitHeight: 36
                implicitWidth: 96
                radius: 18
                color: tile.followLook.filled ? AppTheme.colors.primary : AppTheme.colors.secondaryContainer
                opacity: followButton.enabled ? 1 : 0.5
            }
            contentItem: Label {
                text: followButton.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: AppTheme.text.labelLarge.font
                color: tile.followLook.filled ? AppTheme.colors.onPrimary : AppTheme.colors.onSecondaryContainer
            }
        }
    }
}
