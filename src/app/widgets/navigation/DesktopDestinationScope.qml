import QtQuick

// The marker the desktop workspace puts around each destination page: whether it is the current
// destination, and the two requests a page may make of the workspace. Pages find it with
// DesktopLayout.scopeOf(item); outside the workspace there is none.
Item {
    id: scope

    readonly property bool isDesktopDestinationScope: true
    property bool isCurrent: false

    // Selects a destination of the workspace.
    signal select(int index)
    // Asks the workspace to show or hide its navigation.
    signal navigationVisibility(bool visible)
}
