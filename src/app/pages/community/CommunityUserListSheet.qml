import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The followers or following of the signed-in user or of a person: 75 % of the window high, a local
// search over name and handle, a follow button per account, and a tap through to the person's page.
Drawer {
    id: sheet
    objectName: "userListSheet"

    property string title
    // "followers", "following", "userFollowers" or "userFollowing".
    property alias source: listState.source
    property alias userId: listState.userId
    // Where a tap on an account leads (CommunityPageLinks); none: the rows are not tappable.
    property var links: null
    readonly property alias listState: listState

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.75 : 500
    modal: true
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }
    onOpened: listState.startLoad()
    onClosed: destroy()

    CommunityUserListState {
        id: listState
        community: CommunityProvider
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
    }

    contentItem: ColumnLayout {
        spacing: 8
        Rectangle { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 10; width: 36; height: 4; radius: 2; color: AppTheme.colors.outlineVariant }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "userListTitle"
                    Layout.fillWidth: true
                    text: sheet.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "userListCount"
                    visible: listState.loaded
                    text: AppMessages.t(listState.total === 1 ? "community_sheet_count_one" : "community_sheet_count_other", { count: listState.total })
                    font: AppTheme.text.bodySmall.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            AppIconButton {
                objectName: "userListClose"
                iconName: "close"
                tip: AppMessages.t("community_sheet_close")
                onClicked: sheet.close()
            }
        }
        OutlinedTextField {
            id: search
            objectName: "userListSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            leftPadding: 38
            rightPadding: 40
            placeholderText: AppMessages.t("community_sheet_search")
            onTextChanged: listState.query = text
            AppIcon { x: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            AppIconButton {
                objectName: "userListSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: listState.query.length > 0
                iconName: "close"
                tip: AppMessages.t("community_sheet_close")
                onClicked: search.text = ""
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; visible: listState.loading; running: visible }
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 40
                visible: !listState.loading && listState.error.length > 0
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 32; color: AppTheme.colors.error }
                Label {
                    objectName: "userListError"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: listState.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.error
                }
                AppButton {
                    objectName: "userListRetry"
                    Layout.alignment: Qt.AlignHCenter
                    text: AppMessages.t("community_sheet_retry")
                    onClicked: listState.startLoad()
                }
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: !listState.loading && listState.error.length === 0 && listState.total === 0
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "people"; size: 56; color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4) }
                Label { objectName: "userListEmpty"; text: AppMessages.t("community_sheet_empty"); color: AppTheme.colors.onSurfaceVariant }
            }
            Label {
                objectName: "userListNoMatch"
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                visible: !listState.loading && listState.error.length === 0 && listState.total > 0 && users.count === 0
                text: AppMessages.t("community_sheet_no_match", { query: listState.query })
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
            }
            ListView {
                id: users
                objectName: "userList"
                anchors.fill: parent
                anchors.margins: 12
                visible: !listState.loading && listState.error.length === 0
                clip: true
                spacing: 6
                model: listState.users
                delegate: ItemDelegate {
                    id: row
                    required property var model
                    readonly property string rowId: model.id
                    required property string name
                    required property string handle
                    required property string avatarUrl
                    required property real followersCount
                    required property int index
                    readonly property bool mine: rowId === listState.profileId
                    readonly property var look: CommunityFormat.followButtonOf(listState.followingIds.indexOf(rowId) >= 0, listState.followerIds.indexOf(rowId) >= 0, true)
                    objectName: "userRow" + index
                    width: users.width
                    onClicked: {
                        sheet.close()
                        if (sheet.links)
                            sheet.links.openPerson(rowId, name, avatarUrl, "member")
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        CommunityAvatar { size: 44; picture: row.avatarUrl; name: row.name }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Label { Layout.fillWidth: true; text: row.name; textFormat: Text.PlainText; elide: Text.ElideRight; font: AppTheme.text.titleSmall.fontWith(0, 700); color: AppTheme.colors.onSurface }
                            Label { Layout.fillWidth: true; visible: row.handle.length > 0; text: row.handle; textFormat: Text.PlainText; elide: Text.ElideRight; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
                            Label {
                                text: AppMessages.t("community_sheet_followers", { count: CommunityFormat.formatCount(row.followersCount) })
                                font: AppTheme.text.labelMedium.font
                                color: AppTheme.colors.primary
                            }
                        }
                        AppButton {
                            objectName: "userRowFollow" + row.index
                            visible: !row.mine
                            enabled: listState.pendingIds.indexOf(row.rowId) < 0
                            text: row.look.label
                            highlighted: row.look.filled
                            onClicked: listState.startToggleFollow(row.rowId)
                        }
                    }
                }
            }
        }
    }
}
