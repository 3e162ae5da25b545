import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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
    contentItem: Item {
        RowLayout {
            id: row
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                radius: 17
                color: tile.done ? tile.accent : BibleGlass.withOpacity(tile.accent, 0.12)
                Behavior on color { ColorAnimation { duration: 180 } }
                AppIcon {
                    anchors.centerIn: parent
                    name: tile.done ? "check" : tile.stepIcon
                    size: 18
                    color: tile.done ? "white" : tile.accent
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: tile.title
                    wrapMode: Text.Wrap
                    font.family: AppTheme.text.bodyLarge.font.family
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.strikeout: tile.done
                    color: AppTheme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: tile.description
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }
    }
}
