import QtQuick
import QtQuick.Window
import Veltrane

// The desktop workspace: one page hosting the seven main destinations, each built on its first visit
// and kept with all its state, and the navigation between them: the resizable sidebar on a wide
// window with the sidebar setting on, else the bottom navigation bar.
Item {
    id: workspace
    objectName: "desktopWorkspace"

    property bool showTour: false
    property int initialIndex: 1
    // The navigator and route that show the workspace; its pages get them too.
    property AppNavigator navigator: null
    property RouteHost route: null

    readonly property alias destinationState: workspaceState
    readonly property alias pagesArea: pagesArea

    DesktopWorkspaceState {
        id: workspaceState
        initialIndex: workspace.initialIndex
        Component.onCompleted: page(index)
    }

    readonly property real windowWidth: Window.width
    readonly property bool floating: ColorProvider ? ColorProvider.floatingNavBar : false
    readonly property bool sidebarOn: DesktopLayout.sidebarEnabled(windowWidth, ColorProvider ? ColorProvider.desktopSidebarEnabled : true)
    // On a narrow window destinations 0 to 4 show their own bars; Notes and Saved verses have none.
    readonly property bool barShown: workspaceState.navigationVisible && !sidebarOn
                                     && (DesktopLayout.enabled(windowWidth) || workspaceState.index > 4)

    function search() {
        workspaceState.searchAction()
    }

    // The pages of the destinations 0 to 6, each loaded and built on its first visit; the reader's
    // properties are given when it is built.
    readonly property var workspacePages: [
        Qt.resolvedUrl("../today/TodayPage.qml"),
        Qt.resolvedUrl("../reader/HomePage.qml"),
        Qt.resolvedUrl("../library/DiscoveryPage.qml"),
        Qt.resolvedUrl("../community/CommunityPage.qml"),
        Qt.resolvedUrl("../settings/MoreOptionsPage.qml"),
        Qt.resolvedUrl("WorkspaceNotesFrame.qml"),
        Qt.resolvedUrl("../marked/MarkedVersesPage.qml")
    ]

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }

    DesktopResizablePanel {
        anchors.fill: parent
        panelVisible: workspaceState.navigationVisible && workspace.sidebarOn
        resizeLabel: AppMessages.t("sidebar_resize")
        defaultWidth: 256
        minWidth: 180
        maxWidth: 340
        minContentWidth: 640
        panel: Component {
            DesktopSidebar {
                selectedIndex: workspaceState.index
                compact: false
                searchHandler: () => workspace.search()
                selectHandler: index => workspaceState.select(index)
            }
        }
        compactPanel: Component {
            DesktopSidebar {
                selectedIndex: workspaceState.index
                compact: true
                searchHandler: () => workspace.search()
                selectHandler: index => workspaceState.select(index)
            }
        }

        Item {
            id: pagesArea
            objectName: "workspacePages"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.bottom: workspace.floating || !workspace.barShown ? parent.bottom : barScope.top

            Repeater {
                model: 7
                DesktopDestinationScope {
                    id: slot
                    required property int index
                    objectName: "workspaceSlot" + index
                    anchors.fill: parent
                    isCurrent: index === workspaceState.index
                    visible: isCurrent
                    onSelect: target => workspaceState.select(target)
                    onNavigationVisibility: shown => workspaceState.navigationVisibility(slot.index, shown)

                    Loader {
                        anchors.fill: parent
                        active: workspaceState.builtPages[slot.index] === true
                        source: active ? workspacePages[slot.index] : ""
                        onLoaded: {
                            if ("navigator" in item)
                                item.navigator = Qt.binding(() => workspace.navigator)
                            if ("route" in item)
                                item.route = Qt.binding(() => workspace.route)
                            if (slot.index === 1) {
                                item.startTour = workspace.showTour
                                item.searchRequests = workspaceState.searchRequests
                            }
                        }
                    }
                }
            }
        }

        DesktopDestinationScope {
            id: barScope
            isCurrent: true
            visible: workspace.barShown
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: visible ? bar.implicitHeight : 0
            onSelect: target => workspaceState.select(target)

            CustomBottomNavigationBar {
                id: bar
                anchors.fill: parent
                selectedIndex: Destinations.bottomIndexFor(workspaceState.index)
                floating: workspace.floating
                blurSource: pagesArea
            }
        }
    }
}
