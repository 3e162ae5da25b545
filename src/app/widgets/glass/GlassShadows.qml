import QtQuick
import Veltrane

// Box shadows of a rounded box, drawn behind it: one soft glow per shadow of a list
// [{color, x, y, blur}] (BibleGlass.shadows, BibleGlass.controlShadows or a list of its own).
Item {
    id: shadows

    property var list: []
    property real radius: 0

    Repeater {
        model: shadows.list
        ShadowGlow {
            required property var modelData
            x: modelData.x
            y: modelData.y
            width: shadows.width
            height: shadows.height
            glowRadius: modelData.blur / 2
            color: modelData.color
            cornerRadius: shadows.radius + glowRadius
        }
    }
}
