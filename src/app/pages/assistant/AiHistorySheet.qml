import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Bible Guide History": the saved questions and answers, newest first, read afresh when the sheet
// opens and after every delete and clear. A card opens the details sheet; its menu copies or deletes.
Item {
    id: root

    function openSheet() {
        historyState.load()
        sheet.open()
    }

    AiHistorySheetState { id: historyState }

    Drawer {
        id: sheet
        objectName: "aiHistorySheet"

        parent: T.Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.88 : 0
        modal: true
        interactive: false
        background: Rectangle {
            radius: 20
            color: AppTheme.colors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
        }

        EscapeCloses { sheet: sheet }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Layout.topMargin: 6
                spacing: 10
                AppIcon { name: "history"; size: 22; color: AppTheme.colors.primary }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("ai_history_title")
                    elide: Text.ElideRight
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }
                AppDialogButton {
                    objectName: "aiHistoryClearAll"
                    text: AppMessages.t("ai_history_clear_all")
                    onClicked: clearDialog.open()
                }
                AppIconButton {
                    objectName: "aiHistoryClose"
                    iconName: "close"
                    tip: AppMessages.t("action_close")
                    onClicked: sheet.close()
                }
            }
            RowLayout {
                Layout.leftMargin: 16
                Layout.bottomMargin: 8
                spacing: 6
                AppIcon { name: "lock"; size: 14; color: AppTheme.colors.onSurfaceVariant }
                Label {
                    text: AppMessages.t("ai_history_saved_locally")
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    objectName: "aiHistoryEmpty"
                    visible: historyState.entries.count === 0
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "history"
                        size: 56
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: AppMessages.t("ai_history_empty_title")
                        wrapMode: Text.Wrap
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: AppMessages.t("ai_history_empty_text")
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }

                ListView {
                    id: entryList
                    objectName: "aiHistoryList"
                    anchors.fill: parent
                    visible: historyState.entries.count > 0
                    model: historyState.entries
                    spacing: 8
                    topMargin: 12
                    bottomMargin: 12
                    clip: true
                    ScrollBar.vertical: ScrollBar {}
                    delegate: AbstractButton {
                        id: card
                        required property int index
                        required property string entryId
                        required property string question
                        required property string answer
                        required property string detailLine
                        required property string title
                        objectName: "aiHistoryCard_" + index
                        x: 12
                        width: entryList.width - 24
                        implicitHeight: cardColumn.implicitHeight + 24
                        onClicked: details.show(card.title, card.question, card.answer, card.entryId)
                        background: Rectangle {
                            radius: 12
                            color: card.down ? AppTheme.colors.surfaceContainerHighest : AppTheme.colors.surfaceContainerLow
                            border.width: 1
                            border.color: AppTheme.colors.outlineVariant
                        }
                        contentItem: Item {
                            ColumnLayout {
                                id: cardColumn
                                x: 14
                                y: 12
                                width: parent.width - 50
                                spacing: 4
                                Label {
                                    Layout.fillWidth: true
                                    text: card.question
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    color: AppTheme.colors.onSurface
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: card.answer
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: card.detailLine
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: AppTheme.colors.primary
                                }
                            }
                            AppIconButton {
                                objectName: "aiHistoryMenuButton"
                                anchors.right: parent.right
                                anchors.rightMargin: 4
                                y: 6
                                iconName: "more_vert"
                                tip: AppMessages.t("ai_history_options")
                                onClicked: cardMenu.popup()
                                Menu {
                                    id: cardMenu
                                    MenuItem {
                                        objectName: "aiHistoryCopy"
                                        text: AppMessages.t("ai_copy")
                                        onTriggered: historyState.copy(card.entryId)
                                    }
                                    MenuItem {
                                        objectName: "aiHistoryDelete"
                                        text: AppMessages.t("ai_history_delete")
                                        onTriggered: historyState.deleteEntry(card.entryId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

    }

    Dialog {
        id: clearDialog
        objectName: "aiHistoryClearDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        padding: 20
        background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
        header: RowLayout {
            Label {
                Layout.leftMargin: 20
                Layout.topMargin: 20
                Layout.fillWidth: true
                text: AppMessages.t("ai_history_clear_title")
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
        }
        contentItem: Label {
            text: AppMessages.t("ai_history_clear_text")
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppDialogButton {
                objectName: "aiHistoryClearCancel"
                text: AppMessages.t("ai_history_cancel")
                onClicked: clearDialog.close()
            }
            AppDialogButton {
                objectName: "aiHistoryClearConfirm"
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                filled: true
                fillColor: AppTheme.colors.error
                text: AppMessages.t("ai_history_clear_all")
                onClicked: {
                    clearDialog.close()
                    historyState.clearAll()
                }
            }
        }
    }

    // The details of one entry: its question and its answer as saved (the markup not formatted).
    Drawer {
        id: details
        objectName: "aiHistoryDetails"

        property string title
        property string question
        property string answer
        property string entryId

        function show(title, question, answer, entryId) {
            details.title = title
            details.question = question
            details.answer = answer
            details.entryId = entryId
            open()
        }

        parent: T.Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.85 : 0
        modal: true
        interactive: false
        background: Rectangle {
            radius: 20
            color: AppTheme.colors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
        }

        EscapeCloses { sheet: details }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Layout.topMargin: 6
                Label {
                    objectName: "aiHistoryDetailsTitle"
                    Layout.fillWidth: true
                    text: details.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }
                AppIconButton {
                    objectName: "aiHistoryDetailsCopy"
                    iconName: "content_copy"
                    tip: AppMessages.t("ai_copy")
                    onClicked: historyState.copy(details.entryId)
                }
                AppIconButton {
                    objectName: "aiHistoryDetailsClose"
                    iconName: "close"
                    tip: AppMessages.t("action_close")
                    onClicked: details.close()
                }
            }
            Rectangle { Layout.fillWidth: true; Layout.topMargin: 6; implicitHeight: 1; color: AppTheme.colors.outlineVariant }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: detailColumn.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: detailColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 6
                    Label {
                        text: AppMessages.t("ai_history_question")
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: AppTheme.colors.primary
                    }
                    TextEdit {
                        Layout.fillWidth: true
                        text: details.question
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        Layout.topMargin: 10
                        text: AppMessages.t("ai_history_answer")
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: AppTheme.colors.primary
                    }
                    TextEdit {
                        objectName: "aiHistoryDetailsAnswer"
                        Layout.fillWidth: true
                        text: details.answer
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15
                        color: AppTheme.colors.onSurface
                    }
                }
            }
        }
    }
}
