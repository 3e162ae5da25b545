import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One switch row of the reading settings: an optional icon tile, a title with an optional note below
// it, and the switch; in glass mode the switch takes the glass colours.
RowLayout {
    id: row

    property string icon
    property bool iconTile: false
    property string title
    property string note
    property bool checked: false
    property bool glass: false
    property int titleSize: 16
    signal toggled(bool on)

    spacing: 12

    Rectangle {
        visible: row.icon !== ""
        Layout.preferredWidth: row.iconTile ? 36 : 24
        Layout.preferredHeight: row.iconTile ? 36 : 24
        radius: 10
        color: row.iconTile ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.1) : "transparent"
        AppIcon {
            anchors.centerIn: parent
            name: row.icon
            size: row.iconTile ? 20 : 24
            color: AppTheme.colors.primary
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: row.title
            wrapMode: Text.Wrap
            font: AppTheme.text.titleMedium.fontWith(row.titleSize, row.iconTile ? 700 : 500)
            color: AppTheme.colors.onSurface
        }
        Label {
            visible: row.note !== ""
            Layout.fillWidth: true
            text: row.note
            wrapMode: Text.Wrap
            font: AppTheme.text.bodySmall.fontWith(row.iconTile ? 11.5 : 12.5, 0)
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Switch {
        id: control
        objectName: row.objectName + "-switch"
        checked: row.checked
        onToggled: row.toggled(checked)
        indicator: Rectangle {
            implicitWidth: 52
            implicitHeight: 32
            x: control.leftPadding
            y: parent.height / 2 - height / 2
            radius: 16
            color: control.checked ? AppTheme.colors.primary
                   : row.glass ? AppTheme.colors.surfaceContainerHighest : AppTheme.colors.surfaceContainerHighest
            border.width: row.glass ? 1 : (control.checked ? 0 : 2)
            border.color: control.checked ? AppTheme.colors.primary : AppTheme.colors.outline
            Rectangle {
                x: control.checked ? parent.width - width - 4 : 6
                anchors.verticalCenter: parent.verticalCenter
                width: control.checked ? 24 : 16
                height: width
                radius: width / 2
                color: control.checked ? AppTheme.colors.onPrimary
                       : row.glass ? AppTheme.colors.surface : AppTheme.colors.outline
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }
}
