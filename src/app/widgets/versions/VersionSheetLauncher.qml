import QtQuick
import Veltrane

// Opens the version sheets over the window of `context`; each returns at once with the sheet, which
// goes away by itself once closed. The reader page holds one launcher.
//
//     launcher.showVersionSelectionSheet(item, MainProvider.secondaryVersion, MainProvider.selectedVersion,
//                                        id => ..., MainProvider, "Select Second Version")
QtObject {
    id: launcher

    // Each sheet is loaded when first shown: the view that holds the launcher does not need its types.
    readonly property OnFirstUse selectorSheet: OnFirstUse { source: "VersionSelectorSheet.qml" }
    readonly property OnFirstUse selectionSheet: OnFirstUse { source: "VersionSelectionSheet.qml" }

    // The window's top view (the popups' overlay is then not part of what glass blurs).
    function rootOf(context) {
        let root = context
        while (root && root.parent && root.parent.parent)
            root = root.parent
        return root
    }

    function showVersionSelectionSheet(context, selectedVersionId, otherVersionId, onSelected, mainProvider, title) {
        const root = rootOf(context)
        if (!root)
            return null
        const sheet = selectionSheet.component().createObject(root, {
            root: root, mainProvider: mainProvider, title: title,
            selectedVersionId: selectedVersionId || "", otherVersionId: otherVersionId || "",
            selectionHandler: onSelected })
        sheet.open()
        return sheet
    }

    function showVersionSheet(context, mainProvider, pageController) {
        const root = rootOf(context)
        if (!root)
            return null
        const sheet = selectorSheet.component().createObject(root, { root: root, mainProvider: mainProvider, pageController: pageController })
        sheet.open()
        return sheet
    }
}
