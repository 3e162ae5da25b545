import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The reading-history sheet: the selected version's recent chapters as they were when it opened,
// newest first, with a search filter; a tap opens the chapter, "Clear History" empties it.
Popup {
    id: sheet
    objectName: "historySheet"

    function openWith(history) {
        content.history = history
        content.filterHistory("")
        search.text = ""
        open()
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    width: parent ? Math.min(parent.width, 640) : 400
    height: parent ? parent.height * 0.6 : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 16
    background: Rectangle {
        color: AppTheme.colors.surface
        radius: 20
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    HistorySheetContentState {
        id: content
        provider: MainProvider
        onCloseRequested: sheet.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 40; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("reading_history")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            ToolButton {
                objectName: "clearHistoryButton"
                visible: !content.isEmpty
                text: "🗑"
                palette.buttonText: AppTheme.colors.error
                onClicked: confirm.open()
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("history_clear")
            }
        }
        TextField {
            id: search
            objectName: "historySearch"
            Layout.fillWidth: true
            visible: !content.isEmpty
            placeholderText: AppMessages.t("history_search_hint")
            onTextChanged: content.filterHistory(text)
        }
        Label {
            visible: content.resultCountText !== ""
            text: content.resultCountText
            font.italic: true
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        ListView {
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !content.isEmpty && !content.noResults
            clip: true
            model: content.entries
            delegate: ItemDelegate {
                required property string chapterKey
                required property string book
                required property string chapterLine
                required property string lastRead
                width: ListView.view.width
                contentItem: Column {
                    spacing: 2
                    Label { text: book; elide: Text.ElideRight; width: parent.width; font.weight: Font.DemiBold; color: AppTheme.colors.onSurface }
                    Label { text: chapterLine; color: AppTheme.colors.onSurfaceVariant }
                    Label { text: AppMessages.t("history_last_read", { when: lastRead }); font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
                }
                onClicked: content.openEntry(chapterKey)
            }
        }
        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: content.noResults
            spacing: 6
            Label { text: AppMessages.t("history_no_results"); anchors.horizontalCenter: parent.horizontalCenter; color: AppTheme.colors.onSurface }
            Label { text: AppMessages.t("history_no_results_hint"); anchors.horizontalCenter: parent.horizontalCenter; color: AppTheme.colors.onSurfaceVariant }
        }
        Column {
            objectName: "historyEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: content.isEmpty
            spacing: 8
            Label { text: AppMessages.t("history_empty"); anchors.horizontalCenter: parent.horizontalCenter; font.pixelSize: 18; color: AppTheme.colors.onSurface }
            Label { text: AppMessages.t("history_empty_hint"); anchors.horizontalCenter: parent.horizontalCenter; color: AppTheme.colors.onSurfaceVariant }
            AppButton { text: AppMessages.t("history_start_reading"); anchors.horizontalCenter: parent.horizontalCenter; onClicked: content.startReading() }
        }
    }

    // Not part of the sheet's content (its size would follow the dialog's).
    readonly property Dialog confirm: Dialog {
        id: confirm
        objectName: "clearHistoryDialog"
        // The overlay the sheet lies in: outside any item, the dialog would find no window of its own.
        parent: sheet.parent
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 360, 360)
        title: AppMessages.t("history_clear")
        Label {
            width: confirm.availableWidth
            wrapMode: Text.WordWrap
            text: AppMessages.t("history_clear_question")
        }
        footer: DialogButtonBox {
            AppButton {
                text: AppMessages.t("common_cancel")
                flat: true
                onClicked: confirm.close()
            }
            AppButton {
                objectName: "confirmClearHistory"
                text: AppMessages.t("history_clear")
                highlighted: true
                onClicked: {
                    confirm.close()
                    content.clearHistory()
                }
            }
        }
    }
}
