import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One person: name, bio, follower and following counts (each opens the followers sheet), follow and
// "Add to community", and the person's loaded posts.
CommunitySubpage {
    id: page
    objectName: "communityPersonPage"

    property string userId
    property string userName
    property string userRole: "member"
    property var links

    title: userName
    readonly property alias pageState: personState

    CommunityPersonPageState {
        id: personState
        community: CommunityProvider
        userId: page.userId
        name: page.userName
        role: page.userRole
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
        onAddedToCommunity: addSheet.close()
    }
    Component.onCompleted: Qt.callLater(personState.startLoad)

    CommunitySharedPosts { id: sharedPosts; host: page; pageState: personState }
    Component { id: userListSheet; CommunityUserListSheet {} }

    function openList(source, titleKey) {
        const sheet = userListSheet.createObject(page, {
            title: AppMessages.t(titleKey, { name: personState.name }), source: source, userId: personState.userId, links: page.links
        })
        sheet.open()
    }

    ListView {
        id: list
        readonly property Item hostPage: page
        objectName: "personPostList"
        anchors.fill: parent
        clip: true
        spacing: 12
        model: personState.posts
        readonly property real side: CommunityFormat.sidePadding(width)
        header: ColumnLayout {
            x: list.side
            width: list.width - 2 * list.side
            spacing: 10
            Item { Layout.preferredHeight: 8 }
            Label {
                objectName: "personError"
                Layout.fillWidth: true
                visible: personState.error.length > 0
                text: personState.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            Label {
                objectName: "personName"
                Layout.fillWidth: true
                text: personState.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: AppTheme.text.headlineSmall.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                visible: personState.bio.length > 0
                text: personState.bio
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
            }
            RowLayout {
                spacing: 4
                AppButton {
                    objectName: "personFollowers"
                    flat: true
                    text: AppMessages.t("community_person_followers", { count: String(personState.followersCount) })
                    onClicked: page.openList("userFollowers", "community_person_followers_title")
                }
                Label { text: "·"; color: AppTheme.colors.onSurfaceVariant }
                AppButton {
                    objectName: "personFollowing"
                    flat: true
                    text: AppMessages.t("community_person_following", { count: String(personState.followingCount) })
                    onClicked: page.openList("userFollowing", "community_person_following_title")
                }
            }
            RowLayout {
                visible: !personState.isSelf
                spacing: 8
                AppButton {
                    id: followButton
                    objectName: "personFollow"
                    readonly property var look: CommunityFormat.followButtonOf(personState.isFollowing, personState.followsYou)
                    enabled: !personState.busy
                    text: look.label
                    highlighted: look.filled
                    onClicked: personState.startToggleFollow()
                }
                AppButton {
                    objectName: "personAddToCommunity"
                    visible: personState.isVisible
                    enabled: !personState.busy
                    text: AppMessages.t("community_add_to_community")
                    onClicked: addSheet.open()
                }
            }
            Label {
                Layout.topMargin: 8
                text: AppMessages.t("community_person_posts")
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: "personNoPosts"
                visible: list.count === 0
                text: AppMessages.t("community_person_no_posts")
                color: AppTheme.colors.onSurfaceVariant
            }
            Item { Layout.preferredHeight: 0 }
        }
        delegate: CommunitySharedPostCard {
            // The card's own properties shadow the page's names.
            shared: sharedPosts
            page: list.hostPage
            links: list.hostPage.links
            x: list.side
            width: list.width - 2 * list.side
        }
        footer: Item { width: 1; height: 40 }
    }

    Drawer {
        id: addSheet
        objectName: "addToCommunitySheet"
        edge: Qt.BottomEdge
        width: page.width
        modal: true
        background: Rectangle { radius: 20; color: AppTheme.colors.surface }
        contentItem: ColumnLayout {
            spacing: 4
            Label {
                Layout.margins: 16
                text: AppMessages.t("community_add_to_heading")
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Repeater {
                model: CommunityProvider.feed.circles
                ItemDelegate {
                    required property var model
                    readonly property string rowId: model.id
                    required property string name
                    required property bool isMember
                    required property int index
                    objectName: "addToCommunity" + index
                    visible: isMember
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? implicitHeight : 0
                    enabled: !personState.busy
                    contentItem: Label { text: parent.name; textFormat: Text.PlainText; elide: Text.ElideRight; color: AppTheme.colors.onSurface }
                    onClicked: personState.addToCommunity(rowId)
                }
            }
            Item { Layout.preferredHeight: 16 }
        }
    }
}
