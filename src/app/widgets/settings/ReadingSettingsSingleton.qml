pragma Singleton
import QtQuick

// Opens the reading settings over the window of `context` (showReadingSettings): a dialog on a wide
// window, a bottom sheet elsewhere. Returns the popup; it closes and goes away by itself.
QtObject {
    id: launcher

    // Looked up by type name when first needed (the popup uses this module's types).
    property Component popupComponent: null

    function show(context) {
        // The application's top view: the child of the window's content item (the popups' overlay,
        // another child of it, is then not part of what the glass blurs).
        let root = context
        while (root && root.parent && root.parent.parent)
            root = root.parent
        if (!root)
            return null
        if (!popupComponent)
            popupComponent = Qt.createQmlObject("import QtQuick\nimport Veltrane\nComponent { ReadingSettingsPopup {} }",
                                                launcher, "ReadingSettingsPopup")
        const popup = popupComponent.createObject(root, { root: root })
        popup.open()
        return popup
    }
}
