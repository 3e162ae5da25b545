import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A question to ask with one tap: a suggested one (speech bubble, forward arrow) or a saved one
// (tinted, bookmark, remove button).
AbstractButton {
    id: tile

    property string question
    property string iconName
    property bool tinted: false
    // The remove button's tooltip; empty: no remove button.
    property string removeTip

    signal chosen()
    signal removeRequested()

    implicitHeight: Math.max(48, row.implicitHeight + 20)
    onClicked: chosen()
    background: Rectangle {
        radius: 12
        color: tile.tinted ? BibleGlass.withOpacity(AppTheme.colors.primary, tile.down ? 0.18 : 0.1)
               : tile.down ? AppTheme.colors.surfaceContainerHighest : AppTheme.colors.surfaceContainerLow
        border.width: tile.tinted ? 0 : 1
        border.color: AppTheme.colors.outlineVariant
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 16
            spacing: 10
            AppIcon { name: tile.iconName; size: 18; color: AppTheme.colors.primary }
            Label {
                Layout.fillWidth: true
                text: tile.question
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.onSurface
            }
            AppIconButton {
                objectName: "aiRemoveQuestion"
                visible: tile.removeTip.length > 0
                iconName: "close"
                iconSize: 18
                tip: tile.removeTip
                onClicked: tile.removeRequested()
            }
            AppIcon {
                visible: tile.removeTip.length === 0
                name: "arrow_forward"
                size: 18
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
