import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The comments of one post, 60 % of the window high: the list, and where the user may comment the
// editor (a new comment, or the one being edited); edit and delete through each comment's menu.
Drawer {
    id: sheet
    objectName: "commentsModal"

    property alias postId: comments.postId
    property alias communityId: comments.communityId
    readonly property alias commentsState: comments

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.6 : 400
    modal: true
    background: Rectangle {
        radius: 20
        color: ColorProvider.glassUiEnabled ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.92) : AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }
    onOpened: comments.startReload()
    onClosed: destroy()

    CommunityCommentsState {
        id: comments
        community: CommunityProvider
        onClearEditor: editor.text = ""
    }

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            Layout.leftMargin: 20
            Layout.topMargin: 16
            text: AppMessages.t("community_comments_title")
            font: AppTheme.text.titleLarge.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        Label {
            objectName: "commentsError"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: comments.error.length > 0
            text: comments.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.error
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                visible: comments.loading && list.count === 0
                running: visible
            }
            AppButton {
                objectName: "commentsRetry"
                z: 1 // over the (empty) list, which would take its click
                anchors.centerIn: parent
                visible: comments.loadFailed && !comments.loading
                flat: true
                enabled: !comments.busy
                text: AppMessages.t("community_comments_load_failed")
                onClicked: comments.startReload()
            }
            Label {
                objectName: "commentsEmpty"
                anchors.centerIn: parent
                visible: !comments.loading && !comments.loadFailed && list.count === 0
                text: AppMessages.t("community_comments_empty")
                color: AppTheme.colors.onSurfaceVariant
            }
            ListView {
                id: list
                objectName: "commentsList"
                anchors.fill: parent
                clip: true
                model: comments.comments
                delegate: ItemDelegate {
                    id: row
                    required property string commentId
                    required property string authorName
                    required property string body
                    required property bool canEdit
                    required property bool canDelete
                    required property int index
                    readonly property bool mayEdit: canEdit && comments.canComment
                    objectName: "commentRow" + index
                    width: list.width
                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: row.authorName
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: AppTheme.text.titleSmall.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                objectName: "commentText" + row.index
                                Layout.fillWidth: true
                                text: row.body
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: AppTheme.colors.onSurface
                            }
                        }
                        AppIconButton {
                            objectName: "commentMenu" + row.index
                            visible: row.canDelete || row.mayEdit
                            enabled: !comments.busy
                            iconName: "more_vert"
                            tip: AppMessages.t("community_comment_options")
                            onClicked: commentMenu.popup()
                            Menu {
                                id: commentMenu
                                MenuItem {
                                    objectName: "commentEdit" + row.index
                                    visible: row.mayEdit
                                    height: visible ? implicitHeight : 0
                                    text: AppMessages.t("community_comment_edit")
                                    onTriggered: {
                                        editor.text = comments.startEditing(row.commentId)
                                        editor.cursorPosition = editor.text.length
                                        editor.forceActiveFocus()
                                    }
                                }
                                MenuItem {
                                    objectName: "commentDelete" + row.index
                                    visible: row.canDelete
                                    height: visible ? implicitHeight : 0
                                    text: AppMessages.t("community_comment_delete")
                                    onTriggered: comments.startRemove(row.commentId)
                                }
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: comments.canComment && comments.editingId.length > 0
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_comment_editing")
                color: AppTheme.colors.primary
            }
            AppButton {
                objectName: "commentCancelEdit"
                flat: true
                enabled: !comments.busy
                text: AppMessages.t("common_cancel")
                onClicked: comments.cancelEditing()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            Layout.bottomMargin: 16
            visible: comments.canComment
            spacing: 8
            OutlinedTextField {
                id: editor
                objectName: "commentEditor"
                Layout.fillWidth: true
                enabled: !comments.busy
                placeholderText: AppMessages.t("community_comment_hint")
                onTextChanged: {
                    const limited = CommunityFormat.limitText(text, 1500)
                    if (limited !== text)
                        text = limited
                }
                onAccepted: comments.startSend(text)
            }
            AppIconButton {
                objectName: "commentSend"
                enabled: !comments.busy
                iconName: comments.editingId.length > 0 ? "check" : "send"
                tint: AppTheme.colors.primary
                tip: AppMessages.t(comments.editingId.length > 0 ? "community_comment_save" : "community_comment_send")
                onClicked: comments.startSend(editor.text)
            }
        }
        Label {
            objectName: "commentsAdminsOnly"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            visible: !comments.canComment
            text: AppMessages.t("community_comments_admins_only")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
