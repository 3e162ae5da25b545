import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One tile of the card studio's colour strip: a preset (its three colours as a gradient, its icon and
// name) or the custom colour; the selected one has a thick primary border, a shadow and a check badge.
AbstractButton {
    id: tile

    property bool custom: false
    property string name
    property string iconName
    property var colors: []
    property color fillColor: "transparent"
    property bool lightTile: false
    property bool selected: false

    implicitWidth: 86
    implicitHeight: 86
    Accessible.name: name

    readonly property color foreground: lightTile ? "#1E232A" : "white"

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: tile.selected ? 4 : 0
            radius: 18
            visible: tile.selected
            color: BibleGlass.withOpacity(tile.custom ? tile.fillColor : "black", 0.18)
        }
        DiagonalGradientBox {
            anchors.fill: parent
            radius: 18
            visible: !tile.custom
            colors: tile.colors
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            // Over a preset's gradient only the border shows.
            color: tile.custom ? tile.fillColor : "transparent"
            border.width: tile.selected ? 2.5 : (tile.custom ? 1 : 0)
            border.color: tile.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.15)
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }
        Rectangle {
            visible: tile.selected
            x: parent.width - width + 4
            y: -4
            width: 20
            height: 20
            radius: 10
            color: AppTheme.colors.primary
            AppIcon { anchors.centerIn: parent; name: "check"; size: 14; color: "white" }
        }
    }
    contentItem: Column {
        spacing: 4
        topPadding: 18
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: tile.iconName; size: 24; color: tile.foreground }
        Label {
            width: tile.width - 8
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: tile.name
            textFormat: Text.PlainText
            font: AppTheme.text.labelMedium.fontWith(0, 600)
            color: tile.foreground
        }
    }
}
