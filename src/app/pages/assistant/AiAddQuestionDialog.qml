import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Add your question": a question to keep for later. Add (or Enter) closes with the trimmed text when
// it is not blank; Cancel closes with nothing. Texts follow the chat's response language.
Dialog {
    id: dialog
    objectName: "aiAddQuestionDialog"

    property AiChatPageState pageState

    signal questionAdded(string text)

    function t(key) { return pageState && pageState.responseLanguage.length > 0 ? pageState.text(key) : "" }
    function openDialog() {
        field.text = ""
        open()
    }
    function add() {
        const text = field.text.trim()
        if (text.length === 0)
            return
        close()
        questionAdded(text)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    modal: true
    padding: 20
    onOpened: field.forceActiveFocus()
    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
    header: RowLayout {
        spacing: 10
        AppIcon { Layout.leftMargin: 20; Layout.topMargin: 20; name: "add_comment"; size: 22; color: AppTheme.colors.primary }
        Label {
            Layout.topMargin: 20
            Layout.fillWidth: true
            text: dialog.t("ai_add_question_title")
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
    }
    contentItem: ColumnLayout {
        spacing: 4
        ScrollView {
            Layout.fillWidth: true
            // Two to five lines.
            Layout.preferredHeight: Math.max(2, Math.min(5, field.lineCount)) * 22 + field.topPadding + field.bottomPadding
            TextArea {
                id: field
                objectName: "aiAddQuestionField"
                placeholderText: dialog.t("ai_add_question_hint")
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: 15
                color: AppTheme.colors.onSurface
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                background: Rectangle { radius: 10; color: AppTheme.colors.surfaceContainerHighest }
                onTextChanged: if (length > 1200) remove(1200, length)
                Keys.onReturnPressed: dialog.add()
                Keys.onEnterPressed: dialog.add()
            }
        }
        Label {
            Layout.alignment: Qt.AlignRight
            text: field.length + "/1200"
            font.pixelSize: 11
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppDialogButton {
            objectName: "aiAddQuestionCancel"
            Layout.bottomMargin: 16
            text: dialog.t("ai_add_question_cancel")
            onClicked: dialog.close()
        }
        AppDialogButton {
            objectName: "aiAddQuestionAdd"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            filled: true
            text: dialog.t("ai_add_question_add")
            onClicked: dialog.add()
        }
    }
}
