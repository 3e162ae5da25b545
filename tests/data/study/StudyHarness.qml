import QtQuick
import Veltrane

// The study views on their own, for the study view tests: each function shows one view in the
// harness (embedded) or over it (modal), and records what the views asked of their host.
Item {
    id: harness
    width: 1100
    height: 800

    property Item shown: null
    property QtObject sheet: null
    property var navigated: []
    property int closes: 0
    property bool desktop: true

    function navigate(key) { navigated = navigated.concat([key]) }
    function hostClose() { closes += 1 }

    function clear() {
        if (shown) {
            shown.visible = false
            shown.destroy()
        }
        shown = null
        navigated = []
        closes = 0
    }
    function show(component, properties) {
        clear()
        shown = component.createObject(area, properties)
        return shown
    }

    Item {
        id: area
        anchors.fill: parent
    }

    Component { id: panel; DesktopCommentaryPanel { anchors.fill: parent } }
    Component { id: center; StudyCenterSheet { anchors.fill: parent } }
    Component { id: tools; DesktopStudyToolsPanel { anchors.fill: parent } }
    Component { id: compare; CompareVersionsContent { anchors.fill: parent } }
    Component {
        id: room
        Item {
            anchors.fill: parent
            property alias studyRoom: studyRoom
            ReaderStudyRoom {
                id: studyRoom
                anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
                width: 420
                mainProvider: MainProvider
                desktop: harness.desktop
                navigateHandler: harness.navigate
            }
        }
    }
    StudyCenterSheetLauncher { id: launcher }
    Component { id: plainView; Item {} }
    // A view of that name in the room's tool panel.
    function openToolView(studyRoom, name) {
        studyRoom.openDesktopToolPanel(plainView.createObject(null, { objectName: name }))
    }

    function openPanel(commentaries, label) {
        return show(panel, { commentaries: commentaries, referenceLabel: label })
    }
    function openCenter(verse, initialTab, compared, embedded) {
        if (embedded)
            return show(center, { mainProvider: MainProvider, verse: verse, initialTab: initialTab,
                                  comparisonVerses: compared, closeHandler: harness.hostClose,
                                  navigateHandler: harness.navigate })
        clear()
        sheet = launcher.showStudyCenterSheet(harness, harness.navigate, MainProvider, verse, compared, initialTab)
        return sheet.studyCenter
    }
    function openTools() {
        return show(tools, { mainProvider: MainProvider, closeHandler: harness.hostClose, navigateHandler: harness.navigate })
    }
    function openCompare(verses, embedded) {
        const view = show(compare, { mainProvider: MainProvider, verses: verses,
                                     closeHandler: embedded ? harness.hostClose : null })
        view.dismissRequested.connect(() => { harness.closes += 100 })
        return view
    }
    function openRoom(desktop) {
        harness.desktop = desktop
        return show(room, {}).studyRoom
    }
}
