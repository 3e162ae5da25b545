import QtQuick
import Qt5Compat.GraphicalEffects

// What GlassBackdropBlur shows while it has something to blur: the picture under `glass` in its
// source, blurred and clipped to its rounded shape.
Item {
    id: effect
    objectName: "glassBlurEffect"

    required property Item glass

    ShaderEffectSource {
        id: capture
        anchors.fill: parent
        visible: false
        live: true
        sourceItem: effect.glass.active ? effect.glass.source : null
        // Follows the glass's place over the source.
        sourceRect: {
            const glass = effect.glass
            if (!glass.active)
                return Qt.rect(0, 0, 0, 0)
            glass.x; glass.y; glass.width; glass.height; glass.source.width; glass.source.height
            return glass.mapToItem(glass.source, 0, 0, glass.width, glass.height)
        }
    }

    FastBlur {
        id: blurred
        anchors.fill: parent
        visible: false
        source: capture
        radius: Math.min(effect.glass.sigma * 2, 64)
        transparentBorder: false
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        visible: false
        radius: effect.glass.radius
        Rectangle {
            visible: effect.glass.topCornersOnly
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.height / 2
        }
    }

    OpacityMask {
        anchors.fill: parent
        source: blurred
        maskSource: mask
    }
}
