import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// The bottom navigation between the five main destinations: a floating pill above the screen edge or
// a bar docked to it, each solid or frosted glass. Inside the desktop workspace a pick only changes
// the workspace's page; elsewhere it replaces the whole route stack with the chosen page.
Item {
    id: bar
    objectName: "bottomNavigationBar"

    // The destination of the page that owns the bar (0 to 4).
    property int selectedIndex: 1
    property bool floating: false
    // What the glass look blurs behind the bar (none: no blur).
    property Item blurSource: null
    // Given by the page that owns the bar: its navigator and route, and whether it is one of the pages
    // of the destinations (a pick of its own destination then leaves it alone).
    property AppNavigator navigator: null
    property RouteHost route: null
    property bool insideDestinationPage: false

    // State: the highlighted destination, and whether a pick is being carried out.
    property int currentIndex: selectedIndex
    property bool isNavigating: false
    onSelectedIndexChanged: currentIndex = selectedIndex
    // Shown again after a pick took the workspace to another destination and back: the highlight is
    // the page's own again (a stale one would also swallow the next pick of that tab).
    onVisibleChanged: if (visible && !isNavigating) currentIndex = selectedIndex

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool dark: AppTheme.isDark
    readonly property real contentHeight: Destinations.contentHeight(Destinations.textScale)
    readonly property int animationMs: Destinations.reducedAnimations ? 0 : 260

    implicitHeight: floating ? contentHeight + 8 + 4 + 10 : contentHeight
    implicitWidth: 440

    // The user's pick.
    function select(index) {
        if (isNavigating || index === currentIndex)
            return
        isNavigating = true
        currentIndex = index
        if (floating && animationMs > 0) {
            pickDelay.index = index
            pickDelay.restart()
        } else {
            navigate(index)
            isNavigating = false
        }
    }

    Timer {
        id: pickDelay
        property int index
        interval: bar.animationMs
        onTriggered: {
            if (bar.visible)
                bar.navigate(index)
            bar.isNavigating = false
        }
    }

    // Carries a pick out.
    function navigate(index) {
        const scope = DesktopLayout.scopeOf(bar)
        if (scope) {
            scope.select(index)
            return
        }
        const name = Destinations.routeName(index)
        const routeName = route ? route.routeName : ""
        if (routeName === name)
            return
        if (index === selectedIndex && routeName === "" && insideDestinationPage)
            return
        if (navigator && navigator.pages)
            navigator.replaceAll(name, navigator.pages.routePage(index), {},
                                 Destinations.reducedAnimations ? 0 : 160)
    }

    // The surface: a pill (floating) or a docked bar with rounded top corners.
    Item {
        id: surface
        readonly property real maxWidth: bar.floating ? 440 : (Destinations.isWide(Window.width) ? bar.width : 500)
        width: Math.min(bar.floating ? bar.width - 36 : bar.width, maxWidth)
        height: bar.floating ? bar.contentHeight + 8 : bar.contentHeight
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bar.floating ? 10 : 0
        readonly property real radius: 36

        GlassShadows {
            anchors.fill: parent
            radius: surface.radius
            list: bar.glass ? BibleGlass.controlShadows
                  : bar.floating ? [{ color: AppTheme.softShadow.color, x: 0, y: 3, blur: 10 }]
                  : [{ color: AppTheme.softShadow.color, x: 0, y: -2, blur: 6 }]
        }

        GlassBackdropBlur {
            anchors.fill: parent
            visible: bar.glass
            source: bar.glass ? bar.blurSource : null
            sigma: 6
            radius: surface.radius
            topCornersOnly: !bar.floating
        }

        GlassSurface {
            objectName: "bottomNavigationSurface"
            anchors.fill: parent
            radius: surface.radius
            topCornersOnly: !bar.floating
            fillColor: bar.glass ? "transparent" : BibleGlass.solidNavigation
            gradient: bar.glass ? BibleGlass.navigationGradient : ({})
            borderColor: bar.glass ? BibleGlass.stroke : (bar.dark ? "#2E3540" : "#E2E8F0")
            borderWidth: 1
        }

        Item {
            id: row
            anchors.fill: parent
            anchors.leftMargin: bar.floating ? 6 : 0
            anchors.rightMargin: bar.floating ? 6 : 0
            anchors.topMargin: bar.floating ? 4 : 0
            anchors.bottomMargin: bar.floating ? 4 : 0

            Repeater {
                model: Destinations.bottomItems
                delegate: AbstractButton {
                    id: tile
                    required property var modelData
                    required property int index
                    x: index * width
                    readonly property bool selected: modelData.index === bar.currentIndex
                    readonly property string label: AppMessages.t(modelData.labelKey)
                    objectName: "navItem" + modelData.index
                    width: row.width / Destinations.bottomItems.length
                    height: row.height
                    text: label
                    checkable: false
                    Accessible.role: Accessible.PageTab
                    Accessible.name: label
                    Accessible.selected: selected
                    ToolTip.visible: ButtonTip.shown
                    ToolTip.text: label
                    ToolTip.delay: 450
                    onClicked: bar.select(modelData.index)

                    background: Rectangle {
                        anchors.centerIn: parent
                        width: Math.max(64, Math.min(tile.width - 4, 88))
                        height: Math.max(50, tile.height - 8)
                        radius: 24
                        // Opaque on glass: the selected label reads whatever the page shows under the bar.
                        color: !tile.selected ? "transparent"
                               : bar.glass ? Qt.tint(AppTheme.colors.surface, BibleGlass.withOpacity(AppTheme.colors.primary, 0.16))
                               : BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                        border.width: tile.selected && bar.glass ? 1 : 0
                        border.color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.35)
                        Behavior on color { ColorAnimation { duration: bar.animationMs; easing.type: Easing.OutCubic } }
                    }

                    contentItem: Column {
                        spacing: 2
                        anchors.centerIn: parent
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tile.selected ? tile.modelData.selectedIcon : tile.modelData.icon
                            size: 20
                            color: tile.selected ? AppTheme.colors.primary
                                   : bar.glass ? BibleGlass.muted : AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, tile.width - 8)
                            text: tile.label
                            elide: Text.ElideNone
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 7
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignHCenter
                            font: AppTheme.text.labelSmall.fontWith(10.5, tile.selected ? 700 : 500)
                            color: tile.selected ? AppTheme.colors.primary
                                   : bar.glass ? BibleGlass.muted : AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
}
