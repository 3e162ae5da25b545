import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// The community page's dialogs: the management sheet of the selected community, its settings (with
// the delete confirmation), joining by invitation code, the leave confirmation, the own profile with
// its counts, and the visibility choice.
Item {
    id: dialogs

    property Item page
    property CommunityPageState pageState
    anchors.fill: parent

    readonly property var selected: pageState.selectedCircle
    readonly property bool hasSelection: selected.id !== undefined
    readonly property bool manages: hasSelection && (selected.isOwner || CommunityProvider.feed.myRole === "admin")

    Component { id: settingsDialog; CommunitySettingsDialog {} }
    Component { id: createDialog; CreateCommunityDialog {} }
    Component { id: userListSheet; CommunityUserListSheet {} }

    function showManagementSheet() { managementSheet.open() }
    function showSettingsDialog() {
        const dialog = settingsDialog.createObject(dialogs.page)
        dialog.closed.connect(dialog.destroy)
        dialog.open()
    }
    function showCreateCommunity() {
        const dialog = createDialog.createObject(dialogs.page)
        dialog.closed.connect(dialog.destroy)
        dialog.open()
    }
    function showJoinByCode() {
        codeField.text = ""
        joinDialog.open()
    }
    function confirmLeave(id, name) {
        if (!id)
            return
        leaveDialog.circleId = id
        leaveDialog.circleName = name
        leaveDialog.open()
    }
    function showProfileDialog() {
        profileDialog.followers = CommunityProvider.people.followersCount
        profileDialog.following = CommunityProvider.people.followingCount
        profileDialog.posts = pageState.myPostCount
        profileDialog.open()
    }
    function showVisibilityDialog() { visibilityDialog.open() }
    // The followers or following sheet of the signed-in user.
    function showUserList(source) {
        const sheet = userListSheet.createObject(dialogs.page, {
            title: source === "following" ? AppMessages.t("community_profile_following") : AppMessages.t("community_profile_followers"),
            source: source, links: dialogs.page.links
        })
        sheet.open()
    }

    // What a button of the management sheet opens, once the sheet has slid away.
    CloseThen { id: afterManagement; sheet: managementSheet }
    Drawer {
        id: managementSheet
        objectName: "communityManagementSheet"
        edge: Qt.BottomEdge
        width: dialogs.page.width
        modal: true
        background: Rectangle { radius: 20; color: AppTheme.colors.surface }
        contentItem: ColumnLayout {
            spacing: 16
            ColumnLayout {
                Layout.margins: 16
                Layout.fillWidth: true
                spacing: 12
                CommunityIntro {
                    Layout.fillWidth: true
                    visible: !dialogs.hasSelection
                    icon: "people"
                    eyebrow: AppMessages.t("community_manage_eyebrow")
                    title: AppMessages.t("community_manage_title")
                    message: AppMessages.t("community_manage_message")
                    action: Component {
                        RowLayout {
                            AppButton {
                                objectName: "manageBrowseAll"
                                text: AppMessages.t("community_browse_all")
                                onClicked: afterManagement.run(() => dialogs.page.openDirectory())
                            }
                            AppButton {
                                objectName: "manageCreate"
                                visible: CommunityProvider.isSignedIn
                                text: AppMessages.t("community_create")
                                onClicked: afterManagement.run(() => dialogs.showCreateCommunity())
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "manageCard"
                    Layout.fillWidth: true
                    visible: dialogs.hasSelection
                    implicitHeight: manageColumn.implicitHeight + 28
                    radius: 20
                    color: AppTheme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
                    ColumnLayout {
                        id: manageColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10
                        RowLayout {
                            spacing: 10
                            CommunityAvatar {
                                size: 40
                                picture: dialogs.hasSelection ? dialogs.selected.avatarUrl : ""
                                name: dialogs.hasSelection ? dialogs.selected.name : ""
                                icon: dialogs.selected.isChannel ? "campaign" : "groups"
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: dialogs.hasSelection ? dialogs.selected.name : ""
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                                    color: AppTheme.colors.onSurface
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: dialogs.hasSelection ? AppMessages.t("community_kind_line", {
                                        count: String(dialogs.selected.memberCount),
                                        privacy: AppMessages.t(dialogs.selected.isPrivate ? "community_private_label" : "community_public"),
                                        kind: AppMessages.t(dialogs.selected.isChannel ? "community_channel" : "community_group")
                                    }) : ""
                                    elide: Text.ElideRight
                                    font: AppTheme.text.bodySmall.font
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                            AppIconButton {
                                objectName: "manageInviteCode"
                                visible: CommunityProvider.isSignedIn
                                iconName: "key"
                                tip: AppMessages.t("community_invite_code_tip")
                                onClicked: afterManagement.run(() => dialogs.showJoinByCode())
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: dialogs.hasSelection && dialogs.selected.description.length > 0
                            objectName: "communityDescription"
                            text: dialogs.hasSelection ? dialogs.selected.description : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: AppTheme.text.bodyMedium.font
                            opacity: 0.85
                            color: AppTheme.colors.onSurface
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Label {
                                visible: dialogs.manages
                                text: AppMessages.t(dialogs.selected.isOwner ? "community_owner_chip" : "community_admin_chip")
                                font: AppTheme.text.labelMedium.fontWith(0, 700)
                                color: AppTheme.colors.primary
                                padding: 8
                            }
                            AppButton {
                                objectName: "manageSettings"
                                visible: dialogs.manages
                                text: AppMessages.t("community_settings")
                                onClicked: afterManagement.run(() => dialogs.showSettingsDialog())
                            }
                            Label {
                                visible: !dialogs.manages && dialogs.selected.isMember === true
                                text: AppMessages.t("community_joined_chip")
                                font: AppTheme.text.labelMedium.fontWith(0, 700)
                                color: AppTheme.colors.primary
                                padding: 8
                            }
                            AppButton {
                                objectName: "manageJoin"
                                visible: CommunityProvider.isSignedIn && dialogs.selected.isMember !== true
                                enabled: !dialogs.pageState.actionBusy
                                highlighted: true
                                text: AppMessages.t(dialogs.pageState.actionBusy ? "community_joining" : "community_join_community")
                                onClicked: dialogs.pageState.joinCircle(dialogs.selected.id)
                            }
                            AppButton {
                                objectName: "manageSignInToJoin"
                                visible: !CommunityProvider.isSignedIn
                                text: AppMessages.t("community_sign_in_to_join")
                                onClicked: afterManagement.run(() => dialogs.page.promptSignIn())
                            }
                            AppButton {
                                objectName: "manageLeave"
                                visible: dialogs.selected.isMember === true && dialogs.selected.isOwner !== true
                                enabled: !dialogs.pageState.actionBusy
                                text: AppMessages.t("community_leave_community")
                                onClicked: { const circle = dialogs.selected; afterManagement.run(() => dialogs.confirmLeave(circle.id, circle.name)) }
                            }
                            AppButton {
                                objectName: "manageCreateAnother"
                                visible: CommunityProvider.isSignedIn
                                text: AppMessages.t("community_create")
                                onClicked: afterManagement.run(() => dialogs.showCreateCommunity())
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {

        parent: T.Overlay.overlay
        id: joinDialog
        objectName: "joinByCodeDialog"
        anchors.centerIn: parent
        width: Math.min(dialogs.page.width - 48, 420)
        modal: true
        title: AppMessages.t("community_join_code_title")
        contentItem: ColumnLayout {
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_join_code_message")
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppTheme.colors.onSurfaceVariant
            }
            Label { text: AppMessages.t("community_join_code_label"); font: AppTheme.text.labelMedium.font; color: AppTheme.colors.onSurfaceVariant }
            OutlinedTextField {
                id: codeField
                objectName: "joinCodeField"
                Layout.fillWidth: true
                placeholderText: AppMessages.t("community_join_code_hint")
            }
        }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "joinCodeCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            AppButton {
                objectName: "joinCodeJoin"
                text: AppMessages.t("community_join_circle")
                onClicked: {
                    if (codeField.text.trim().length === 0)
                        return
                    joinDialog.close()
                    dialogs.pageState.joinByCode(codeField.text)
                }
            }
        }
    }

    Dialog {

        parent: T.Overlay.overlay
        id: leaveDialog
        objectName: "leaveDialog"
        property string circleId
        property string circleName
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        modal: true
        title: AppMessages.t("community_leave_named", { name: circleName })
        header: Label {
            text: leaveDialog.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            padding: 20
            bottomPadding: 0
            font: AppTheme.text.titleLarge.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        contentItem: Label { wrapMode: Text.Wrap; text: AppMessages.t("community_leave_message") }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "leaveCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            AppButton { objectName: "leaveConfirm"; text: AppMessages.t("community_leave"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: dialogs.pageState.leaveCircle(circleId)
    }

    Dialog {

        parent: T.Overlay.overlay
        id: profileDialog
        objectName: "profileDialog"
        property real followers: 0
        property real following: 0
        property int posts: 0
        anchors.centerIn: parent
        width: Math.min(dialogs.page.width - 48, 420)
        modal: true
        header: RowLayout {
            spacing: 10
            Item { width: 8 }
            CommunityAvatar { Layout.topMargin: 16; size: 44; name: CommunityProvider.people.currentUserName }
            Label {
                objectName: "profileDialogName"
                Layout.topMargin: 16
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: CommunityProvider.people.currentUserName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            RoleBadge { Layout.topMargin: 16; role: CommunityProvider.feed.myRole }
            Item { Layout.fillWidth: true }
        }
        contentItem: ColumnLayout {
            spacing: 12
            // Three equal columns placed by bindings: a layout filled by a repeater while the dialog
            // is closed kept every count at its left edge, one over the other.
            Item {
                id: stats
                Layout.fillWidth: true
                implicitHeight: childrenRect.height
                Repeater {
                    model: [
                        { name: "profileFollowers", value: profileDialog.followers, key: "community_profile_followers", source: "followers" },
                        { name: "profileFollowing", value: profileDialog.following, key: "community_profile_following", source: "following" },
                        { name: "profilePosts", value: profileDialog.posts, key: "community_profile_posts", source: "" }
                    ]
                    AbstractButton {
                        id: stat
                        required property var modelData
                        required property int index
                        objectName: modelData.name
                        x: index * stats.width / 3
                        width: stats.width / 3
                        height: countLabel.height + 2 + wordLabel.height + 8
                        enabled: modelData.source.length > 0
                        onClicked: { profileDialog.close(); dialogs.showUserList(modelData.source) }
                        background: null
                        contentItem: null
                        Label {
                            id: countLabel
                            y: 4
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: String(stat.modelData.value)
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            id: wordLabel
                            anchors.top: countLabel.bottom
                            anchors.topMargin: 2
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: AppMessages.t(stat.modelData.key)
                            font.pixelSize: 11
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
            RowLayout {
                Layout.fillWidth: true
                AppIcon {
                    name: CommunityProvider.people.isVisible ? "visibility" : "visibility_off"
                    size: 22
                    color: CommunityProvider.people.isVisible ? "#16A34A" : AppTheme.colors.onSurfaceVariant
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label { text: AppMessages.t(CommunityProvider.people.isVisible ? "community_status_public" : "community_status_private"); color: AppTheme.colors.onSurface }
                    Label {
                        text: AppMessages.t(CommunityProvider.people.isVisible ? "community_status_public_detail" : "community_status_private_detail")
                        font.pixelSize: 11
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
                Switch {
                    objectName: "profileVisibilitySwitch"
                    checked: CommunityProvider.people.isVisible
                    onToggled: dialogs.pageState.setVisibility(checked)
                }
            }
        }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "profileClose"; text: AppMessages.t("common_close"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
        Connections {
            target: dialogs.pageState
            function onVisibilitySaved() { profileDialog.close(); visibilityDialog.close() }
        }
    }

    Dialog {

        parent: T.Overlay.overlay
        id: visibilityDialog
        objectName: "visibilityDialog"
        anchors.centerIn: parent
        width: Math.min(dialogs.page.width - 48, 440)
        modal: true
        title: AppMessages.t("community_visibility_title")
        contentItem: ColumnLayout {
            Label { Layout.fillWidth: true; wrapMode: Text.Wrap; text: AppMessages.t("community_visibility_message"); color: AppTheme.colors.onSurfaceVariant }
            Repeater {
                model: [
                    { value: true, key: "community_visibility_public", detail: "community_visibility_public_detail", name: "visibilityPublic" },
                    { value: false, key: "community_visibility_private", detail: "community_visibility_private_detail", name: "visibilityPrivate" }
                ]
                AppRadioButton {
                    id: visibilityChoice
                    required property var modelData
                    objectName: modelData.name
                    Layout.fillWidth: true
                    text: AppMessages.t(modelData.key)
                    checked: CommunityProvider.people.isVisible === modelData.value
                    onClicked: dialogs.pageState.setVisibility(modelData.value)
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label {
                            Layout.leftMargin: visibilityChoice.indicator.width + visibilityChoice.spacing
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: visibilityChoice.text
                            font: AppTheme.text.titleSmall.font
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.leftMargin: visibilityChoice.indicator.width + visibilityChoice.spacing
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: AppMessages.t(visibilityChoice.modelData.detail)
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "visibilityDone"; text: AppMessages.t("community_done"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }
}
