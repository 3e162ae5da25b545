import QtQuick
import QtQuick.Shapes
import Veltrane

// A bookmark ribbon with a swallow-tail notch, in one colour with a shadow of that colour.
Item {
    id: ribbon

    property color color: "#B71C1C"
    width: 14
    height: 24

    GlassShadows {
        // The shadow follows the box; the notch is small enough not to matter.
        anchors.fill: parent
        list: [{ color: BibleGlass.withOpacity(ribbon.color, 0.45), x: 0, y: 2, blur: 6 }]
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeWidth: -1
            fillColor: ribbon.color
            startX: 0; startY: 0
            PathLine { x: 0; y: ribbon.height }
            PathLine { x: ribbon.width / 2; y: ribbon.height * 0.78 }
            PathLine { x: ribbon.width; y: ribbon.height }
            PathLine { x: ribbon.width; y: 0 }
            PathLine { x: 0; y: 0 }
        }
    }
}
