import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A side panel beside the main content of a wide desktop window, with a drag handle between them,
// an optional collapse to a compact rail, and accessibility actions that widen or narrow the panel.
// The content is this item's children; the panel and the rail are components.
Item {
    id: resizable

    default property alias content: contentHolder.data
    property Component panel
    property Component compactPanel
    property bool panelAtEnd: false
    property bool panelVisible: true
    property real defaultWidth: 256
    property real minWidth: 180
    property real maxWidth: 340
    property real minContentWidth: 640
    property string resizeLabel: AppMessages.t("sidebar_resize")

    ResizablePanelState {
        id: panelState
        defaultWidth: resizable.defaultWidth
        minWidth: resizable.minWidth
        maxWidth: resizable.maxWidth
        minContentWidth: resizable.minContentWidth
        hasCompactPanel: resizable.compactPanel !== null
        visible: resizable.panelVisible
        availableWidth: resizable.width
    }

    // The panel's box: a view kept alive while the panel is hidden may be placed in it instead of
    // being made by `panel`.
    readonly property Item panelArea: panelBox
    readonly property real panelWidth: panelVisible ? panelState.panelBoxWidth : 0
    readonly property real handleWidth: panelState.handleShown ? 8 : 0

    Item {
        id: panelBox
        objectName: "resizablePanelBox"
        visible: resizable.panelVisible
        width: panelState.panelBoxWidth
        height: parent.height
        x: resizable.panelAtEnd ? resizable.width - width : 0
        clip: true

        // The sidebar's surface goes on below the panel, behind the collapse control.
        Rectangle {
            anchors.fill: parent
            visible: resizable.compactPanel !== null
            color: AppTheme.colors.surfaceContainerLow !== undefined ? AppTheme.colors.surfaceContainerLow : AppTheme.colors.surface
        }

        Loader {
            id: panelLoader
            anchors.fill: parent
            anchors.bottomMargin: resizable.compactPanel ? collapseButton.height + 16 : 0
            active: resizable.panelVisible
            sourceComponent: panelState.showsCompactRail ? resizable.compactPanel : resizable.panel
        }

        // The collapse control, only with a compact rail.
        AbstractButton {
            id: collapseButton
            objectName: "collapseSidebarButton"
            visible: resizable.compactPanel !== null
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            height: 72
            readonly property string tip: panelState.collapsed ? AppMessages.t("sidebar_expand") : AppMessages.t("sidebar_collapse")
            Accessible.name: tip
            ToolTip.visible: ButtonTip.shown
            ToolTip.text: tip
            ToolTip.delay: 450
            onClicked: panelState.toggleCollapsed()

            background: Rectangle {
                radius: panelState.collapsed ? 0 : 12
                color: collapseButton.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06) : "transparent"
            }
            contentItem: Item {
                Row {
                    visible: !panelState.collapsed
                    anchors.verticalCenter: parent.verticalCenter
                    AppIcon {
                        width: 48; height: 56
                        name: "chevron_left"; size: 24
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("sidebar_collapse")
                        color: AppTheme.colors.onSurface
                        font: AppTheme.text.labelLarge.font
                    }
                }
                Column {
                    visible: panelState.collapsed
                    anchors.centerIn: parent
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "chevron_right"; size: 24
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: AppMessages.t("sidebar_expand_short")
                        font: AppTheme.text.labelSmall.fontWith(11, 0)
                        color: AppTheme.colors.onSurface
                    }
                }
            }
        }
    }

    // The handle between panel and content.
    Rectangle {
        id: handle
        objectName: resizable.resizeLabel
        visible: resizable.panelVisible && panelState.handleShown
        width: 8
        height: parent.height
        x: resizable.panelAtEnd ? resizable.width - panelBox.width - width : panelBox.width
        readonly property bool active: panelState.hovering || panelState.dragging
        color: active ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.15) : AppTheme.colors.surface

        Rectangle {
            anchors.centerIn: parent
            width: 2
            height: 32
            radius: 1
            color: handle.active ? AppTheme.colors.primary : AppTheme.colors.outlineVariant
        }

        Accessible.role: Accessible.Slider
        Accessible.name: resizable.resizeLabel
        Accessible.description: panelState.valueText
        Accessible.onIncreaseAction: panelState.resizeBy(24)
        Accessible.onDecreaseAction: panelState.resizeBy(-24)

        MouseArea {
            id: dragArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.SizeHorCursor
            preventStealing: true
            property real lastX: 0
            onEntered: panelState.hovering = true
            onExited: panelState.hovering = false
            onPressed: mouse => {
                lastX = mapToItem(resizable, mouse.x, 0).x
                panelState.dragging = true
            }
            onPositionChanged: mouse => {
                if (!pressed)
                    return
                const x = mapToItem(resizable, mouse.x, 0).x
                panelState.dragBy(x - lastX, resizable.panelAtEnd)
                lastX = x
            }
            onReleased: panelState.dragging = false
            onCanceled: panelState.dragging = false
            onDoubleClicked: panelState.resetWidth()
        }
    }

    Item {
        id: contentHolder
        objectName: "resizablePanelContent"
        x: resizable.panelAtEnd ? 0 : resizable.panelWidth + resizable.handleWidth
        width: resizable.width - resizable.panelWidth - resizable.handleWidth
        height: parent.height
    }
}
