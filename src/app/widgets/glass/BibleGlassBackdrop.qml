import QtQuick
import QtQuick.Shapes as Shapes
import Qt5Compat.GraphicalEffects
import Veltrane

// The backdrop of glass pages: a faint diagonal wash of the theme's colours over the page background
// and four soft light bleeds near the edges, with the page (`content`) laid over it.
Item {
    id: backdrop

    default property alias content: pageHolder.data
    // The painted backdrop alone (what glass over the page may blur).
    readonly property Item backdropLayer: backdropLayerItem

    readonly property color background: AppTheme.scaffoldBackground
    readonly property bool dark: AppTheme.isDark

    Item {
        id: backdropLayerItem
        objectName: "glassBackdropLayer"
        anchors.fill: parent
        clip: true
        // A layer of its own, repainted apart from the page above it.
        layer.enabled: true

        GlassSurface {
            anchors.fill: parent
            fillColor: backdrop.background
            gradient: ({
                diagonal: true,
                stops: [
                    { position: 0, color: Qt.tint(backdrop.background, BibleGlass.withOpacity(AppTheme.colors.primary, 0.025)) },
                    { position: 0.38, color: backdrop.background },
                    { position: 0.72, color: backdrop.background },
                    { position: 1, color: Qt.tint(backdrop.background, BibleGlass.withOpacity(AppTheme.colors.secondary, 0.015)) }
                ]
            })
        }

        Repeater {
            model: [
                { size: 330, blur: 54, left: -120, top: -150, dark: "#244E76A8", light: BibleGlass.withOpacity(AppTheme.colors.primary, 0.04) },
                { size: 300, blur: 52, right: -90, top: -100, dark: "#14E5A64B", light: "#60FFFFFF" },
                { size: 390, blur: 62, right: -180, top: 270, dark: "#20C1844F", light: BibleGlass.withOpacity(AppTheme.colors.secondary, 0.03) },
                { size: 380, blur: 68, right: -110, bottom: -180, dark: "#12A96F3D", light: "#50FFFFFF" }
            ]
            Item {
                id: bleed
                required property var modelData
                readonly property color tone: backdrop.dark ? modelData.dark : modelData.light
                width: modelData.size
                height: modelData.size
                x: modelData.left !== undefined ? modelData.left : backdrop.width - modelData.right - width
                y: modelData.top !== undefined ? modelData.top : backdrop.height - modelData.bottom - height

                Shapes.Shape {
                    id: disc
                    anchors.fill: parent
                    visible: false
                    Shapes.ShapePath {
                        strokeWidth: -1
                        fillGradient: Shapes.RadialGradient {
                            centerX: bleed.width / 2; centerY: bleed.height / 2; centerRadius: bleed.width / 2
                            focalX: centerX; focalY: centerY
                            GradientStop { position: 0; color: bleed.tone }
                            GradientStop { position: 0.46; color: BibleGlass.withOpacity(bleed.tone, 0.2) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                        startX: 0; startY: bleed.height / 2
                        PathArc { x: bleed.width; y: bleed.height / 2; radiusX: bleed.width / 2; radiusY: bleed.height / 2 }
                        PathArc { x: 0; y: bleed.height / 2; radiusX: bleed.width / 2; radiusY: bleed.height / 2 }
                    }
                }
                FastBlur {
                    anchors.fill: parent
                    source: disc
                    radius: Math.min(bleed.modelData.blur * 2, 64)
                    transparentBorder: true
                }
            }
        }
    }

    Item {
        id: pageHolder
        anchors.fill: parent
    }
}
