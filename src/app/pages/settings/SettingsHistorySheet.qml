import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The settings hub's "Reading History": the selected version's recent chapters as they were when the
// row was tapped (the sheet is made then), newest first, with a search filter. A tap opens a new reader page at the chapter
// (`openRequested` with its first loaded verse); "Clear History" empties this version's history.
// The reader's own history sheet shares its state (HistorySheetContentState).
Item {
    id: sheet
    objectName: "settingsHistorySheet"

    signal closeRequested()
    signal openRequested(var verse)

    readonly property alias content: content
    readonly property bool dark: AppTheme.isDark

    HistorySheetContentState {
        id: content
        provider: MainProvider
        onCloseRequested: sheet.closeRequested()
        Component.onCompleted: takeSelectedVersionHistory()
    }

    Rectangle {
        anchors.fill: parent
        color: sheet.dark ? "#1A1A1C" : "#F8F8FA"
        radius: 28
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 28; color: parent.color }
    }

    ColumnLayout {
        id: column
        width: Math.min(parent.width, 720)
        height: parent.height
        x: (parent.width - width) / 2
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            Layout.bottomMargin: 16
            width: 36; height: 4; radius: 2
            color: sheet.dark ? BibleGlass.withOpacity("white", 0.24) : BibleGlass.withOpacity("black", 0.12)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 14
            spacing: 12
            Rectangle {
                width: 38; height: 38; radius: 11
                color: "#3B82F6"
                AppIcon { anchors.centerIn: parent; name: "history"; size: 20; color: "white" }
            }
            Label {
                objectName: "settingsHistoryTitle"
                Layout.fillWidth: true
                text: AppMessages.t("reading_history")
                font: AppTheme.text.titleLarge.fontWith(18, 700)
                color: AppTheme.colors.onSurface
            }
            AppIconButton {
                objectName: "settingsClearHistory"
                visible: !content.isEmpty
                iconName: "clear_all"
                iconSize: 20
                tint: AppTheme.colors.error
                tip: AppMessages.t("history_clear")
                onClicked: confirm.open()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            visible: !content.isEmpty
            implicitHeight: 46
            radius: 14
            color: sheet.dark ? "#252527" : "white"
            border.width: 0.8
            border.color: sheet.dark ? BibleGlass.withOpacity("white", 0.07) : BibleGlass.withOpacity("black", 0.06)
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 8
                AppIcon { name: "search"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                TextField {
                    id: search
                    objectName: "settingsHistorySearch"
                    Layout.fillWidth: true
                    placeholderText: AppMessages.t("history_search_hint")
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    color: AppTheme.colors.onSurface
                    font.pixelSize: 14
                    background: null
                    onTextChanged: content.filterHistory(text)
                }
                AppIconButton {
                    objectName: "settingsHistorySearchClear"
                    visible: search.text !== ""
                    iconName: "close"
                    iconSize: 18
                    tint: AppTheme.colors.onSurfaceVariant
                    tip: AppMessages.t("common_close")
                    onClicked: search.text = ""
                }
            }
        }
        Label {
            objectName: "settingsHistoryCount"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.bottomMargin: 6
            visible: content.resultCountText !== ""
            text: content.resultCountText
            font.italic: true
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        ListView {
            id: list
            objectName: "settingsHistoryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: !content.isEmpty && !content.noResults
            clip: true
            spacing: 2
            model: content.entries
            delegate: ItemDelegate {
                id: entry
                required property string chapterKey
                required property string book
                required property string chapterLine
                objectName: "settingsHistoryEntry-" + chapterKey
                width: ListView.view.width
                leftPadding: 12; rightPadding: 12; topPadding: 10; bottomPadding: 10
                background: Rectangle {
                    radius: 14
                    color: entry.down || entry.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05) : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        width: 42; height: 42; radius: 12
                        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.1)
                        AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 22; color: AppTheme.colors.primary }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: entry.book
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.weight: Font.Bold
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.chapterLine
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                    AppIcon { name: "arrow_forward"; size: 14; color: AppTheme.colors.onSurfaceVariant }
                }
                onClicked: {
                    const target = content.entryToOpen(chapterKey)
                    if (!target.found)
                        return
                    sheet.closeRequested()
                    sheet.openRequested(target.verse)
                }
            }
        }
        ColumnLayout {
            objectName: "settingsHistoryNoResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: content.noResults
            spacing: 6
            Item { Layout.fillHeight: true }
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "search_off"; size: 48; color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4) }
            // Each line fills the column and centres its text (a label of its own width would hold the
            // column to that width, at its left).
            Label {
                objectName: "settingsHistoryNoResultsTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("history_no_results")
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("history_no_results_hint")
                color: AppTheme.colors.onSurfaceVariant
            }
            Item { Layout.fillHeight: true }
        }
        ColumnLayout {
            objectName: "settingsHistoryEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: content.isEmpty
            spacing: 8
            Item { Layout.fillHeight: true }
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "history_toggle_off"; size: 64; color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4) }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("history_empty")
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("history_empty_hint")
                color: AppTheme.colors.onSurfaceVariant
            }
            AppButton {
                objectName: "settingsHistoryStartReading"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                highlighted: true
                text: AppMessages.t("history_start_reading")
                onClicked: content.startReading()
            }
            Item { Layout.fillHeight: true }
        }
        Item { Layout.preferredHeight: 16 }
    }

    Dialog {
        id: confirm
        objectName: "settingsClearHistoryDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: visible && parent ? Math.min(parent.width - 48, 380) : 380
        header: RowLayout {
            spacing: 10
            Item { width: 14 }
            AppIcon { name: "warning"; size: 24; color: AppTheme.colors.error }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 18
                Layout.bottomMargin: 6
                text: AppMessages.t("history_clear")
                font: AppTheme.text.titleLarge.fontWith(18, 700)
                color: AppTheme.colors.onSurface
            }
        }
        Label {
            width: confirm.availableWidth
            wrapMode: Text.WordWrap
            text: AppMessages.t("history_clear_question")
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            AppButton {
                objectName: "settingsClearHistoryCancel"
                text: AppMessages.t("common_cancel")
                flat: true
                onClicked: confirm.close()
            }
            AppButton {
                objectName: "settingsConfirmClearHistory"
                text: AppMessages.t("history_clear")
                palette.button: AppTheme.colors.error
                palette.buttonText: AppTheme.colors.onError
                onClicked: {
                    confirm.close()
                    content.clearHistory()
                }
            }
        }
    }
}
