import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A sheet of the settings hub over the window: `sheet` made with `sheetProperties`, at `initialFraction`
// of the window's height (draggable between the minimum and the maximum). The sheet's closeRequested
// closes it; once closed the host goes away, and the sheet's `shown` (where it has one) turns false.
DraggableSheet {
    id: host
    objectName: "settingsSheetHost"

    property Component sheet
    property var sheetProperties: ({})
    property Item sheetItem: null

    initialFraction: 0.7
    minFraction: 0.3
    maxFraction: 0.9

    Item {
        id: slot
        anchors.fill: parent
    }

    Component.onCompleted: {
        sheetItem = sheet.createObject(slot, sheetProperties)
        if (!sheetItem)
            return
        sheetItem.anchors.fill = slot
        if (sheetItem.closeRequested)
            sheetItem.closeRequested.connect(() => host.close())
    }
    onShownChanged: if (!shown && sheetItem && sheetItem.shown !== undefined) sheetItem.shown = false
}
