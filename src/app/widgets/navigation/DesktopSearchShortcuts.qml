import QtQuick

// Binds Control+K and Meta+K (held-down repeats too) to `activated` around its content, which takes the
// keyboard focus when first shown.
FocusScope {
    id: shortcuts
    default property alias content: holder.data
    signal searchRequested()
    focus: true

    Shortcut {
        sequences: ["Ctrl+K", "Meta+K"]
        autoRepeat: true
        context: Qt.WindowShortcut
        enabled: shortcuts.visible
        onActivated: shortcuts.searchRequested()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    Component.onCompleted: forceActiveFocus()
}
