import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The centred placeholder of an empty list: icon, title and explanation, at most 480 wide, scrolling
// when the window is too low.
Flickable {
    id: empty
    objectName: "appEmptyState"

    property string icon
    property string title
    property string message
    // What the user can do from here, below the explanation (optional).
    property Component action

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: Math.min(empty.width - 48, 480)
        anchors.centerIn: parent
        spacing: 0

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: empty.icon.length > 0
            name: empty.icon
            size: 40
            color: AppTheme.colors.primary
        }
        Item { width: 1; height: empty.icon.length > 0 ? 20 : 0 }
        Label {
            objectName: "emptyStateTitle"
            visible: empty.title.length > 0
            width: parent.width
            text: empty.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.text.headlineSmall.font
            color: AppTheme.colors.onSurface
        }
        Item { width: 1; height: empty.title.length > 0 ? 12 : 0 }
        Label {
            objectName: "emptyStateMessage"
            width: parent.width
            text: empty.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.text.bodyLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Item { width: 1; height: empty.action ? 20 : 0 }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: empty.action
        }
    }
}
