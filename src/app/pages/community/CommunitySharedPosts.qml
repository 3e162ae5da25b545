import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The post cards of the person and community-feed pages: their actions run without the sign-in gate,
// a failure shows as a message; delete asks first; comments open in the comments sheet.
QtObject {
    id: shared

    property Item host
    property var pageState

    property Component commentsSheet: Component { CommunityCommentsModal {} }
    property Component deleteDialog: Component {
        Dialog {
            id: deletePrompt
            parent: T.Overlay.overlay
            property string postId
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 400)
            modal: true
            title: AppMessages.t("community_delete_post_short")
            contentItem: Label { wrapMode: Text.Wrap; text: AppMessages.t("community_delete_post_short_message") }
            footer: DialogButtonBox {
            background: null
                AppButton { objectName: "sharedDeleteCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
                AppButton { objectName: "sharedDeleteConfirm"; text: AppMessages.t("common_delete"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
            }
            onAccepted: shared.pageState.deletePost(postId)
            onClosed: destroy()
        }
    }

    function showComments(postId, communityId) {
        const sheet = commentsSheet.createObject(host, { postId: postId, communityId: communityId })
        sheet.open()
    }
    function confirmDelete(postId) {
        deleteDialog.createObject(host, { postId: postId }).open()
    }
}
