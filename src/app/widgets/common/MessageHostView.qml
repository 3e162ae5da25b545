import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Draws the application's transient messages (MessageHost) over everything: the bottom message and
// the top notices. Lies over the whole window and takes no input outside the messages.
Item {
    id: view
    objectName: "messageHostView"
    // Moved to the window's content item, above its popup layer (z 1000001), once it is in a window:
    // a message shows over an open sheet or dialog. Made asynchronously by a loader, it can be in the
    // window before its bindings first run, and the loader can give it back to itself after the move.
    readonly property Item windowLayer: Window.contentItem
    onWindowLayerChanged: moveToWindowLayer()
    onParentChanged: moveToWindowLayer()
    Component.onCompleted: moveToWindowLayer()
    function moveToWindowLayer() {
        if (windowLayer && parent !== windowLayer)
            parent = windowLayer
    }
    z: 1000002
    // The layer itself is no target of the pointer: the popup layer would take a wheel that lands on it
    // for one outside an open modal sheet and drop it, so that nothing under a sheet could be scrolled.
    containmentMask: Item {}

    // Bottom message.
    Rectangle {
        id: snackBar
        objectName: "snackBar"
        readonly property var message: MessageHost.current
        readonly property bool shown: message.id !== undefined
        readonly property var style: AppTheme.components.snackBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the controls at the foot of the page it covers (the reader's toolbar, its audio pill).
        anchors.bottomMargin: footClearance
        // Found again when a message comes and whenever one of those controls moves or shows.
        readonly property real footClearance: {
            MessageHost.clearRevision
            return message.id !== undefined ? MessageHost.bottomMargin(view.parent, style.inset) : style.inset
        }
        width: Math.min(parent.width - 2 * style.inset, 640)
        height: row.implicitHeight + 28
        radius: style.radius
        color: style.background
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            spacing: 12

            AppIcon {
                id: kindIcon
                objectName: "snackBarIcon"
                readonly property int kind: snackBar.shown ? snackBar.message.kind : MessageHost.Plain
                visible: kind !== MessageHost.Plain
                anchors.verticalCenter: parent.verticalCenter
                size: 20
                name: kind === MessageHost.Success ? "check_circle" : kind === MessageHost.Error ? "error" : "info"
                color: kind === MessageHost.Success ? "#4ADE80"
                     : kind === MessageHost.Error ? "#F87171"
                     : AppTheme.colors.inversePrimary
            }
            Label {
                objectName: "snackBarText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (kindIcon.visible ? kindIcon.width + parent.spacing : 0)
                text: snackBar.shown ? snackBar.message.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font: AppTheme.text.bodyMedium.fontWith(0, 600)
            }
        }
    }

    // Top notices, each for its own 3 s.
    Column {
        anchors.top: parent.top
        anchors.topMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 520)
        spacing: 8

        Repeater {
            model: MessageHost.notices
            Rectangle {
                id: notice
                objectName: "topNotice"
                required property string text
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, noticeRow.implicitWidth + 28)
                height: noticeRow.implicitHeight + 24
                radius: 16
                color: AppTheme.isDark ? "#2C2C2E" : "#1C1C1E"

                GlassShadows {
                    z: -1
                    anchors.fill: parent
                    radius: 16
                    list: [{ color: Qt.rgba(0, 0, 0, 0.18), x: 0, y: 8, blur: 18 }]
                }
                Row {
                    id: noticeRow
                    anchors.centerIn: parent
                    spacing: 10
                    AppIcon { name: "system_update"; size: 20; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 520 - 28 - 30)
                        text: notice.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: "white"
                        font: AppTheme.text.bodyMedium.fontWith(0, 700)
                    }
                }
            }
        }
    }
}
