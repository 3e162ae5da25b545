import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The question a sync asks when this device holds the data of another account: add them to the
// signed-in account, or keep them apart (saved to a backup file, then removed from this device). Shown
// over everything while SyncService asks it.
Dialog {
    id: question
    objectName: "syncAccountQuestion"

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: SyncService.accountQuestion
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    padding: 24
    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surface
    }

    contentItem: Column {
        spacing: 16
        AppIcon {
            name: "sync"
            size: 32
            color: AppTheme.colors.primary
        }
        Label {
            objectName: "syncAccountQuestionText"
            width: question.availableWidth
            text: AppMessages.t("sync_account_question")
            wrapMode: Text.Wrap
            font: AppTheme.text.titleMedium.font
            color: AppTheme.colors.onSurface
        }
    }

    footer: Flow {
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        AppDialogButton {
            objectName: "addToAccountButton"
            filled: true
            text: AppMessages.t("sync_account_add")
            onClicked: SyncService.answerAccountQuestion(true)
        }
        AppDialogButton {
            objectName: "keepApartButton"
            text: AppMessages.t("sync_account_keep_apart")
            onClicked: SyncService.answerAccountQuestion(false)
        }
    }
}
