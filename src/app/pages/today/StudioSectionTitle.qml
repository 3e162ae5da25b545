import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A section heading of the card studio's sheet: the icon on a small tile of the primary colour, then
// the title.
RowLayout {
    property string icon
    property string title

    Layout.leftMargin: 20
    Layout.topMargin: 4
    spacing: 10
    Rectangle {
        implicitWidth: 26
        implicitHeight: 26
        radius: 8
        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
        AppIcon { anchors.centerIn: parent; name: parent.parent.icon; size: 14; color: AppTheme.colors.primary }
    }
    Label {
        text: parent.title
        font: AppTheme.text.titleSmall.fontWith(0, 700)
        color: AppTheme.colors.onSurface
    }
}
