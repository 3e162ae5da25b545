import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// Destination 3: the user's community life in four tabs, "Community" (the feed), "People", "Reading
// Plans" and "Prayer Wall", over the community state. The page keeps only view state (CommunityPageState);
// every load and write is the community state's. Opened from the reader or Today with a passage, it
// offers the composer with that passage once (to owners and admins of the selected community).
AppExitScope {
    id: page
    objectName: "communityPage"

    property int initialTab: 0
    // {book, chapter, verse, version, reference, text} from the reader, {reference, text} from Today.
    property var initialPassage: null

    readonly property alias pageState: communityState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar
    readonly property bool signedIn: CommunityProvider.isSignedIn
    readonly property real sidePadding: CommunityFormat.sidePadding(width)
    readonly property real footRoom: frame.extendBody && frame.barShown ? 160 : 96
    isAmharic: ColorProvider.appLanguage === "am"

    CommunityPageState {
        id: communityState
        objectName: "communityPageState"
        community: CommunityProvider
        initialPassage: page.initialPassage ? page.initialPassage : ({})
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
        onSignInRequested: signInNotice.show()
        onOnboardingRequested: page.showOnboarding()
        onDraftRequested: page.showComposer(true)
    }
    Component.onCompleted: {
        communityState.currentTab = page.initialTab
        // After the first frame.
        Qt.callLater(communityState.startFirstVisitCheck)
    }

    Component { id: directoryPage; CommunityDirectoryPage {} }

    // The settings hub, where the user signs in.
    function openSignIn() {
        if (page.navigator && page.navigator.pages)
            page.navigator.pushPage(page.navigator.pages.routePage(4), {})
    }
    function openDirectory() {
        if (page.navigator)
            page.navigator.pushPage(directoryPage, {})
    }
    Component { id: composerSheet; CreatePostModal {} }
    Component { id: onboardingSheet; OnboardingModal {} }
    Component { id: commentsSheet; CommunityCommentsModal {} }

    function openSheet(component, properties) {
        // Each sheet goes when it closes (its own onClosed), also when the page goes while it is open.
        const sheet = component.createObject(page, properties)
        sheet.open()
        return sheet
    }
    // The composer, with the page's passage when asked; nothing when the user may not post.
    function showComposer(withPassage) {
        if (!CommunityProvider.feed.canSubmitPost)
            return
        openSheet(composerSheet, {
            pageState: communityState,
            navigator: page.navigator,
            initialCategory: communityState.currentTab === 3 ? "prayer" : "general",
            passage: withPassage && page.initialPassage ? page.initialPassage : null,
            canPin: CommunityProvider.feed.canCreateOfficialPost
        })
    }
    function showOnboarding() {
        const sheet = openSheet(onboardingSheet, { pageState: communityState })
        sheet.saved.connect(communityState.onboardingDone)
    }
    function showComments(postId, communityId) {
        openSheet(commentsSheet, { postId: postId, communityId: communityId })
    }
    function confirmDelete(postId) {
        deleteDialog.postId = postId
        deleteDialog.open()
    }
    // The community name a post's card shows.
    function communityNameOf(post) {
        if (post.communityName && post.communityName.length > 0)
            return post.communityName
        if (post.communityId && post.communityId.length > 0) {
            const name = CommunityProvider.feed.circleName(post.communityId)
            if (name.length > 0)
                return name
        }
        if (CommunityProvider.feed.selectedCircleName.length > 0)
            return CommunityProvider.feed.selectedCircleName
        return AppMessages.t("community_default_community")
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            communityState.refresh()
            event.accepted = true
        }
    }

    BibleGlassBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: page.glass
    }

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        selectedIndex: 3
        navigator: page.navigator
        backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
        extendBody: page.glass || page.floating
        appBar: ToolBar {
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 8
                spacing: 6
                Label {
                    objectName: "communityTitle"
                    Layout.maximumWidth: implicitWidth
                    Layout.fillWidth: true
                    text: AppMessages.t("nav_community")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
                RoleBadge {
                    objectName: "communityMyRole"
                    visible: communityState.selectedCircle.isMember === true
                    role: CommunityProvider.feed.myRole
                }
                Item { Layout.fillWidth: true }
                AppIconButton {
                    objectName: "communityRefreshButton"
                    iconName: "refresh"
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("community_refresh")
                    enabled: !communityState.refreshing
                    onClicked: communityState.refresh()
                }
                AppIconButton {
                    objectName: "communityVisibilityButton"
                    visible: page.signedIn
                    iconName: CommunityProvider.people.isVisible ? "visibility" : "visibility_off"
                    tint: CommunityProvider.people.isVisible ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    tip: AppMessages.t(CommunityProvider.people.isVisible ? "community_profile_public_tip" : "community_profile_private_tip")
                    onClicked: page.showVisibilityDialog()
                }
                AppIconButton {
                    objectName: "communityMembersButton"
                    iconName: "manage_accounts"
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("community_members_and_roles")
                    enabled: communityState.selectedCircle.isMember === true
                    opacity: enabled ? 1 : 0.4
                    onClicked: page.openMembers()
                }
                AppIconButton {
                    objectName: "communityProfileButton"
                    visible: page.signedIn
                    iconName: "account_circle"
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("community_my_profile")
                    onClicked: page.showProfileDialog()
                }
            }
        }
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: 3
            floating: page.floating
            blurSource: backdrop
            navigator: page.navigator
            route: page.route
            insideDestinationPage: true
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            TabBar {
                id: tabs
                objectName: "communityTabs"
                Layout.fillWidth: true
                currentIndex: communityState.currentTab
                onCurrentIndexChanged: communityState.currentTab = currentIndex
                background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
                Repeater {
                    model: [
                        { key: "community_tab_feed", icon: "dynamic_feed" },
                        { key: "community_tab_people", icon: "people" },
                        { key: "community_tab_plans", icon: "menu_book" },
                        { key: "community_tab_prayer", icon: "volunteer_activism" }
                    ]
                    TabButton {
                        id: tabButton
                        required property var modelData
                        required property int index
                        objectName: "communityTab" + index
                        width: implicitWidth
                        text: AppMessages.t(modelData.key)
                        background: Rectangle {
                            color: "transparent"
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 3
                                visible: tabs.currentIndex === tabButton.index
                                color: AppTheme.colors.primary
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            AppIcon {
                                name: tabButton.modelData.icon
                                size: 18
                                color: tabs.currentIndex === tabButton.index ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            }
                            Label {
                                text: tabButton.text
                                font: AppTheme.text.labelLarge.fontWith(0, 700)
                                color: tabs.currentIndex === tabButton.index ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            }
                            Rectangle {
                                objectName: "communityRequestBadge"
                                visible: tabButton.index === 1 && communityState.pendingRequestCount > 0
                                implicitWidth: Math.max(18, badgeText.implicitWidth + 8)
                                implicitHeight: 18
                                radius: 9
                                color: AppTheme.colors.error
                                Label {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: String(communityState.pendingRequestCount)
                                    font.pixelSize: 11
                                    color: "white"
                                }
                            }
                        }
                    }
                }
            }

            // The failed load, with "Retry".
            Rectangle {
                objectName: "communityErrorBanner"
                Layout.fillWidth: true
                visible: CommunityProvider.error.length > 0
                implicitHeight: bannerRow.implicitHeight + 20
                color: AppTheme.colors.errorContainer
                RowLayout {
                    id: bannerRow
                    x: 16
                    y: 10
                    width: parent.width - 32
                    spacing: 10
                    AppIcon { name: "cloud_off"; size: 20; color: AppTheme.colors.error }
                    Label {
                        objectName: "communityErrorText"
                        Layout.fillWidth: true
                        text: AppMessages.t("community_refresh_failed")
                        wrapMode: Text.Wrap
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onErrorContainer
                    }
                    AppButton {
                        objectName: "communityRetry"
                        text: AppMessages.t("common_retry")
                        enabled: !CommunityProvider.feed.isSyncing
                        onClicked: communityState.retry()
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: communityState.currentTab

                CommunityFeedTab {
                    page: page
                    pageState: communityState
                }
                Loader {
                    active: communityState.currentTab === 1 || item !== null
                    sourceComponent: page.signedIn ? peopleTab : signInList
                }
                Loader {
                    active: communityState.currentTab === 2 || item !== null
                    sourceComponent: page.signedIn ? plansTab : signInList
                }
                Loader {
                    active: communityState.currentTab === 3 || item !== null
                    sourceComponent: prayerTab
                }
            }
        }
    }

    Component {
        id: signInList
        Flickable {
            objectName: "communitySignInList"
            contentHeight: signInColumn.implicitHeight + 32
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            ColumnLayout {
                id: signInColumn
                x: page.sidePadding
                y: 16
                width: parent.width - 2 * page.sidePadding
                CommunitySignInBanner { Layout.fillWidth: true; onSignIn: signInPrompt.open() }
            }
        }
    }
    // The loaded tabs' own "page" would shadow the page's id.
    readonly property Item tabsPage: page
    Component { id: peopleTab; CommunityPeopleTab { page: tabsPage; pageState: communityState } }
    Component { id: plansTab; CommunityPlansTab { page: tabsPage; pageState: communityState } }
    Component { id: prayerTab; CommunityPrayerTab { page: tabsPage; pageState: communityState } }

    function promptSignIn() { signInPrompt.open() }

    CommunityPageLinks { id: pageLinks; navigator: page.navigator }
    readonly property alias links: pageLinks
    function openMembers() { pageLinks.openMembers() }
    function openTimeline(id, name) { pageLinks.openTimeline(id, name) }
    function openPerson(id, name, avatar, role) { pageLinks.openPerson(id, name, avatar, role) }
    function openGroupPlan(id, title) { pageLinks.openGroupPlan(id, title) }

    function showVisibilityDialog() { dialogs.showVisibilityDialog() }
    function showProfileDialog() { dialogs.showProfileDialog() }
    function showManagementSheet() { dialogs.showManagementSheet() }
    function showSettingsDialog() { dialogs.showSettingsDialog() }
    function confirmLeave(id, name) { dialogs.confirmLeave(id, name) }

    CommunityDialogs {
        id: dialogs
        page: page
        pageState: communityState
    }

    // The floating button: the composer, on the feed and the prayer wall.
    AppButton {
        id: fab
        objectName: "communityFab"
        visible: CommunityProvider.feed.canSubmitPost && (communityState.currentTab === 0 || communityState.currentTab === 3)
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (frame.barShown ? Destinations.bottomExtent(Destinations.textScale, page.floating, 0) : 0) + 20
        text: AppMessages.t(CommunityProvider.feed.canCreateOfficialPost ? "community_publish_post" : "community_submit_post")
        onClicked: page.showComposer(false)
        background: Rectangle {
            implicitHeight: 52
            radius: 16
            color: fab.down ? Qt.darker(AppTheme.colors.primaryContainer, 1.1) : AppTheme.colors.primaryContainer
        }
        contentItem: RowLayout {
            spacing: 8
            AppIcon {
                name: CommunityProvider.feed.canCreateOfficialPost ? "campaign" : "post_add"
                size: 20
                color: AppTheme.colors.onPrimaryContainer
            }
            Label {
                text: fab.text
                font: AppTheme.text.labelLarge.fontWith(0, 700)
                color: AppTheme.colors.onPrimaryContainer
            }
        }
    }

    // "Sign in to join and participate…" with "Sign In", for 5 s.
    Rectangle {
        id: signInNotice
        objectName: "communitySignInNotice"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: fab.anchors.bottomMargin
        width: Math.min(parent.width - 32, 560)
        implicitHeight: noticeRow.implicitHeight + 16
        radius: 12
        color: "#323232"
        function show() {
            MessageHost.hideCurrent()
            visible = true
            noticeTimer.restart()
        }
        Timer { id: noticeTimer; interval: 5000; onTriggered: signInNotice.visible = false }
        RowLayout {
            id: noticeRow
            x: 16
            y: 8
            width: parent.width - 24
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_sign_in_to_participate")
                wrapMode: Text.Wrap
                color: "white"
            }
            AppButton {
                objectName: "communitySignInNoticeAction"
                text: AppMessages.t("community_sign_in_action")
                onClicked: {
                    signInNotice.visible = false
                    page.openSignIn()
                }
            }
            AppIconButton {
                objectName: "communitySignInNoticeClose"
                iconName: "close"
                tint: "white"
                tip: AppMessages.t("common_close")
                onClicked: signInNotice.visible = false
            }
        }
    }

    Dialog {

        parent: T.Overlay.overlay
        id: signInPrompt
        objectName: "communitySignInPrompt"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        modal: true
        title: AppMessages.t("community_sign_in_required")
        // In a layout, which reads the wrapped message's height when it lays out: the dialog's height,
        // read from the label itself, would make the label lay out again while it is being read.
        contentItem: ColumnLayout {
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_sign_in_required_message")
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            background: null
            AppButton {
                objectName: "communitySignInLater"
                text: AppMessages.t("community_later")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            AppButton {
                objectName: "communitySignInGo"
                text: AppMessages.t("community_go_to_account")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: page.openSignIn()
    }

    Dialog {

        parent: T.Overlay.overlay
        id: deleteDialog
        objectName: "communityDeleteDialog"
        property string postId
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        modal: true
        title: AppMessages.t("community_delete_post_title")
        // In a layout, which reads the wrapped message's height when it lays out: the dialog's height,
        // read from the label itself, would make the label lay out again while it is being read.
        contentItem: ColumnLayout {
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_delete_post_message")
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            background: null
            AppButton {
                objectName: "communityDeleteCancel"
                text: AppMessages.t("common_cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            AppButton {
                objectName: "communityDeleteConfirm"
                text: AppMessages.t("common_delete")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: communityState.deletePost(postId)
    }
}
