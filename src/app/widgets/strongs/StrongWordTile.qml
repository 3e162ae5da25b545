import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One word of the desktop Strong's panel that carries Strong's numbers: the word above its id label
// ("G25", or "H8147+" for a word with several numbers). The selected tile is filled with the primary
// colour.
AbstractButton {
    id: tile

    property string word
    property string label
    property bool selected: false
    // Plain words beside the tiles are this high too, so that the text lines up.
    readonly property real rowHeight: 46

    readonly property color foreground: selected ? AppTheme.colors.onPrimary : AppTheme.colors.onPrimaryContainer

    implicitWidth: Math.max(54, column.implicitWidth + 20)
    implicitHeight: Math.max(rowHeight, column.implicitHeight + 12)
    Accessible.role: Accessible.Button
    Accessible.name: word + " " + label

    background: Rectangle {
        radius: 10
        color: tile.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.primaryContainer, 0.5)
        border.width: 1
        border.color: tile.selected ? AppTheme.colors.primary : AppTheme.colors.outlineVariant
        opacity: tile.down ? 0.85 : 1
    }
    contentItem: Item {
        ColumnLayout {
            id: column
            anchors.centerIn: parent
            spacing: 1
            Label {
                objectName: "tileWord"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 220
                text: tile.word
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTheme.text.bodyMedium.fontWith(13, 800)
                color: tile.foreground
            }
            Label {
                objectName: "tileLabel"
                Layout.alignment: Qt.AlignHCenter
                text: tile.label
                textFormat: Text.PlainText
                maximumLineCount: 1
                font: AppTheme.text.labelSmall.fontWith(11, 700)
                color: BibleGlass.withOpacity(tile.foreground, 0.86)
            }
        }
    }
}
