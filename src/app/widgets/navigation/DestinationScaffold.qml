import QtQuick
import QtQuick.Window
import Veltrane

// The frame of every main page: app bar, body and the page's own bottom bar. On a wide desktop window
// with the sidebar setting on, a page outside the desktop workspace gets the resizable navigation
// sidebar beside it instead of its bar; inside the workspace the workspace shows the navigation and
// the page tells it whether it wants navigation at all.
Item {
    id: frame
    objectName: "destinationScaffold"

    // The destination a sidebar shown by this frame marks as current (-1: the bar's, else Bible).
    property int selectedIndex: -1
    property bool showNavigation: true
    // The navigator of the page, for the sidebar the frame shows outside the workspace.
    property AppNavigator navigator: null
    property Item appBar: null
    default property alias body: bodyHolder.data
    property CustomBottomNavigationBar bottomNavigationBar: null
    property color backgroundColor: AppTheme.scaffoldBackground
    // The body runs under the bar.
    property bool extendBody: false
    // Whether the frame offers a search action to its sidebar (the `search` signal).
    property bool hasSearch: false
    signal search()

    readonly property real windowWidth: Window.width
    readonly property bool wideLayout: DesktopLayout.enabled(windowWidth) && showNavigation
    readonly property bool sidebarLayout: DesktopLayout.sidebarEnabled(windowWidth, ColorProvider ? ColorProvider.desktopSidebarEnabled : true)
                                          && showNavigation
    // Found again whenever the frame is placed (pages are placed into the workspace after they are made).
    property Item workspaceScope: null
    onParentChanged: workspaceScope = DesktopLayout.scopeOf(frame)
    readonly property bool barShown: bottomNavigationBar !== null
                                     && !(sidebarLayout || (wideLayout && workspaceScope !== null))
    readonly property int sidebarIndex: selectedIndex >= 0 ? selectedIndex
                                        : bottomNavigationBar ? bottomNavigationBar.selectedIndex : 1

    // Whether this frame speaks for its destination: a card made of a page (Today's verse card) does
    // not, and is made afresh while its page goes with the workspace.
    property bool reportsNavigation: true
    // Inside the workspace, the current destination reports whether it wants navigation.
    function reportNavigation() {
        if (reportsNavigation && workspaceScope && workspaceScope.isCurrent)
            workspaceScope.navigationVisibility(showNavigation)
    }
    onShowNavigationChanged: reportNavigation()
    onWorkspaceScopeChanged: reportNavigation()
    Connections {
        target: frame.workspaceScope
        ignoreUnknownSignals: true
        function onIsCurrentChanged() { frame.reportNavigation() }
    }
    Component.onCompleted: {
        workspaceScope = DesktopLayout.scopeOf(frame)
        place(appBar, appBarHolder)
        place(bottomNavigationBar, barHolder)
        reportNavigation()
    }

    // The app bar and the bar are laid into their places, filling them.
    // The bar placed before leaves (the reader swaps its bars when the window crosses the desktop
    // width, and has none while its chrome is hidden).
    function place(item, holder) {
        for (let i = holder.children.length - 1; i >= 0; --i) {
            if (holder.children[i] !== item)
                holder.children[i].parent = null
        }
        if (!item)
            return
        item.parent = holder
        item.x = 0
        item.y = 0
        item.width = Qt.binding(() => holder.width)
        item.height = Qt.binding(() => holder.height)
    }
    onAppBarChanged: place(appBar, appBarHolder)
    onBottomNavigationBarChanged: place(bottomNavigationBar, barHolder)

    DesktopResizablePanel {
        id: sidebarPanel
        anchors.fill: parent
        panelVisible: frame.workspaceScope === null && frame.sidebarLayout
        resizeLabel: AppMessages.t("sidebar_resize")
        defaultWidth: 256
        minWidth: 180
        maxWidth: 340
        minContentWidth: 640
        panel: Component {
            DesktopSidebar {
                selectedIndex: frame.sidebarIndex
                compact: false
                navigator: frame.navigator
                searchHandler: frame.hasSearch ? () => frame.search() : null
            }
        }
        compactPanel: Component {
            DesktopSidebar {
                selectedIndex: frame.sidebarIndex
                compact: true
                navigator: frame.navigator
                searchHandler: frame.hasSearch ? () => frame.search() : null
            }
        }

        // The page scaffold.
        Rectangle {
            id: pageScaffold
            objectName: "pageScaffold"
            anchors.fill: parent
            color: frame.backgroundColor

            // The bars lie over the body, in input as in paint.
            Item {
                id: appBarHolder
                z: 1
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: frame.appBar ? frame.appBar.implicitHeight : 0
            }
            Item {
                id: bodyHolder
                objectName: "scaffoldBody"
                anchors { left: parent.left; right: parent.right; top: appBarHolder.bottom }
                anchors.bottom: frame.barShown && !frame.extendBody ? barHolder.top : parent.bottom
            }
            Item {
                id: barHolder
                z: 1
                visible: frame.barShown
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: frame.barShown && frame.bottomNavigationBar ? frame.bottomNavigationBar.implicitHeight : 0
            }
        }
    }
}
