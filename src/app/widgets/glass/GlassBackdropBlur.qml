import QtQuick

// The frosted part of glass: what `source` shows under this item, blurred with the given sigma and
// clipped to the rounded shape. Without a source (or with sigma 0) it draws nothing, and its effect
// is neither made nor loaded. The blur only renders with a GL backend.
Item {
    id: blur

    // The item whose picture lies behind the glass; it must not contain this item.
    property Item source: null
    property real sigma: 0
    property real radius: 0
    property bool topCornersOnly: false

    readonly property bool active: source !== null && sigma > 0 && width > 0 && height > 0
    // The blur is drawn: active, and the window's renderer draws effects (the software one does not).
    readonly property bool blurs: active && GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown

    Loader {
        anchors.fill: parent
        active: blur.active
        Component.onCompleted: setSource("GlassBackdropBlurEffect.qml", { glass: blur })
    }
}
