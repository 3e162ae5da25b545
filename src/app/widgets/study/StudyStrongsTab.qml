import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The study center's Strong's tab: the KJV text, one chip per Strong's number of the verse, and the
// entry of the selected number below them (in the view `entryDetails` makes, fresh for every number).
Item {
    id: tab
    objectName: "studyStrongsTab"

    property StudyCenterSheetState sheetState
    property Component entryDetails: null
    property var navigateHandler: null

    BusyIndicator {
        objectName: "strongsLoading"
        anchors.centerIn: parent
        running: tab.sheetState.isLoadingStrongs
        visible: running
    }

    StudyTabMessage {
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingStrongs && tab.sheetState.strongsError !== ""
        icon: "info"
        iconColor: AppTheme.colors.error
        text: tab.sheetState.strongsError
        buttonIcon: "download"
        buttonText: AppMessages.t("study_download_strongs")
        onButtonClicked: tab.sheetState.loadStrongs()
    }

    StudyTabMessage {
        objectName: "strongsNoneFound"
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingStrongs && tab.sheetState.strongsError === ""
                 && tab.sheetState.strongIds.length === 0
        icon: "translate"
        text: AppMessages.t("study_no_strongs")
    }

    Flickable {
        anchors.fill: parent
        visible: !tab.sheetState.isLoadingStrongs && tab.sheetState.strongIds.length > 0
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Rectangle {
                Layout.fillWidth: true
                visible: tab.sheetState.kjvText !== ""
                implicitHeight: kjv.implicitHeight + 24
                radius: 12
                color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.08)
                Column {
                    id: kjv
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    Label {
                        text: AppMessages.t("study_kjv_translation") // alike in both languages
                        font.pixelSize: 12
                        font.bold: true
                        color: AppTheme.colors.primary
                    }
                    Label {
                        objectName: "strongsKjvText"
                        width: parent.width
                        text: tab.sheetState.kjvText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.italic: true
                        color: AppTheme.colors.onSurface
                    }
                }
            }

            Label {
                objectName: "strongsRootWords"
                text: AppMessages.t("study_root_words")
                font.pixelSize: 15
                font.bold: true
                color: AppTheme.colors.onSurface
            }

            Flow {
                objectName: "strongsChips"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: tab.sheetState.strongChips
                    AbstractButton {
                        id: chip
                        required property string strongsId
                        required property string caption
                        required property string word
                        required property bool selected
                        objectName: "strongsChip_" + strongsId
                        implicitWidth: chipColumn.implicitWidth + 24
                        implicitHeight: chipColumn.implicitHeight + 12
                        Accessible.name: strongsId
                        background: Rectangle {
                            radius: 10
                            color: chip.selected ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHigh
                            border.width: chip.selected ? 0 : 1
                            border.color: AppTheme.colors.outlineVariant
                        }
                        contentItem: Item {
                            Column {
                                id: chipColumn
                                anchors.centerIn: parent
                                spacing: 0
                                readonly property color ink: chip.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: chip.caption !== ""
                                    text: chip.caption
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.bold: chip.selected
                                    color: chipColumn.ink
                                }
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: chip.word
                                    textFormat: Text.PlainText
                                    font.family: "Noto Sans"
                                    font.pixelSize: 16
                                    font.bold: chip.selected
                                    color: chipColumn.ink
                                }
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: chip.strongsId
                                    font.pixelSize: 10
                                    font.bold: chip.selected
                                    color: chipColumn.ink
                                    opacity: 0.8
                                }
                            }
                        }
                        onClicked: tab.sheetState.selectStrongWord(strongsId)
                    }
                }
            }

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: tab.sheetState.isLoadingStrongEntry
                visible: running
            }

            // One view per selected number: a new number makes a new one.
            Repeater {
                model: !tab.sheetState.isLoadingStrongEntry && tab.sheetState.hasSelectedStrongEntry
                       ? [tab.sheetState.selectedStrongId] : []
                Loader {
                    required property string modelData
                    objectName: "strongsEntrySlot"
                    Layout.fillWidth: true
                    sourceComponent: tab.entryDetails !== null ? tab.entryDetails : entryHeading
                    onLoaded: {
                        if (item.hasOwnProperty("strongsId"))
                            item.strongsId = modelData
                        if (item.hasOwnProperty("entry"))
                            item.entry = tab.sheetState.selectedStrongEntry
                        if (item.hasOwnProperty("navigateHandler"))
                            item.navigateHandler = tab.navigateHandler
                    }
                }
            }
        }
    }

    // Until the Strong's entry view is given: the word's number and its first rendering.
    Component {
        id: entryHeading
        Label {
            objectName: "strongsEntryHeading"
            property string strongsId
            property var entry
            text: strongsId + (entry && entry.lemma ? " · " + entry.lemma : "")
                  + (entry && entry.transliteration ? " (" + entry.transliteration + ")" : "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.bold: true
            color: AppTheme.colors.onSurface
        }
    }
}
