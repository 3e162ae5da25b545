import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The desktop Strong's panel of one verse: its KJV text with each word that carries Strong's numbers
// as a tile (the verse's ids as chips when the words' positions are unknown), and below it the entry
// of the word chosen. Nothing is chosen when it opens; given another verse it starts again.
//
//     DesktopStrongsPanel { strongsIds: data.strongsIds; kjvText: data.kjvText; positionMap: data.positionMap }
Flickable {
    id: panel
    objectName: "desktopStrongsPanel"

    property var strongsIds: []
    property string kjvText
    property var positionMap: ({})

    readonly property alias panelState: panelState

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    DesktopStrongsPanelState {
        id: panelState
        strongsIds: panel.strongsIds || []
        kjvText: panel.kjvText
        positionMap: panel.positionMap || ({})
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: panel.width - 32
        spacing: 12

        Rectangle {
            objectName: "strongsVerseBox"
            Layout.fillWidth: true
            implicitHeight: tokens.implicitHeight + 28
            radius: 14
            color: BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHighest, 0.7)
            border.width: 1
            border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.7)

            Flow {
                id: tokens
                objectName: "strongsTokens"
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                Repeater {
                    model: panel.panelState.tokens
                    // A word with numbers as a tile; other words and punctuation as plain text.
                    Item {
                        id: token
                        required property int index
                        required property string text
                        required property string label
                        required property bool isTile
                        required property bool selected
                        width: isTile ? tile.implicitWidth : plain.implicitWidth
                        height: tile.rowHeight
                        StrongWordTile {
                            id: tile
                            objectName: "strongTile-" + token.index
                            visible: token.isTile
                            height: parent.height
                            word: token.text
                            label: token.label
                            selected: token.selected
                            onClicked: panel.panelState.selectToken(token.index)
                        }
                        Label {
                            id: plain
                            objectName: "strongWord-" + token.index
                            visible: !token.isTile
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: token.text
                            textFormat: Text.PlainText
                            font: AppTheme.text.bodyLarge.fontWith(15, 400)
                            color: AppTheme.colors.onSurface
                        }
                    }
                }
            }
        }

        Flow {
            objectName: "strongsChips"
            Layout.fillWidth: true
            visible: panel.panelState.chips.count > 0
            spacing: 8
            Repeater {
                model: panel.panelState.chips
                AppFilterChip {
                    required property string name
                    required selected
                    objectName: "strongChip-" + name
                    text: name
                    onClicked: panel.panelState.selectId(name)
                }
            }
        }

        Item { implicitHeight: 4 }

        BusyIndicator {
            objectName: "strongsEntryLoading"
            Layout.alignment: Qt.AlignHCenter
            visible: panel.panelState.isLoading
            running: visible
        }
        Label {
            objectName: "strongsHint"
            Layout.fillWidth: true
            visible: !panel.panelState.isLoading && !panel.panelState.hasEntry
            text: panel.panelState.hint
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        // A fresh entry view for every word chosen.
        Loader {
            objectName: "strongsEntryLoader"
            Layout.fillWidth: true
            active: !panel.panelState.isLoading && panel.panelState.hasEntry
            sourceComponent: StrongsEntryDetails {
                strongsId: panel.panelState.selectedId
                entry: panel.panelState.entry
            }
        }
    }
}
