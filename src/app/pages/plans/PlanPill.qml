import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A small rounded label on a faint tint of its colour, optionally with an icon; the label and the icon
// in a shade of the colour that reads on that tint over what lies under the pill (`ground`). Under glass
// the ground leaves out the glass's gradient and what the blur shows through: the shade keeps a margin.
Rectangle {
    id: pill

    property string text
    property string icon
    property color tint: AppTheme.colors.primary
    property color ground: AppTheme.colors.surface
    readonly property color ink: AppTheme.legibleAccent(tint, Qt.tint(ground, color), ColorProvider.glassUiEnabled ? 4.5 * 1.15 : 4.5)

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 24
    radius: 12
    color: BibleGlass.withOpacity(tint, 0.14)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        AppIcon {
            visible: pill.icon !== ""
            name: pill.icon
            size: 14
            color: pill.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: AppTheme.text.labelMedium.fontWith(12, 600)
            color: pill.ink
        }
    }
}
