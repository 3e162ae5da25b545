import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// The reader's study room and desktop study sidebar. `openStudyRoom` studies the first selected verse,
// else the current one: on the desktop layout in the tool panel beside the text (the selection is
// then cleared), elsewhere in the study center sheet over the reader (the selection stays). On the
// desktop layout this item is the sidebar itself: the tool panel's view when one is open, else the
// study tools for the selected verse, while `studySidebarVisible`.
Item {
    id: room
    objectName: "readerStudyRoom"

    property MainProvider mainProvider
    property bool desktop: false
    // Moves the reader to a study verse key ("Gen.1.1", "Gen.1.1-Gen.1.3"): the reader's navigateToVerse.
    property var navigateHandler: null
    // The study views are loaded by file when first opened: the page that holds the room does not load
    // their types. The study center and the search are made afresh each time; the Strong's entry is
    // handed to the study views, which make one for each number.
    OnFirstUse { id: studyCenter; source: "../../widgets/study/StudyCenterSheet.qml" }
    OnFirstUse { id: strongsEntry; source: "../../widgets/strongs/StrongsEntryDetails.qml" }
    OnFirstUse { id: search; source: "../search/SearchPage.qml" }
    // Opens the study center and the comparison in sheets.
    OnFirstUse { id: launcher; source: "../../widgets/study/StudyCenterSheetLauncher.qml" }

    property bool studySidebarVisible: true
    // The view shown in the desktop tool panel, or null.
    property Item toolPanel: null
    readonly property bool sidebarShown: desktop && (studySidebarVisible || toolPanel !== null)

    visible: sidebarShown

    StudyRoomState {
        id: verses
        mainProvider: room.mainProvider
    }

    // Opens the study center for the selected (or current) verse; nothing without either. Gives the
    // modal sheet, or null.
    function openStudyRoom(initialTab) {
        const verse = verses.roomVerse
        if (!verse)
            return null
        const compared = verses.roomComparisonVerses
        if (desktop) {
            // A fresh study center every time, so that every opening starts anew.
            openDesktopToolPanel(studyCenter.component().createObject(null, {
                objectName: "studyRoomCenter", mainProvider: room.mainProvider,
                closeHandler: room.closeDesktopToolPanel, navigateHandler: room.navigateHandler,
                strongsEntryDetails: strongsEntry.component(),
                verse: verse, comparisonVerses: compared, initialTab: initialTab || 0 }))
            verses.clearSelection()
            return null
        }
        return launcher.made().showStudyCenterSheet(room, navigateHandler, mainProvider, verse, compared, initialTab || 0)
    }

    // The reader's compare action: the selected verses (else the current one) across the versions on
    // the device, in a sheet over the reader. Gives the sheet, or null.
    function openVersionComparison() {
        const compared = verses.roomComparisonVerses
        return launcher.made().showCompareVersionsSheet(room, mainProvider, compared)
    }

    // Shows a view in the desktop tool panel in place of the one there, and the sidebar with it.
    function openDesktopToolPanel(view) {
        const previous = toolPanel
        toolPanel = view
        if (view)
            view.parent = panelHolder
        studySidebarVisible = true
        if (previous && previous !== view)
            previous.destroy()
    }
    function closeDesktopToolPanel() {
        clearToolPanel()
        if (desktop)
            studySidebarVisible = false
    }
    // Escape: the view's own close when it has one (the search brings the study tools back), else
    // the tool panel and the sidebar go.
    function closeToolView() {
        if (toolPanel && toolPanel.closeHandler)
            toolPanel.closeHandler()
        else
            closeDesktopToolPanel()
    }
    // The tool panel's view is gone: the keys it may have held go back to the reader.
    signal toolViewClosed()
    // Takes the tool panel's view away; the sidebar shows the study tools again.
    function clearToolPanel() {
        const previous = toolPanel
        toolPanel = null
        if (previous) {
            previous.destroy()
            toolViewClosed()
        }
    }
    // The reader's search in the tool panel, ready for typing; its close brings the study tools back.
    function openSearch(pageController) {
        const page = search.component().createObject(null, {
            pageController: pageController, closeHandler: room.clearToolPanel })
        openDesktopToolPanel(page)
        page.focusField()
    }
    // The desktop toolbar's study button: off also empties the tool panel.
    function toggleStudySidebar() {
        studySidebarVisible = !studySidebarVisible
        if (!studySidebarVisible)
            clearToolPanel()
    }

    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 1
        color: AppTheme.colors.outlineVariant
    }

    Item {
        id: panelHolder
        objectName: "desktopToolPanelHolder"
        anchors.fill: parent
        anchors.leftMargin: 1
        // The tool panel's view fills the sidebar.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.fill = panelHolder
        }
    }

    Loader {
        objectName: "studySidebarLoader"
        anchors.fill: parent
        anchors.leftMargin: 1
        active: room.sidebarShown && room.toolPanel === null
        source: "../../widgets/study/DesktopStudyToolsPanel.qml"
        onLoaded: {
            item.mainProvider = Qt.binding(() => room.mainProvider)
            item.closeHandler = () => { room.studySidebarVisible = false }
            item.navigateHandler = Qt.binding(() => room.navigateHandler)
            item.strongsEntryDetails = strongsEntry.component()
        }
    }
}
