import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The account block at the top of the settings: signed out, an invitation to sign in; signed in, the
// profile picture, the community counts, the display name, "Edit profile" and the reading streak. It
// draws in `foregroundColor` on whatever the page puts behind it, and follows AuthService,
// ColorProvider (through AppMessages) and the community state given as `community`.
Item {
    id: header
    objectName: "accountProfileHeader"

    property color foregroundColor: AppTheme.colors.onSurface
    property int currentStreak: 0
    // The sync button the page builds; shown at the end of the caption row.
    property Component syncAction: null
    // The community state, when there is one.
    property QtObject community: null
    // Where "Edit profile" and "Communities" open their pages.
    property AppNavigator navigator: null

    signal signIn()
    signal streakTap()

    readonly property bool signedIn: AuthService.hasToken
    // The counts are shown only for a loaded community profile without an error.
    readonly property bool countsKnown: community !== null && community.people.hasProfile === true
                                        && community.feed.isSyncing !== true && !community.error

    implicitHeight: signedIn ? signedInColumn.implicitHeight : signedOutRow.implicitHeight
    implicitWidth: 320

    Component { id: editProfilePage; EditAccountProfilePage {} }
    Component { id: userListSheet; CommunityUserListSheet {} }
    CommunityPageLinks { id: communityLinks; navigator: header.navigator }

    // The signed-in user's followers or following ("followers", "following").
    function showUserList(source) {
        const sheet = userListSheet.createObject(header.Window.contentItem, {
            title: source === "following" ? AppMessages.t("community_sheet_title_following") : AppMessages.t("community_sheet_title_followers"),
            source: source, links: communityLinks
        })
        sheet.open()
    }

    RowLayout {
        id: signedOutRow
        objectName: "signedOutHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !header.signedIn
        spacing: 14

        Image {
            Layout.preferredWidth: 54
            Layout.preferredHeight: 54
            source: "qrc:/qt/qml/Veltrane/assets/icon.png"
            sourceSize.width: 108
            sourceSize.height: 108
            layer.enabled: true
            layer.smooth: true
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("profile_app_title")
                font: AppTheme.text.titleLarge.fontWith(19, 800)
                color: header.foregroundColor
            }
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("profile_sign_in_prompt")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodySmall.fontWith(12, 400)
                opacity: 0.85 // quieter than the name, still read on the header's fill
                color: header.foregroundColor
            }
        }
        AppButton {
            id: signInButton
            objectName: "headerSignInButton"
            text: AppMessages.t("profile_sign_in")
            enabled: !AuthService.isBusy
            onClicked: header.signIn()
            leftPadding: 18
            rightPadding: 18
            background: Rectangle {
                implicitHeight: 40
                radius: 20
                color: header.foregroundColor
                opacity: signInButton.enabled ? (signInButton.down ? 0.85 : 1) : 0.5
            }
            contentItem: Label {
                text: signInButton.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: AppTheme.text.labelLarge.fontWith(0, 700)
                color: AppTheme.colors.primary
            }
        }
    }

    ColumnLayout {
        id: signedInColumn
        objectName: "signedInHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: header.signedIn
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("profile_caption")
                font: {
                    const spaced = AppTheme.text.labelSmall.fontWith(12, 700)
                    spaced.letterSpacing = 1.2
                    return spaced
                }
                opacity: 0.85 // quieter than the name, still read on the header's fill
                color: header.foregroundColor
            }
            Loader {
                objectName: "syncActionSlot"
                active: header.syncAction !== null
                sourceComponent: header.syncAction
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ProfileAvatar {
                objectName: "headerAvatar"
                size: 56
                imageUrl: AuthService.picture
                name: AuthService.name
            }
            ProfileConnection {
                objectName: "followersTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: AppMessages.t("profile_followers")
                value: header.countsKnown ? String(header.community.people.followersCount) : AppMessages.t("profile_count_unknown")
                color: header.foregroundColor
                enabled: header.community !== null
                onClicked: header.showUserList("followers")
            }
            ProfileConnection {
                objectName: "followingTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: AppMessages.t("profile_following")
                value: header.countsKnown ? String(header.community.people.followingCount) : AppMessages.t("profile_count_unknown")
                color: header.foregroundColor
                enabled: header.community !== null
                onClicked: header.showUserList("following")
            }
            ProfileConnection {
                objectName: "communitiesTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: AppMessages.t("profile_communities")
                value: header.countsKnown ? String(header.community.feed.joinedCircleCount) : AppMessages.t("profile_count_unknown")
                color: header.foregroundColor
                enabled: header.community !== null && header.navigator !== null
                onClicked: if (header.navigator.pages) header.navigator.pushPage(header.navigator.pages.routePage(3), {})
            }
        }

        Label {
            objectName: "headerName"
            Layout.fillWidth: true
            visible: text.length > 0
            text: AuthService.name.trim().length > 0 ? AuthService.name : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: AppTheme.text.titleMedium.fontWith(18, 700)
            color: header.foregroundColor
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            AppButton {
                id: editButton
                objectName: "editProfileButton"
                text: AppMessages.t("profile_edit")
                enabled: header.navigator !== null
                onClicked: header.navigator.pushPage(editProfilePage, {})
                leftPadding: 14
                rightPadding: 16
                background: Rectangle {
                    implicitHeight: 36
                    radius: 18
                    color: editButton.down ? BibleGlass.withOpacity(header.foregroundColor, 0.14) : "transparent"
                    border.width: 1
                    border.color: BibleGlass.withOpacity(header.foregroundColor, 0.6)
                }
                contentItem: Row {
                    spacing: 6
                    AppIcon { name: "edit"; size: 16; color: header.foregroundColor; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: editButton.text
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: header.foregroundColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            AppButton {
                id: streakButton
                objectName: "streakButton"
                text: AppMessages.t(header.currentStreak === 1 ? "profile_streak_one" : "profile_streak_many",
                                    { count: header.currentStreak })
                onClicked: header.streakTap()
                leftPadding: 10
                rightPadding: 12
                background: Rectangle {
                    implicitHeight: 36
                    radius: 18
                    color: streakButton.down ? BibleGlass.withOpacity(header.foregroundColor, 0.14)
                           : streakButton.hovered ? BibleGlass.withOpacity(header.foregroundColor, 0.07) : "transparent"
                }
                contentItem: Row {
                    spacing: 6
                    AppIcon { name: "local_fire_department"; size: 18; color: header.foregroundColor; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: streakButton.text
                        textFormat: Text.PlainText
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: header.foregroundColor
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        ProgressBar {
            objectName: "communityProgress"
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            visible: header.community !== null && header.community.feed.isSyncing === true
            indeterminate: true
        }
    }
}
