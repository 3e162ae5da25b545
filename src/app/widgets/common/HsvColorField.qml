import QtQuick
import QtQuick.Layouts
import Veltrane

// A colour chosen by hue, saturation and value: a saturation-value square of the hue, 260 wide and
// 60 % as high, over a hue strip. Pressing or dragging on either reports the new colour (`moved`);
// the owner decides what to do with it and sets the three values back.
ColumnLayout {
    id: field

    // The colour shown, as hue, saturation and value (0 .. 1).
    property real hue: 0
    property real saturation: 0
    property real value: 0
    readonly property color color: Qt.hsva(hue, saturation, value, 1)

    signal moved(real hue, real saturation, real value)

    // Shows `start`; an achromatic colour (hue -1) starts at red.
    function show(start) {
        hue = Math.max(0, start.hsvHue)
        saturation = start.hsvSaturation
        value = start.hsvValue
    }

    spacing: 14

    Item {
        id: palette
        objectName: "colorPalette"
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 260
        implicitHeight: 156
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.hsva(field.hue, 1, 1, 1)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "white" }
                GradientStop { position: 1; color: "#00FFFFFF" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            x: field.saturation * palette.width - width / 2
            y: (1 - field.value) * palette.height - height / 2
            width: 20
            height: 20
            radius: 10
            color: field.color
            border.width: 3
            border.color: "white"
        }
        MouseArea {
            anchors.fill: parent
            function follow(mouse) {
                field.moved(field.hue, Math.max(0, Math.min(1, mouse.x / width)),
                            1 - Math.max(0, Math.min(1, mouse.y / height)))
            }
            onPressed: mouse => follow(mouse)
            onPositionChanged: mouse => follow(mouse)
        }
    }

    Item {
        id: hueStrip
        objectName: "colorHueStrip"
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 260
        implicitHeight: 18
        Rectangle {
            anchors.fill: parent
            radius: 9
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0 / 6; color: "#FF0000" }
                GradientStop { position: 1 / 6; color: "#FFFF00" }
                GradientStop { position: 2 / 6; color: "#00FF00" }
                GradientStop { position: 3 / 6; color: "#00FFFF" }
                GradientStop { position: 4 / 6; color: "#0000FF" }
                GradientStop { position: 5 / 6; color: "#FF00FF" }
                GradientStop { position: 6 / 6; color: "#FF0000" }
            }
        }
        Rectangle {
            x: field.hue * hueStrip.width - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: Qt.hsva(field.hue, 1, 1, 1)
            border.width: 3
            border.color: "white"
        }
        MouseArea {
            anchors.fill: parent
            function follow(mouse) {
                field.moved(Math.max(0, Math.min(0.9999, mouse.x / width)), field.saturation, field.value)
            }
            onPressed: mouse => follow(mouse)
            onPositionChanged: mouse => follow(mouse)
        }
    }
}
