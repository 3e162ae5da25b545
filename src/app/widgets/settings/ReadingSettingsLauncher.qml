import QtQuick
import Veltrane

// Opens the reading settings over the window of `context` (showReadingSettings): a dialog on a wide
// window, a bottom sheet elsewhere. The view that offers the settings holds one launcher.
QtObject {
    id: launcher

    // Loaded when first shown: the view that holds the launcher does not need the popup's types.
    readonly property OnFirstUse popup: OnFirstUse { source: "ReadingSettingsPopup.qml" }

    // Returns the popup; it closes and goes away by itself.
    function show(context) {
        // The application's top view: the child of the window's content item (the popups' overlay,
        // another child of it, is then not part of what the glass blurs).
        let root = context
        while (root && root.parent && root.parent.parent)
            root = root.parent
        if (!root)
            return null
        const shown = popup.component().createObject(root, { root: root })
        shown.open()
        return shown
    }
}
