import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One switch row of the reading settings: an optional icon tile, a title with an optional note below
// it, and the switch; in glass mode the switch takes the glass colours.
// Anchored rather than a RowLayout: wrapped labels inside nested layouts left the icon and the
// switch at the place of an earlier, taller pass while the labels moved on.
Item {
    id: row

    property string icon
    property bool iconTile: false
    property string title
    property string note
    property bool checked: false
    property bool glass: false
    property int titleSize: 16
    signal toggled(bool on)

    implicitHeight: Math.max(labels.implicitHeight, control.implicitHeight, iconBox.visible ? iconBox.height : 0)

    Rectangle {
        id: iconBox
        visible: row.icon !== ""
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: row.iconTile ? 36 : 24
        height: width
        radius: 10
        color: row.iconTile ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.1) : "transparent"
        AppIcon {
            anchors.centerIn: parent
            name: row.icon
            size: row.iconTile ? 20 : 24
            color: AppTheme.colors.primary
        }
    }

    Column {
        id: labels
        anchors.left: iconBox.visible ? iconBox.right : parent.left
        anchors.leftMargin: iconBox.visible ? 12 : 0
        anchors.right: control.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Label {
            width: parent.width
            text: row.title
            wrapMode: Text.Wrap
            font: AppTheme.text.titleMedium.fontWith(row.titleSize, row.iconTile ? 700 : 500)
            color: AppTheme.colors.onSurface
        }
        Label {
            visible: row.note !== ""
            width: parent.width
            text: row.note
            wrapMode: Text.Wrap
            font: AppTheme.text.bodySmall.fontWith(row.iconTile ? 11.5 : 12.5, 0)
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Switch {
        id: control
        objectName: row.objectName + "-switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        // The switch shows the setting, never the last tap: a tap hands the new value on and the
        // binding takes over again, so a change made elsewhere (a sync, another page) shows too.
        onToggled: {
            row.toggled(checked)
            checked = Qt.binding(() => row.checked)
        }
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
