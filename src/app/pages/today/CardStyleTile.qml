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
        Rectangle {
            anchors.fill: parent
            radius: 18
            // Not transparent under the gradient: a transparent borderless rectangle is not drawn at all.
            color: tile.custom ? tile.fillColor : (tile.colors.length > 0 ? tile.colors[0] : "transparent")
            gradient: tile.custom ? null : presetGradient
            border.width: tile.selected ? 2.5 : (tile.custom ? 1 : 0)
            border.color: tile.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.15)
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }
        Gradient {
            id: presetGradient
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: tile.colors.length > 0 ? tile.colors[0] : "transparent" }
            GradientStop { position: 0.6; color: tile.colors.length > 1 ? tile.colors[1] : "transparent" }
            GradientStop { position: 1; color: tile.colors.length > 2 ? tile.colors[2] : "transparent" }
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
