import QtQuick
import Veltrane

// The glass under a modal sheet or dialog: the blurred backdrop (sigma 6), the theme's surface at 0.88
// (the sheet's texts lie on it, and what lies under the sheet must not show through them, at any glass
// transparency), a vertical surface gradient (0.75 dark, 0.6 light) and the rim colour as a one-pixel
// border, rounded on the top corners (or all).
Item {
    id: surface

    default property alias content: contentHolder.data
    property real borderRadius: 28
    property bool topCornersOnly: true
    property Item blurSource: null

    GlassBackdropBlur {
        anchors.fill: parent
        source: surface.blurSource
        sigma: 6
        radius: surface.borderRadius
        topCornersOnly: surface.topCornersOnly
    }

    GlassSurface {
        anchors.fill: parent
        radius: surface.borderRadius
        topCornersOnly: surface.topCornersOnly
        fillColor: BibleGlass.withOpacity(AppTheme.colors.surface, 0.88)
    }

    GlassSurface {
        objectName: "glassModalSurface"
        anchors.fill: parent
        radius: surface.borderRadius
        topCornersOnly: surface.topCornersOnly
        fillColor: "transparent"
        gradient: BibleGlass.surfaceGradient(BibleGlass.dark ? 0.75 : 0.6)
        borderColor: BibleGlass.rim(0.22)
        borderWidth: 1
    }

    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
