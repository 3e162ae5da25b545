import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The version sheet until the version sheets land: the versions on the device, the other pane's left
// out; a tap chooses one.
Popup {
    id: sheet
    objectName: "versionSheet"

    property var versions: []
    property string title
    property string selectedId
    property string otherId
    property int pane: -1
    signal chosen(int pane, string versionId)

    function openFor(forPane, sheetTitle, selected, other) {
        pane = forPane
        title = sheetTitle
        selectedId = selected
        otherId = other
        open()
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    width: parent ? Math.min(parent.width, 480) : 400
    height: Math.min(parent ? parent.height * 0.6 : 400, list.contentHeight + 80)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    background: Rectangle { color: AppTheme.colors.surface; radius: 20 }

    Column {
        anchors.fill: parent
        spacing: 8
        Label {
            text: sheet.title !== "" ? sheet.title : "Bible Versions"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        ListView {
            id: list
            objectName: "versionList"
            width: parent.width
            height: parent.height - 40
            clip: true
            model: sheet.versions.filter(id => id !== sheet.otherId)
            delegate: ItemDelegate {
                required property string modelData
                width: ListView.view.width
                text: modelData + (modelData === sheet.selectedId ? "  ✓" : "")
                onClicked: {
                    sheet.close()
                    sheet.chosen(sheet.pane, modelData)
                }
            }
        }
    }
}
