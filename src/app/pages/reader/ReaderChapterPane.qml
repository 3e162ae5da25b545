import QtQuick
import Veltrane

// A chapter view of the reader, built anew for every chapter and version it shows, so that a new
// chapter starts with a list of its own at its own scroll position. It passes on the view's taps and
// reports the user's scrolling of the list: start, each move with its delta, end.
Item {
    id: pane
    // Rows scrolled past the pane's edges are neither seen nor tapped there (over the bars).
    clip: true

    property string chapterKey
    property string versionId
    property string paneId: "main"
    property QtObject scrollController: null
    property bool isDesktopLayout: false
    // Room kept clear at the pane's edges, where the split view's controls lie.
    property real leftInset: 0
    property real rightInset: 0
    property real topInset: 0
    property real bottomInset: 0
    // The chapter view shown, and its list (none while no chapter is shown).
    property ChapterView chapterView: null
    readonly property ListView list: chapterView ? chapterView.list : null

    signal verseTapped(var verse, int globalIndex)
    signal crossReferencesRequested(var verse, int globalIndex)
    signal navigateToVerse(string key)
    signal noteTapped(string noteKey)
    // A new chapter view's model, for what marks its rows from outside (cross-reference keys).
    signal chapterModelShown(var model)
    signal scrollStarted()
    // byDrag: the user's finger or mouse moves the list (not a fling going on by itself).
    signal scrollUpdated(real delta, real offset, bool outOfRange, bool byDrag)
    signal scrollEnded(real offset)

    readonly property string identity: chapterKey.length > 0 ? chapterKey + "-" + versionId : ""
    Repeater {
        id: views
        onItemAdded: (index, item) => {
            pane.chapterView = item
            pane.chapterModelShown(item.chapterModel)
        }
        onItemRemoved: (index, item) => { if (pane.chapterView === item) pane.chapterView = null }
        model: pane.identity.length > 0 ? [{ identity: pane.identity, chapterKey: pane.chapterKey, versionId: pane.versionId }] : []
        delegate: ChapterView {
            required property var modelData
            x: pane.leftInset
            y: pane.topInset
            width: pane.width - pane.leftInset - pane.rightInset
            height: pane.height - pane.topInset - pane.bottomInset
            chapterKey: modelData.chapterKey
            versionId: modelData.versionId
            paneId: pane.paneId
            isDesktopLayout: pane.isDesktopLayout
            // A view on its way out lets go of the controller before the next chapter's takes it.
            scrollController: modelData.identity === pane.identity ? pane.scrollController : null
            onVerseTapped: (verse, globalIndex) => pane.verseTapped(verse, globalIndex)
            onCrossReferencesRequested: (verse, globalIndex) => pane.crossReferencesRequested(verse, globalIndex)
            onNavigateToVerse: key => pane.navigateToVerse(key)
            onNoteTapped: noteKey => pane.noteTapped(noteKey)
        }
    }

    Connections {
        target: pane.list
        property real lastY: 0
        function onMovementStarted() {
            lastY = pane.list.contentY
            pane.scrollStarted()
        }
        function onContentYChanged() {
            const list = pane.list
            if (list.moving) {
                const offset = list.contentY - list.originY
                pane.scrollUpdated(list.contentY - lastY, offset,
                                   offset < 0 || offset > Math.max(0, list.contentHeight - list.height), list.dragging)
            }
            lastY = list.contentY
        }
        function onMovementEnded() { pane.scrollEnded(pane.list.contentY) }
    }
}
