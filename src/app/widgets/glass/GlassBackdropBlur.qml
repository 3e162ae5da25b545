import QtQuick
import Qt5Compat.GraphicalEffects

// The frosted part of glass: what `source` shows under this item, blurred with the given sigma and
// clipped to the rounded shape. Without a source (or with sigma 0) it draws nothing. The blur only
// renders with a GL backend.
Item {
    id: blur

    // The item whose picture lies behind the glass; it must not contain this item.
    property Item source: null
    property real sigma: 0
    property real radius: 0
    property bool topCornersOnly: false

    readonly property bool active: source !== null && sigma > 0 && width > 0 && height > 0

    ShaderEffectSource {
        id: capture
        anchors.fill: parent
        visible: false
        live: true
        sourceItem: blur.active ? blur.source : null
        // Follows this item's place over the source.
        sourceRect: {
            if (!blur.active)
                return Qt.rect(0, 0, 0, 0)
            blur.x; blur.y; blur.width; blur.height; blur.source.width; blur.source.height
            return blur.mapToItem(blur.source, 0, 0, blur.width, blur.height)
        }
    }

    FastBlur {
        id: blurred
        anchors.fill: parent
        visible: false
        source: capture
        radius: Math.min(blur.sigma * 2, 64)
        transparentBorder: false
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        visible: false
        radius: blur.radius
        Rectangle {
            visible: blur.topCornersOnly
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.height / 2
        }
    }

    OpacityMask {
        anchors.fill: parent
        visible: blur.active
        source: blurred
        maskSource: mask
    }
}
