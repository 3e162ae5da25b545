import QtQuick
import QtQuick.Shapes as Shapes
import Qt5Compat.GraphicalEffects
import Veltrane

// What BibleGlassBackdrop paints: the faint diagonal wash of the theme's colours over the page
// background and the four soft light bleeds near the edges.
Item {
    id: paint
    objectName: "glassBackdropPaint"
    required property Item backdrop

    GlassSurface {
        anchors.fill: parent
        fillColor: paint.backdrop.background
        gradient: ({
            diagonal: true,
            stops: [
                { position: 0, color: Qt.tint(paint.backdrop.background, BibleGlass.withOpacity(AppTheme.colors.primary, 0.025)) },
                { position: 0.38, color: paint.backdrop.background },
                { position: 0.72, color: paint.backdrop.background },
                { position: 1, color: Qt.tint(paint.backdrop.background, BibleGlass.withOpacity(AppTheme.colors.secondary, 0.015)) }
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
            readonly property color tone: paint.backdrop.dark ? modelData.dark : modelData.light
            width: modelData.size
            height: modelData.size
            x: modelData.left !== undefined ? modelData.left : paint.backdrop.width - modelData.right - width
            y: modelData.top !== undefined ? modelData.top : paint.backdrop.height - modelData.bottom - height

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
