import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A card of the Today page that leads somewhere: the icon on a rounded tile, the bold title with the
// subtitle below it, and a chevron. A tap anywhere on it runs `tapped`.
DashboardCard {
    id: card
    property string icon
    property string title
    property string subtitle

    tappable: true
    implicitHeight: row.implicitHeight + 32

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
        spacing: 14
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
            AppIcon {
                anchors.centerIn: parent
                name: card.icon
                size: 24
                color: AppTheme.colors.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: card.objectName + "Title"
                Layout.fillWidth: true
                text: card.title
                wrapMode: Text.Wrap
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: card.objectName + "Subtitle"
                Layout.fillWidth: true
                text: card.subtitle
                wrapMode: Text.Wrap
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        AppIcon {
            name: "chevron_right"
            size: 22
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
