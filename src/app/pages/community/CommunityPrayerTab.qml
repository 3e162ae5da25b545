import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The prayer wall: the loaded posts of category "prayer" in the community state's order (no paging of
// its own), under an introduction; hidden while a sync runs.
ListView {
    id: list
    objectName: "communityPrayerList"

    property Item page
    property CommunityPageState pageState

    clip: true
    spacing: 12
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    onDragEnded: if (contentY < originY - 70) pageState.refresh()
    model: CommunityProvider.feed.isSyncing ? null : pageState.prayerPosts

    header: ColumnLayout {
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        spacing: 12
        Item { Layout.preferredHeight: 4 }
        CommunityIntro {
            Layout.fillWidth: true
            icon: "volunteer_activism"
            eyebrow: CommunityProvider.feed.selectedCircleName.length > 0 ? CommunityProvider.feed.selectedCircleName
                                                                     : AppMessages.t("community_prayer_eyebrow")
            title: AppMessages.t("community_prayer_title")
            message: AppMessages.t("community_prayer_message")
        }
        ProgressBar {
            Layout.fillWidth: true
            visible: CommunityProvider.feed.isSyncing
            indeterminate: true
        }
        CommunityEmptyState {
            objectName: "communityPrayerEmpty"
            Layout.fillWidth: true
            visible: !CommunityProvider.feed.isSyncing && list.pageState.prayerPosts.count === 0
            icon: "volunteer_activism"
            title: AppMessages.t("community_prayer_empty_title")
            message: AppMessages.t("community_prayer_empty_message")
        }
        Item { Layout.preferredHeight: 0 }
    }
    delegate: CommunityPostDelegate {
        page: list.page
        pageState: list.pageState
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
    }
    footer: Item { width: 1; height: list.page.footRoom }
}
