import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Veltrane

// Wraps a main destination page: the back action (Alt+Left, the Back key) on the first route asks
// whether to close the application, or runs `onBack` when the page has something of its own to close.
// A back action on a page pushed above the first route pops it. Inside the desktop workspace only the
// current destination intercepts back.
Item {
    id: scope

    default property alias content: holder.data
    property bool isAmharic: false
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

    Shortcut {
        sequences: [StandardKey.Back, "Alt+Left", "Back"]
        enabled: scope.intercepts && scope.visible
        onActivated: scope.back()
    }

    // One back action: pops the route directly when allowed, else handles it here.
    function back() {
        const route = ViewTree.ancestorWith(scope, "isRouteHost")
        const navigator = ViewTree.ancestorWith(scope, "isAppNavigator")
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
        exitDialog.open()
    }

    Dialog {
        id: exitDialog
        objectName: "exitDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 360, 360)
        title: scope.isAmharic ? "ከመተግበሪያው ይውጡ?" : "Exit the app?"
        property bool answer: false
        onAboutToShow: answer = false
        onClosed: {
            scope.dialogShowing = false
            if (answer && scope.visible)
                Qt.quit()
        }

        Label {
            width: exitDialog.availableWidth
            wrapMode: Text.Wrap
            text: scope.isAmharic ? "መተግበሪያውን መዝጋት ይፈልጋሉ?" : "Would you like to close Veltrane?"
            color: AppTheme.colors.onSurfaceVariant
        }

        footer: DialogButtonBox {
            Button {
                objectName: "exitStayButton"
                text: scope.isAmharic ? "ይቆዩ" : "Stay"
                flat: true
                onClicked: { exitDialog.answer = false; exitDialog.close() }
            }
            Button {
                objectName: "exitConfirmButton"
                text: scope.isAmharic ? "ውጣ" : "Exit"
                highlighted: true
                onClicked: { exitDialog.answer = true; exitDialog.close() }
            }
        }
    }
}
