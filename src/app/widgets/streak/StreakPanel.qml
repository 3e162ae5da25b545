import QtQuick
import Veltrane

// The background of a panel of the streak's views: a plain surface with a hairline, or frosted glass.
// `highlight` (when not transparent) draws the border in that colour.
Item {
    id: panel

    property real radius: 16
    property color highlight: "transparent"
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool highlighted: highlight.a > 0

    GlassCard {
        anchors.fill: parent
        visible: panel.glass
        borderRadius: panel.radius
        tint: BibleGlass.fill(0.32)
        hasTint: true
        borderColor: panel.highlighted ? panel.highlight : BibleGlass.rim(0.22)
        hasBorderColor: true
        borderWidth: panel.highlighted ? 1.5 : 1
        shadows: [{ color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12), x: 0, y: 6, blur: 18 }]
    }
    Rectangle {
        anchors.fill: parent
        visible: !panel.glass
        radius: panel.radius
        color: AppTheme.colors.surfaceContainerLow
        border.width: panel.highlighted ? 1.5 : 1
        border.color: panel.highlighted ? panel.highlight : AppTheme.colors.outlineVariant
    }
}
