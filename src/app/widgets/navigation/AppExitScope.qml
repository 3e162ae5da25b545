import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Wraps a main destination page: the back action (Alt+Left, the Back key) on the first route asks
// whether to close the application, or runs `onBack` when the page has something of its own to close.
// A back action on a page pushed above the first route pops it. Inside the desktop workspace only the
// current destination intercepts back. The page's creator chooses the language of the question.
Item {
    id: scope

    default property alias content: holder.data
    property bool isAmharic: false
    // The navigator and the route that show the page (given by the route, or by the workspace).
    property AppNavigator navigator: null
    property RouteHost route: null
    // Replaces the dialog while set (a function without arguments).
    property var backHandler: null
    property bool dialogShowing: false

    // Found when the scope is placed (pages are placed into the workspace after they are made).
    property Item workspaceScope: null
    onParentChanged: workspaceScope = DesktopLayout.scopeOf(scope)
    Component.onCompleted: workspaceScope = DesktopLayout.scopeOf(scope)
    readonly property bool intercepts: !workspaceScope || workspaceScope.isCurrent

    Item {
        id: holder
        anchors.fill: parent
    }

    // Each key once: a key listed twice (the standard Back is Alt+Left here) is ambiguous and never
    // activates.
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: scope.intercepts && scope.visible
        onActivated: scope.back()
    }

    // One back action: pops the route directly when allowed, else handles it here.
    function back() {
        if (!backHandler && route && navigator && navigator.depth > 1 && navigator.currentItem === route) {
            navigator.pop()
            handleBack(true)
            return
        }
        handleBack(false)
    }

    function handleBack(popped) {
        if (popped || dialogShowing)
            return
        if (backHandler) {
            backHandler()
            return
        }
        dialogShowing = true
        exitDialog.made().open()
    }

    function localized(key) {
        return AppMessages.lookup(scope.isAmharic ? "am" : "en", key)
    }

    // The question, made the first time it is asked.
    OnFirstUse {
        id: exitDialog
        source: "AppExitDialog.qml"
        onLoaded: item.scope = scope
    }
}
