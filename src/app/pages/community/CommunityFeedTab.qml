import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The "Community" tab: popular communities and the selected one, the composer launcher, the pinned
// announcement, "For You" and "Latest", the post search, the category chips and the posts, paged as
// the list nears its end (unless a filter is on). Pulling the list down reloads.
ListView {
    id: list
    objectName: "communityFeedList"

    property Item page
    property CommunityPageState pageState

    readonly property var selected: pageState.selectedCircle
    readonly property bool hasSelection: selected.id !== undefined

    clip: true
    spacing: 12
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    model: pageState.visiblePosts
    onDragEnded: if (contentY < originY - 70) pageState.refresh()

    // Endless scrolling: under 700 px left and no filter.
    function checkEnd() {
        if (pageState.filtered || count === 0)
            return
        const remaining = Math.max(0, originY + contentHeight - height - contentY)
        if (remaining < 700)
            CommunityProvider.feed.startLoadMoreFeed()
    }
    onContentYChanged: checkEnd()
    onContentHeightChanged: checkEnd()

    // The header grows as the communities and the posts come in, and a list keeps its first post in
    // place then: until the reader scrolls, the list stays at its top, the popular communities in view.
    property bool readerScrolled: false
    onMovementStarted: readerScrolled = true
    Connections {
        target: list.headerItem
        function onHeightChanged() {
            if (!list.readerScrolled)
                list.positionViewAtBeginning()
        }
    }

    header: ColumnLayout {
        id: head
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        spacing: 0

        Item { Layout.preferredHeight: 16 }

        // Popular communities.
        ColumnLayout {
            Layout.fillWidth: true
            visible: list.pageState.popularCircles.count > 0 || CommunityProvider.feed.isSyncing
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                AppIcon { name: "public"; size: 20; color: AppTheme.colors.primary }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("community_popular")
                    elide: Text.ElideRight
                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                AppIconButton {
                    objectName: "communityShowAll"
                    visible: list.hasSelection
                    enabled: !list.pageState.actionBusy
                    iconName: "filter_alt_off"
                    tip: AppMessages.t("community_show_all_tip")
                    onClicked: list.pageState.showAllCommunities()
                }
                AppDialogButton {
                    objectName: "communitySeeMore"
                    text: AppMessages.t("community_see_more")
                    onClicked: list.page.openDirectory()
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 92
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: list.pageState.popularCircles.count === 0
                    running: visible
                }
                ListView {
                    id: strip
                    objectName: "communityPopularStrip"
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 12
                    clip: true
                    model: list.pageState.popularCircles
                    delegate: ItemDelegate {
                        id: tile
                        required property var model
                        readonly property string rowId: model.id
                        required property string name
                        required property bool isChannel
                        required property string avatarSource
                        required property int index
                        readonly property bool isSelected: list.selected.id === rowId
                        objectName: "communityPopularTile" + index
                        width: 76
                        height: 92
                        padding: 0
                        background: null
                        enabled: !list.pageState.actionBusy
                        onClicked: list.pageState.selectCircle(rowId)
                        contentItem: ColumnLayout {
                            spacing: 4
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: 60
                                implicitHeight: 60
                                radius: 30
                                color: "transparent"
                                border.width: 2
                                border.color: tile.isSelected ? AppTheme.colors.primary : "transparent"
                                CommunityAvatar {
                                    anchors.centerIn: parent
                                    size: 50
                                    picture: tile.avatarSource
                                    name: tile.name
                                    icon: tile.isChannel ? "campaign" : "groups"
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: tile.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                font.weight: tile.isSelected ? Font.ExtraBold : Font.Medium
                                color: AppTheme.colors.onSurface
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                visible: list.pageState.popularCircles.count > 1
                spacing: 4
                AppIcon { name: "swipe"; size: 14; color: AppTheme.colors.onSurfaceVariant }
                Label {
                    objectName: "communitySwipeHint"
                    text: AppMessages.t("community_swipe_hint")
                    font: AppTheme.text.labelSmall.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }

        // The selected community.
        ItemDelegate {
            id: selectedTile
            objectName: "communitySelectedTile"
            Layout.fillWidth: true
            Layout.topMargin: 10
            visible: list.hasSelection
            onClicked: list.page.openTimeline(list.selected.id, list.selected.name)
            onPressAndHold: list.page.showManagementSheet()
            background: Rectangle {
                radius: 16
                color: selectedTile.down ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow
            }
            contentItem: RowLayout {
                spacing: 12
                AppIcon { name: list.selected.isChannel ? "campaign" : "groups"; size: 24; color: AppTheme.colors.primary }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "communitySelectedName"
                        Layout.fillWidth: true
                        text: list.hasSelection ? list.selected.name : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: AppTheme.text.titleSmall.fontWith(0, 700)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        text: list.hasSelection ? AppMessages.t("community_members_line", {
                            count: String(list.selected.memberCount),
                            privacy: AppMessages.t(list.selected.isPrivate ? "community_private_label" : "community_public")
                        }) : ""
                        elide: Text.ElideRight
                        font: AppTheme.text.bodySmall.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
                AppIconButton {
                    objectName: "communitySettingsButton"
                    visible: list.hasSelection && (list.selected.isOwner || CommunityProvider.feed.myRole === "admin")
                    iconName: "settings"
                    tip: AppMessages.t("community_settings_tip")
                    onClicked: list.page.showSettingsDialog()
                }
                // While the button is off (another action under way) a press on it stays here: it would
                // otherwise fall through to the tile and open the community's timeline.
                Item {
                    visible: list.hasSelection && !(list.selected.isOwner || CommunityProvider.feed.myRole === "admin")
                             && list.selected.isMember === true
                    implicitWidth: leaveButton.implicitWidth
                    implicitHeight: leaveButton.implicitHeight
                    MouseArea { anchors.fill: parent }
                    AppButton {
                        id: leaveButton
                        objectName: "communityLeaveButton"
                        anchors.fill: parent
                        flat: true
                        enabled: !list.pageState.actionBusy
                        text: AppMessages.t("community_leave_community")
                        onClicked: list.page.confirmLeave(list.selected.id, list.selected.name)
                    }
                }
                AppIcon {
                    visible: list.hasSelection && !(list.selected.isOwner || CommunityProvider.feed.myRole === "admin")
                             && list.selected.isMember !== true
                    name: "chevron_right"
                    size: 20
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }

        Item { Layout.preferredHeight: 12 }

        CommunitySignInBanner {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: !CommunityProvider.isSignedIn
            onSignIn: list.page.promptSignIn()
        }

        // The composer launcher.
        ItemDelegate {
            id: launcher
            objectName: "communityComposerLauncher"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: CommunityProvider.feed.canSubmitPost
            onClicked: list.page.showComposer(false)
            background: Rectangle {
                radius: 18
                color: launcher.down ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow
            }
            contentItem: ColumnLayout {
                spacing: 10
                RowLayout {
                    spacing: 10
                    CommunityAvatar { size: 36; name: CommunityProvider.people.currentUserName; icon: "person" }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 40
                        radius: 20
                        color: "transparent"
                        border.width: 1
                        border.color: AppTheme.colors.outlineVariant
                        Label {
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 28
                            elide: Text.ElideRight
                            text: AppMessages.t("community_composer_hint")
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Repeater {
                        model: [
                            { icon: "image", key: "community_composer_photo" },
                            { icon: "menu_book", key: "community_composer_verse" },
                            { icon: "volunteer_activism", key: "community_composer_prayer" }
                        ]
                        RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 4
                            Item { Layout.fillWidth: true }
                            AppIcon { name: modelData.icon; size: 16; color: AppTheme.colors.primary }
                            Label { text: AppMessages.t(modelData.key); font: AppTheme.text.labelMedium.font; color: AppTheme.colors.primary }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }
        }

        // The pinned announcement.
        ItemDelegate {
            id: pinned
            objectName: "communityPinnedAnnouncement"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: list.pageState.pinnedPost.id !== undefined
            onClicked: list.page.showComments(list.pageState.pinnedPost.id, list.pageState.pinnedPost.communityId)
            background: Rectangle {
                radius: 16
                color: BibleGlass.withOpacity(AppTheme.colors.primaryContainer, 0.35)
            }
            contentItem: RowLayout {
                spacing: 10
                AppIcon { name: "push_pin"; size: 20; color: AppTheme.colors.primary }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: AppMessages.t("community_pinned_label", {
                            name: list.pageState.pinnedPost.communityName ? list.pageState.pinnedPost.communityName
                                                                          : AppMessages.t("community_default_community")
                        })
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: AppTheme.text.labelMedium.fontWith(0, 700)
                        color: AppTheme.colors.primary
                    }
                    Label {
                        objectName: "communityPinnedContent"
                        Layout.fillWidth: true
                        text: list.pageState.pinnedPost.content !== undefined ? list.pageState.pinnedPost.content : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurface
                    }
                }
                AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            }
        }

        // For You, Latest, search.
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: [ { mode: "suggested", key: "community_for_you" }, { mode: "latest", key: "community_latest" } ]
                AppButton {
                    id: modeButton
                    required property var modelData
                    readonly property bool active: list.pageState.feedMode === modelData.mode
                    objectName: "feedMode_" + modelData.mode
                    Layout.fillWidth: true
                    implicitHeight: 42
                    text: AppMessages.t(modelData.key)
                    onClicked: list.pageState.feedMode = modelData.mode
                    background: Rectangle {
                        radius: 21
                        color: modeButton.active ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerLow
                    }
                    contentItem: Label {
                        text: modeButton.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: AppTheme.text.labelLarge.fontWith(0, 700)
                        color: modeButton.active ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                    }
                }
            }
            AppIconButton {
                objectName: "postSearchToggle"
                Layout.leftMargin: 2
                iconName: list.pageState.postSearchOpen ? "close" : "search"
                tip: AppMessages.t("community_search_posts")
                onClicked: list.pageState.postSearchOpen = !list.pageState.postSearchOpen
            }
        }

        OutlinedTextField {
            id: postSearch
            objectName: "postSearchField"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: list.pageState.postSearchOpen
            placeholderText: AppMessages.t("community_search_posts_hint")
            leftPadding: 38
            rightPadding: 40
            onVisibleChanged: if (visible) forceActiveFocus()
            onTextChanged: list.pageState.postQuery = text
            Connections {
                target: list.pageState
                // "Reset filters" empties the field too.
                function onViewChanged() { if (list.pageState.postQuery.length === 0 && postSearch.text.trim().length > 0) postSearch.text = "" }
            }
            AppIcon { x: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            AppIconButton {
                objectName: "postSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: list.pageState.postQuery.length > 0
                iconName: "close"
                tip: AppMessages.t("community_clear_post_search")
                onClicked: postSearch.text = ""
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: chips.implicitHeight
            contentWidth: chips.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chips
                spacing: 8
                Repeater {
                    model: [
                        { category: "all", key: "community_chip_all" },
                        { category: "general", key: "community_chip_messages" },
                        { category: "prayer", key: "community_chip_prayer" }
                    ]
                    AppFilterChip {
                        required property var modelData
                        objectName: "categoryChip_" + modelData.category
                        text: AppMessages.t(modelData.key)
                        selected: list.pageState.category === modelData.category
                        onClicked: list.pageState.category = modelData.category
                    }
                }
            }
        }

        Label {
            objectName: "postsFoundLine"
            Layout.topMargin: 8
            visible: list.pageState.filtered
            text: AppMessages.t(list.pageState.visiblePosts.count === 1 ? "community_posts_found_one" : "community_posts_found_other",
                              { count: list.pageState.visiblePosts.count })
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }

        Item { Layout.preferredHeight: 16 }
        ProgressBar {
            Layout.fillWidth: true
            visible: CommunityProvider.feed.isSyncing
            indeterminate: true
        }

        CommunityEmptyState {
            objectName: "communityFeedEmpty"
            Layout.fillWidth: true
            visible: !CommunityProvider.feed.isSyncing && list.pageState.visiblePosts.count === 0
            icon: list.pageState.filtered ? "search_off" : "forum"
            title: AppMessages.t(list.pageState.filtered ? "community_no_matching" : "community_grow_title")
            message: AppMessages.t(list.pageState.filtered ? "community_no_matching_message"
                                   : CommunityProvider.error.length > 0 ? "community_grow_error"
                                   : CommunityProvider.feed.canCreateOfficialPost ? "community_grow_official" : "community_grow_explore")
            action: list.pageState.filtered ? resetAction : null
        }
        Component {
            id: resetAction
            AppButton {
                objectName: "communityResetFilters"
                text: AppMessages.t("community_reset_filters")
                onClicked: list.pageState.resetFilters()
            }
        }
        Item { Layout.preferredHeight: 4 }
    }

    delegate: CommunityPostDelegate {
        page: list.page
        pageState: list.pageState
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
    }

    footer: Item {
        width: list.width
        height: (spinner.visible ? 60 : 24) + list.page.footRoom
        BusyIndicator {
            id: spinner
            objectName: "communityFeedSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            width: 24
            height: 24
            visible: !list.pageState.filtered && CommunityProvider.feed.isLoadingMore
            running: visible
        }
    }
}
