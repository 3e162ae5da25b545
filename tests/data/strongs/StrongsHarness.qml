import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The Strong's views for their view tests: an entry view (with or without a navigate callback), the
// desktop panel, and the reader's Strong's action that fills the panel.
Item {
    id: harness
    width: 900
    height: 1000

    property string entryId
    property var entryValue: ({})
    property bool withNavigate: false
    property var navigated: []
    property var panelData: null
    property string panelSubtitle

    readonly property alias action: action

    function showEntry(id, entry, navigate) {
        entryId = ""
        entryValue = entry
        withNavigate = navigate
        entryId = id
    }
    function showPanel(data) { panelData = data }
    function runStrongsAction(verse) { action.show(verse) }

    Loader {
        anchors.fill: parent
        active: harness.entryId !== ""
        sourceComponent: Flickable {
            objectName: "entryScroller"
            contentWidth: width
            contentHeight: entryView.implicitHeight + 40
            StrongsEntryDetails {
                id: entryView
                x: 20
                y: 20
                width: parent.width - 40
                strongsId: harness.entryId
                entry: harness.entryValue
                navigateHandler: harness.withNavigate ? (key => harness.navigated = harness.navigated.concat([key])) : null
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: !!harness.panelData
        sourceComponent: DesktopStrongsPanel {
            strongsIds: harness.panelData.strongsIds
            kjvText: harness.panelData.kjvText
            positionMap: harness.panelData.positionMap
        }
    }

    StrongsReaderAction {
        id: action
        context: harness
        provider: MainProvider
        onPanelReady: (subtitle, data) => {
            harness.panelSubtitle = subtitle
            harness.panelData = data
        }
    }
}
