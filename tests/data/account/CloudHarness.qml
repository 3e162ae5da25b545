import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The account area's dialogs and sheets for the view tests: the verse-error dialog, the update sheet,
// the reader's prompts (their layer with a stand-in reader page) and the support sheet.
Item {
    id: harness
    width: 420
    height: 860

    property alias promptsLayer: promptsLayer
    property alias reportDialog: reportDialog
    property var updateSheet: null

    Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
    // The reader under the prompts holds the keys, and Escape closes its panels.
    property int readerEscapes: 0
    Item {
        focus: true
        Keys.onEscapePressed: harness.readerEscapes++
    }

    function openReport(verse, versionId) { reportDialog.openFor(verse, versionId) }
    function openUpdate(release) {
        updateSheet = updateComponent.createObject(harness, { release: release })
        updateSheet.open()
        return updateSheet
    }
    function startPrompts() { promptsLayer.prompts.run() }
    function openSupport() { promptsLayer.openSupportSheet() }
    // Something over the reader: the invitation is not shown then.
    function coverReader() { cover.open() }
    function uncoverReader() { cover.close() }

    ReportErrorDialog { id: reportDialog }
    Component { id: updateComponent; UpdateSheet {} }
    ReaderPromptsLayer { id: promptsLayer; page: null }
    Popup {
        id: cover
        contentItem: Label { objectName: "coverLabel"; text: "cover" }
    }
}
