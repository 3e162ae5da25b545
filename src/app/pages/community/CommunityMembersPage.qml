import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// The members of the selected community with their roles; the owner creates invitation codes and sets
// the other members' roles. A tap opens the member's page.
CommunitySubpage {
    id: page
    objectName: "communityMembersPage"

    property var links

    title: AppMessages.t("community_members_title")
    readonly property alias pageState: membersState

    CommunityMembersPageState {
        id: membersState
        community: CommunityProvider
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
        onInvitationReady: code => { invitationDialog.code = code; invitationDialog.open() }
    }
    Component.onCompleted: Qt.callLater(membersState.startLoad)

    ListView {
        id: list
        objectName: "membersList"
        anchors.fill: parent
        clip: true
        model: CommunityProvider.feed.members
        readonly property real side: CommunityFormat.sidePadding(width)
        header: ColumnLayout {
            x: list.side
            width: list.width - 2 * list.side
            spacing: 8
            ProgressBar { Layout.fillWidth: true; visible: membersState.loading; indeterminate: true }
            Label {
                objectName: "membersError"
                Layout.fillWidth: true
                visible: membersState.error.length > 0
                text: membersState.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            AppButton {
                objectName: "membersCreateInvitation"
                visible: membersState.isOwner
                flat: true
                text: AppMessages.t("community_create_invitation")
                onClicked: membersState.createInvitation()
            }
        }
        delegate: ItemDelegate {
            id: row
            required property var model
            readonly property string rowId: model.id
            required property string name
            required property string role
            required property int index
            objectName: "memberRow" + index
            x: list.side
            width: list.width - 2 * list.side
            onClicked: if (page.links) page.links.openPerson(rowId, name, "", role)
            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { Layout.fillWidth: true; text: row.name; textFormat: Text.PlainText; elide: Text.ElideRight; font: AppTheme.text.titleSmall.font; color: AppTheme.colors.onSurface }
                    Label { text: row.role; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
                }
                AppIconButton {
                    objectName: "memberRoleMenu" + row.index
                    visible: membersState.isOwner && row.rowId !== membersState.profileId
                    iconName: "more_vert"
                    tip: AppMessages.t("community_role_menu")
                    onClicked: roleMenu.popup()
                    Menu {
                        id: roleMenu
                        Repeater {
                            model: ["member", "moderator", "admin"]
                            MenuItem {
                                required property string modelData
                                objectName: "memberRole_" + modelData + row.index
                                text: modelData
                                onTriggered: membersState.assignRole(row.rowId, modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {

        parent: T.Overlay.overlay
        id: invitationDialog
        objectName: "invitationDialog"
        property string code
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        modal: true
        title: AppMessages.t("community_invitation_title")
        contentItem: TextEdit {
            objectName: "invitationCode"
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            text: invitationDialog.code
            wrapMode: TextEdit.WrapAnywhere
            color: AppTheme.colors.onSurface
        }
        footer: DialogButtonBox {
            background: null
            AppButton { objectName: "invitationDone"; text: AppMessages.t("community_done"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}
