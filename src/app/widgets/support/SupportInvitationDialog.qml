import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Enjoying Veltrane?": "Support the app" answers yes, "Not now" or a tap outside no. "Don't show me
// again" is stored at every change.
Dialog {
    id: dialog
    objectName: "supportInvitationDialog"

    property ReaderPrompts prompts
    property bool answeredSupport: false

    signal answered(bool support)

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    modal: true
    padding: 20
    focus: true // Escape closes it, not what lies under it
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        answeredSupport = false
        dontShow.checked = false
    }
    onClosed: answered(answeredSupport)
    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }

    header: ColumnLayout {
        spacing: 8
        AppIcon { Layout.topMargin: 20; Layout.alignment: Qt.AlignHCenter; name: "favorite"; size: 32; color: "#EF4444" }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: AppMessages.t("support_invite_title")
            font: AppTheme.text.titleLarge.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: AppMessages.t("support_invite_text")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
        }
        AppCheckBox {
            id: dontShow
            objectName: "supportInvitationDontShow"
            Layout.alignment: Qt.AlignHCenter
            text: AppMessages.t("support_invite_dont_show")
            onToggled: if (dialog.prompts) dialog.prompts.setInvitationDisabled(checked)
        }
    }

    footer: Flow {
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        AppDialogButton {
            objectName: "supportInvitationSupportButton"
            filled: true
            text: AppMessages.t("support_invite_support")
            onClicked: {
                dialog.answeredSupport = true
                dialog.close()
            }
        }
        AppDialogButton {
            objectName: "supportInvitationNotNowButton"
            text: AppMessages.t("rating_not_now")
            onClicked: dialog.close()
        }
    }
}
