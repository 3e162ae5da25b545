import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The reader's own version sheet ("Select Bible Version"): a tap on a downloaded version switches the
// reader to it and closes the sheet at once; a long press on a downloaded version opens its manage
// sheet.
DraggableSheet {
    id: sheet
    objectName: "versionSelectorSheet"

    property MainProvider mainProvider
    property var pageController: null
    readonly property VersionSelectorSheetState sheetState: VersionSelectorSheetState {
        mainProvider: sheet.mainProvider
        pageController: sheet.pageController
        onCloseRequested: sheet.close()
    }

    Component.onCompleted: sheetState.open()
    onClosed: sheetState.close()

    readonly property Component manageSheet: Component { VersionManageSheet {} }

    VersionPickerSurface {
        anchors.fill: parent
        title: AppMessages.t("version_sheet_title")
        glass: sheet.glass
        onSearchEdited: text => sheet.sheetState.query = text
        onCloseRequested: sheet.close()

        VersionSheetContent {
            sheetState: sheet.sheetState
            readerSheet: true
            onTappedRow: id => sheet.sheetState.choose(id)
            onLongPressedRow: (id, name) => {
                if (!sheet.sheetState.canManage(id))
                    return
                const manage = sheet.manageSheet.createObject(sheet.root, {
                    root: sheet.root, versionId: id, versionName: name,
                    onScreen: sheet.sheetState.isProtected(id), sheetState: sheet.sheetState })
                manage.open()
            }
        }
    }
}
