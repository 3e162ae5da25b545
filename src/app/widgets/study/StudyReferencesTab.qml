import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The study center's cross-reference tab: one card per reference with the passage's text in the
// current version; a tap goes there.
Item {
    id: tab
    objectName: "studyReferencesTab"

    property StudyCenterSheetState sheetState
    signal referenceChosen(string key)

    BusyIndicator {
        objectName: "referencesLoading"
        anchors.centerIn: parent
        running: tab.sheetState.isLoadingCrossReferences
        visible: running
    }

    StudyTabMessage {
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCrossReferences && tab.sheetState.crossReferenceError !== ""
        icon: "info"
        iconColor: AppTheme.colors.error
        text: tab.sheetState.crossReferenceError
        buttonIcon: "refresh"
        buttonText: AppMessages.t("study_retry")
        onButtonClicked: tab.sheetState.retryCrossReferences()
    }

    StudyTabMessage {
        objectName: "referencesNoneFound"
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCrossReferences && tab.sheetState.crossReferenceError === ""
                 && tab.sheetState.crossReferenceCards.count === 0
        icon: "hub"
        text: AppMessages.t("study_no_refs")
    }

    ListView {
        id: list
        objectName: "studyReferenceList"
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingCrossReferences && tab.sheetState.crossReferenceCards.count > 0
        clip: true
        spacing: 8
        topMargin: 12
        bottomMargin: 24
        leftMargin: 16
        rightMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        model: tab.sheetState.crossReferenceCards
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: card
            objectName: "studyReferenceCard"
            required property string target
            required property string title
            required property int votes
            required property string passageText
            required property bool hasText
            width: list.width - list.leftMargin - list.rightMargin
            padding: 12
            background: Rectangle {
                radius: 12
                color: card.hovered ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow
                border.width: 1
                border.color: AppTheme.colors.outlineVariant
            }
            contentItem: ColumnLayout {
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        objectName: "studyReferenceTitle"
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        font.bold: true
                        elide: Text.ElideRight
                        color: AppTheme.colors.primary
                    }
                    Label {
                        visible: card.votes > 0
                        text: card.votes
                        font.pixelSize: 12
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    AppIcon { name: "north_east"; size: 16; color: AppTheme.colors.primary }
                }
                Label {
                    objectName: "studyReferenceText"
                    Layout.fillWidth: true
                    text: card.hasText ? card.passageText : AppMessages.t("study_ref_unavailable")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.italic: !card.hasText
                    color: card.hasText ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
                }
            }
            onClicked: tab.referenceChosen(target)
        }
    }
}
