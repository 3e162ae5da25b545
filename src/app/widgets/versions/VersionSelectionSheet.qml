import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The version sheet that hands the chosen version to its caller: `selectionHandler(id)` is called
// with the id of a downloaded version; when it returns a promise the sheet waits for it, then closes
// if it is still shown. The other pane's version is left out.
DraggableSheet {
    id: sheet
    objectName: "versionSelectionSheet"

    property MainProvider mainProvider
    property string title
    property string selectedVersionId
    property string otherVersionId
    property var selectionHandler: null

    readonly property VersionSelectionSheetState sheetState: VersionSelectionSheetState {
        mainProvider: sheet.mainProvider
        selectedVersionId: sheet.selectedVersionId
        otherVersionId: sheet.otherVersionId
        onChosen: id => {
            const result = sheet.selectionHandler ? sheet.selectionHandler(id) : undefined
            Promise.resolve(result).then(() => { if (sheet.shown) sheet.close() },
                                         () => { if (sheet.shown) sheet.close() })
        }
    }

    Component.onCompleted: sheetState.open()
    onClosed: sheetState.close()

    VersionPickerSurface {
        anchors.fill: parent
        title: sheet.title
        glass: sheet.glass
        onSearchEdited: text => sheet.sheetState.query = text
        onCloseRequested: sheet.close()

        VersionSheetContent {
            sheetState: sheet.sheetState
            readerSheet: false
            onTappedRow: id => sheet.sheetState.choose(id)
        }
    }
}
