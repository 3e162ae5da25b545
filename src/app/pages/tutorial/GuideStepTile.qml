import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One step of an expanded lesson: a tap checks it off or on.
AbstractButton {
    id: tile
    objectName: "guideStep_" + stepId

    required property string stepId
    required property string title
    required property string description
    required property string stepIcon
    required property bool done
    property color accent: AppTheme.colors.primary
    signal toggled(string stepId)

    implicitHeight: row.implicitHeight + 24
    onClicked: tile.toggled(tile.stepId)
    background: Rectangle {
        radius: 14
        color: tile.done ? BibleGlass.withOpacity(tile.accent, 0.08) : AppTheme.colors.surface
    }
    // Placed by hand rather than in a row layout: the wrapped texts' height follows their width, which a
    // layout sets only after it has asked for their height (a polish loop on long lines).
    contentItem: Item {
        Item {
            id: row
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            implicitHeight: Math.max(badge.height, texts.implicitHeight)
            Rectangle {
                id: badge
                width: 34
                height: 34
                radius: 17
                color: tile.done ? tile.accent : BibleGlass.withOpacity(tile.accent, 0.12)
                Behavior on color { ColorAnimation { duration: 180 } }
                AppIcon {
                    anchors.centerIn: parent
                    name: tile.done ? "check" : tile.stepIcon
                    size: 18
                    color: tile.done ? AppTheme.onColor(tile.accent)
                                     : AppTheme.legibleAccent(tile.accent, Qt.tint(AppTheme.colors.surface, BibleGlass.withOpacity(tile.accent, 0.12)), 3)
                }
            }
            Column {
                id: texts
                anchors { left: badge.right; leftMargin: 12; right: parent.right }
                spacing: 4
                Label {
                    width: parent.width
                    text: tile.title
                    wrapMode: Text.Wrap
                    font.family: AppTheme.text.bodyLarge.font.family
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.strikeout: tile.done
                    color: AppTheme.colors.onSurface
                }
                Label {
                    width: parent.width
                    text: tile.description
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }
    }
}
