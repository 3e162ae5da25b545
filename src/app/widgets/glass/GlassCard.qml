import QtQuick
import Veltrane

// A frosted-glass card: its shadows, the blurred backdrop, a tinted fill with a border, a sheen
// gradient and the light rim, then the content inside `padding`. Follows the glass transparency.
Item {
    id: card

    default property alias content: contentHolder.data
    property real borderRadius: 16
    property real padding: 0
    property real blur: 10
    property color tint: "transparent"
    property bool hasTint: false
    property var gradient: null
    property color borderColor: "transparent"
    property bool hasBorderColor: false
    property real borderWidth: 1
    property var shadows: null
    // The item behind the card that the blur shows (none: no blur).
    property Item blurSource: null

    signal tapped()
    property bool tappable: false

    implicitWidth: contentHolder.childrenRect.width + 2 * padding
    implicitHeight: contentHolder.childrenRect.height + 2 * padding

    GlassShadows {
        anchors.fill: parent
        radius: card.borderRadius
        list: card.shadows !== null ? card.shadows : BibleGlass.shadows
    }

    GlassBackdropBlur {
        anchors.fill: parent
        source: card.blurSource
        sigma: Math.max(0, Math.min(40, card.blur))
        radius: card.borderRadius
    }

    GlassSurface {
        objectName: "glassCardSurface"
        anchors.fill: parent
        radius: card.borderRadius
        fillColor: card.hasTint ? BibleGlass.tint(card.tint) : BibleGlass.fill(0.2)
        borderColor: card.hasBorderColor ? card.borderColor : BibleGlass.rim(0.22)
        borderWidth: card.borderWidth
        gradient: card.gradient !== null ? BibleGlass.gradient(card.gradient) : BibleGlass.sheen
        edgeRim: true
        dark: BibleGlass.dark
    }

    Rectangle {
        // The ink of a tappable card.
        anchors.fill: parent
        radius: card.borderRadius
        visible: card.tappable
        color: tapArea.pressed ? Qt.rgba(1, 1, 1, 0.08) : tapArea.containsMouse ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
        MouseArea {
            id: tapArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: card.tapped()
        }
    }

    Item {
        id: contentHolder
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
