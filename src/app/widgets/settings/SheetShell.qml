import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The frame of the settings hub's sheets: a drag handle, a header with the sheet's icon, title and a
// round close button, a hairline, the content, and 28 pixels below it. With `scrollable` the header
// and content scroll as one column; otherwise the column keeps its natural height.
Item {
    id: shell

    property string title
    property string icon
    property bool scrollable: false
    default property alias content: contentColumn.data
    signal closeRequested()

    readonly property real contentWidth: column.width

    Rectangle {
        anchors.fill: parent
        color: AppTheme.isDark ? "#1A1A1C" : "#F8F8FA"
        radius: 28
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 28
            color: parent.color
        }
    }

    Flickable {
        id: scroller
        objectName: "sheetScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: shell.scrollable && contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: shell.scrollable }

        ColumnLayout {
            id: column
            width: Math.min(scroller.width, 720)
            x: (scroller.width - width) / 2
            spacing: 0

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 10
                Layout.bottomMargin: 12
                width: 36; height: 4; radius: 2
                color: BibleGlass.withOpacity(AppTheme.colors.onSurface, AppTheme.isDark ? 0.24 : 0.12)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 16
                Layout.bottomMargin: 14
                spacing: 12
                Rectangle {
                    width: 36; height: 36; radius: 10
                    color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                    AppIcon { anchors.centerIn: parent; name: shell.icon; size: 20; color: AppTheme.colors.primary }
                }
                Label {
                    objectName: "sheetTitle"
                    Layout.fillWidth: true
                    text: shell.title
                    elide: Text.ElideRight
                    font: AppTheme.text.titleLarge.fontWith(18, 700)
                    color: AppTheme.colors.onSurface
                }
                RoundButton {
                    objectName: "sheetCloseButton"
                    implicitWidth: 30
                    implicitHeight: 30
                    padding: 0
                    Accessible.name: AppMessages.t("settings_close")
                    background: Rectangle {
                        radius: 15
                        color: BibleGlass.withOpacity(AppTheme.colors.onSurface, parent.down ? 0.14 : 0.07)
                    }
                    contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.colors.onSurfaceVariant }
                    onClicked: shell.closeRequested()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                height: 0.5
                color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.1)
            }
            ColumnLayout {
                id: contentColumn
                Layout.fillWidth: true
                spacing: 0
            }
            Item { Layout.preferredHeight: 28 }
        }
    }
}
