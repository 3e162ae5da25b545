import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The study center's church-fathers tab: the import's progress on the first lookup, a failure with
// its retry, nothing found, or the quotations with a filter once there are three or more.
Item {
    id: tab
    objectName: "studyCommentaryTab"

    property StudyCenterSheetState sheetState

    Item {
        anchors.fill: parent
        visible: tab.sheetState.isLoadingCommentaries
        BusyIndicator {
            objectName: "commentaryLoading"
            anchors.centerIn: parent
            running: parent.visible && !tab.sheetState.isImportingCommentaries
            visible: running
        }
        ProgressBar {
            objectName: "commentaryImportProgress"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 320)
            visible: tab.sheetState.isImportingCommentaries
            from: 0
            to: 1
            value: tab.sheetState.commentaryImportShare
        }
    }

    StudyTabMessage {
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCommentaries && tab.sheetState.commentaryError !== ""
        icon: "info"
        iconColor: AppTheme.colors.error
        text: tab.sheetState.commentaryError
        buttonIcon: "download"
        buttonText: AppMessages.t("study_download_retry")
        onButtonClicked: tab.sheetState.loadCommentaries()
    }

    StudyTabMessage {
        objectName: "commentaryNoneFound"
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCommentaries && tab.sheetState.commentaryError === ""
                 && tab.sheetState.commentaryCount === 0
        icon: "menu_book"
        text: AppMessages.t("study_no_commentary")
    }

    ListView {
        id: list
        objectName: "studyCommentaryList"
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCommentaries && tab.sheetState.commentaryCount > 0
        clip: true
        spacing: 12
        topMargin: 12
        bottomMargin: 24
        leftMargin: 16
        rightMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        model: tab.sheetState.commentaries
        header: Item {
            width: list.width - list.leftMargin - list.rightMargin
            height: filter.visible ? filter.height + 12 : 0
            TextField {
                id: filter
                objectName: "studyCommentaryFilter"
                width: parent.width
                visible: tab.sheetState.commentaryCount >= 3
                placeholderText: AppMessages.t("study_filter_commentaries")
                leftPadding: 40
                text: tab.sheetState.commentaryFilter
                onTextEdited: tab.sheetState.commentaryFilter = text
                color: AppTheme.colors.onSurface
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                background: Rectangle { radius: 12; color: AppTheme.colors.surfaceContainerHighest }
                AppIcon {
                    name: "search"
                    size: 20
                    color: AppTheme.colors.onSurfaceVariant
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                }
            }
        }
        delegate: Rectangle {
            id: card
            objectName: "studyCommentaryCard"
            required property int index
            required property string author
            required property string quote
            required property string source
            readonly property string shownAuthor: author !== "" ? author : AppMessages.t("study_church_father")
            width: list.width - list.leftMargin - list.rightMargin
            implicitHeight: cardColumn.implicitHeight + 24
            radius: 14
            color: AppTheme.colors.surfaceContainerLow

            ColumnLayout {
                id: cardColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: AppTheme.colors.primary
                        Label {
                            objectName: "studyCommentaryLetter"
                            anchors.centerIn: parent
                            text: card.shownAuthor !== "" ? card.shownAuthor.charAt(0).toUpperCase() : AppMessages.t("study_blank_author_letter")
                            font.bold: true
                            color: AppTheme.colors.onPrimary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "studyCommentaryAuthor"
                            Layout.fillWidth: true
                            text: card.shownAuthor
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: card.source !== ""
                            text: card.source
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                    AppIconButton {
                        objectName: "studyCommentaryCopy"
                        iconName: "content_copy"
                        tip: AppMessages.t("common_copy")
                        onClicked: CommentaryCardActions.copyBriefly(tab.sheetState.commentaryCopyText(card.index))
                    }
                }
                TextEdit {
                    Layout.fillWidth: true
                    text: card.quote
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.colors.primary
                    selectedTextColor: AppTheme.colors.onPrimary
                }
            }
        }
    }
}
