import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The empty state of a community list: an icon in a tinted circle, a title, a message and an optional
// action, centred.
ColumnLayout {
    id: empty

    property string icon
    property string title
    property string message
    property Component action: null

    spacing: 8

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        implicitWidth: 64
        implicitHeight: 64
        radius: 32
        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
        AppIcon { anchors.centerIn: parent; name: empty.icon; size: 30; color: AppTheme.colors.primary }
    }
    Label {
        objectName: "communityEmptyTitle"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: empty.title
        wrapMode: Text.Wrap
        font: AppTheme.text.titleMedium.fontWith(0, 700)
        color: AppTheme.colors.onSurface
    }
    Label {
        objectName: "communityEmptyMessage"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: empty.message
        wrapMode: Text.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }
    Loader {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 24
        active: empty.action !== null
        sourceComponent: empty.action
    }
}
