import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One community's feed: the community is selected (on the community page too) and its loaded posts
// shown newest first. Pulling the list down reloads the feed.
CommunitySubpage {
    id: page
    objectName: "communityTimelinePage"

    property string communityId
    property string communityName
    property var links

    title: communityName
    readonly property alias pageState: timelineState

    CommunityTimelinePageState {
        id: timelineState
        community: CommunityProvider
        communityId: page.communityId
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
    }
    Component.onCompleted: Qt.callLater(timelineState.startLoad)

    CommunitySharedPosts { id: sharedPosts; host: page; pageState: timelineState }

    ListView {
        id: list
        readonly property Item hostPage: page
        objectName: "timelineList"
        anchors.fill: parent
        clip: true
        spacing: 12
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < originY - 70) timelineState.refresh()
        model: timelineState.posts
        readonly property real side: CommunityFormat.sidePadding(width)
        header: ColumnLayout {
            x: list.side
            width: list.width - 2 * list.side
            spacing: 10
            Item { Layout.preferredHeight: 8 }
            ProgressBar { Layout.fillWidth: true; visible: timelineState.loading; indeterminate: true }
            Label {
                objectName: "timelineError"
                Layout.fillWidth: true
                visible: timelineState.error.length > 0
                text: timelineState.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            Label {
                objectName: "timelineEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 60
                Layout.bottomMargin: 60
                visible: !timelineState.loading && list.count === 0
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("community_timeline_empty")
                color: AppTheme.colors.onSurfaceVariant
            }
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
}
