import QtQuick
import Veltrane

// The mark over the cut-out: a pulsing shape in the primary colour (a circle or a rounded box) with a
// rippling dot at its centre. A tap on it is `tapped`; the control beneath does not get it.
Item {
    id: spotlight
    objectName: "tourSpotlight"

    property bool circular: false
    property color color: AppTheme.colors.primary
    signal tapped()

    readonly property real shapeRadius: circular ? Math.min(width, height) / 2 : 15

    Item {
        id: shape
        anchors.centerIn: parent
        width: spotlight.circular ? Math.min(spotlight.width, spotlight.height) : spotlight.width
        height: spotlight.circular ? width : spotlight.height

        GlassShadows {
            anchors.fill: parent
            radius: spotlight.shapeRadius
            list: [{ color: BibleGlass.withOpacity(spotlight.color, 0.4), x: 0, y: 0, blur: 16 }]
        }
        Rectangle {
            anchors.fill: parent
            radius: spotlight.shapeRadius
            color: BibleGlass.withOpacity(spotlight.color, 0.1)
            border.width: 3
            border.color: spotlight.color
        }
        SequentialAnimation on scale {
            loops: Animation.Infinite
            NumberAnimation { from: 0.98; to: 1.025; duration: 850; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.025; to: 0.98; duration: 850; easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        id: ripple
        anchors.centerIn: parent
        width: 12
        height: 12
        radius: 6
        color: spotlight.color
        ParallelAnimation {
            running: true
            loops: Animation.Infinite
            NumberAnimation { target: ripple; property: "scale"; from: 0.7; to: 2.2; duration: 900 }
            SequentialAnimation {
                PropertyAction { target: ripple; property: "opacity"; value: 1 }
                PauseAnimation { duration: 250 }
                NumberAnimation { target: ripple; property: "opacity"; to: 0; duration: 900 }
            }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 12
        height: 12
        radius: 6
        color: spotlight.color
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: spotlight.tapped()
    }
}
