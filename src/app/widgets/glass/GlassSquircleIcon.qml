import QtQuick
import Veltrane

// A rounded square with a diagonal gradient, a faint white border and one shadow of its first colour,
// holding an icon.
Item {
    id: squircle

    property string icon
    property var colors: ["#006773", "#3949AB"]
    property real size: 40
    property real iconSize: 20
    property real radius: 12
    property color iconColor: "white"

    width: size
    height: size

    GlassShadows {
        anchors.fill: parent
        radius: squircle.radius
        list: [{ color: BibleGlass.withOpacity(squircle.colors[0], 0.35), x: 0, y: 3, blur: 10 }]
    }

    GlassSurface {
        anchors.fill: parent
        radius: squircle.radius
        gradient: ({ diagonal: true, stops: squircle.colors.map((c, i) => ({ position: squircle.colors.length > 1 ? i / (squircle.colors.length - 1) : 0, color: c })) })
        borderColor: Qt.rgba(1, 1, 1, 0.25)
        borderWidth: 1
    }

    AppIcon {
        anchors.centerIn: parent
        name: squircle.icon
        size: squircle.iconSize
        color: squircle.iconColor
    }
}
