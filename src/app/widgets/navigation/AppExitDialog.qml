import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The question AppExitScope asks on a back action at the first route: close the application, or stay.
Dialog {
    id: exitDialog
    objectName: "exitDialog"

    // The scope that asks: its language and whether its page is still shown.
    property Item scope: null

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 48 : 360, 360)
    title: exitDialog.localized("exit_app_title")
    property bool answer: false
    // In the scope's language.
    function localized(key) {
        return scope ? scope.localized(key) : ""
    }
    onAboutToShow: answer = false
    onClosed: {
        if (scope)
            scope.dialogShowing = false
        if (answer && scope && scope.visible)
            Qt.quit()
    }

    Label {
        width: exitDialog.availableWidth
        wrapMode: Text.Wrap
        text: exitDialog.localized("exit_app_message")
        color: AppTheme.colors.onSurfaceVariant
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "exitStayButton"
            text: exitDialog.localized("exit_app_stay")
            flat: true
            onClicked: { exitDialog.answer = false; exitDialog.close() }
        }
        AppButton {
            objectName: "exitConfirmButton"
            text: exitDialog.localized("exit_app_confirm")
            highlighted: true
            onClicked: { exitDialog.answer = true; exitDialog.close() }
        }
    }
}
