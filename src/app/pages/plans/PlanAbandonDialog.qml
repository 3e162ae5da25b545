import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// "Abandon plan?": "Abandon" (in red) starts abandoning the plan without waiting; "Cancel", Escape
// or a tap outside leave it active.
Dialog {
    id: dialog
    objectName: "planAbandonDialog"

    property string planId
    property string planTitle

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    focus: true
    background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
    header: Label {
        topPadding: 20
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 8
        text: AppMessages.t("plan_abandon_title")
        font: AppTheme.text.titleLarge.font
        color: AppTheme.colors.onSurface
    }
    Label {
        objectName: "planAbandonMessage"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: AppMessages.t("plan_abandon_message", { title: dialog.planTitle })
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }
    footer: DialogButtonBox {
        background: Item {}
        AppDialogButton {
            objectName: "planAbandonCancel"
            text: AppMessages.t("plan_cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        AppDialogButton {
            id: confirm
            objectName: "planAbandonConfirm"
            text: AppMessages.t("plan_abandon")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            contentItem: Label {
                text: confirm.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: AppTheme.colors.error
            }
        }
    }
    // Escape closes it, whatever held the keys before.
    onOpened: forceActiveFocus()

    onAccepted: ReadingPlanProvider.startAbandonPlan(planId)
}
