import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The split view: the current chapter in the selected version (primary pane, left or on top) beside
// the same chapter in a second version (secondary pane, right or below), the control bar on the
// splitter. The panes follow each other's scrolling through SplitViewWidgetState.
Item {
    id: view
    objectName: "splitView"

    signal versionSheetRequested(int pane, string title, string selectedId, string otherId)
    signal verseTapped(var verse, int globalIndex)
    signal crossReferencesRequested(var verse, int globalIndex)
    signal navigateToVerse(string key)
    signal noteTapped(string noteKey)
    signal chapterModelShown(var model)
    signal scrollStarted()
    signal scrollUpdated(real delta, real offset, bool outOfRange)
    signal scrollEnded(real offset)
    function choose(pane, versionId) { split.choosePaneVersion(pane, versionId) }

    // The list the keys scroll: the pane last pressed, the primary one at first.
    property int focusedPane: SplitViewWidgetState.Primary
    readonly property ListView focusedList: focusedPane === SplitViewWidgetState.Secondary ? secondary.list : primary.list
    // The other pane's, which follows it.
    readonly property ListView followingList: focusedPane === SplitViewWidgetState.Secondary ? primary.list : secondary.list

    SplitViewWidgetState {
        id: split
        provider: MainProvider
        onVersionSheetRequested: (pane, title, selectedId, otherId) => view.versionSheetRequested(pane, title, selectedId, otherId)
    }
    readonly property bool vertical: split.isVerticalSplit
    readonly property real extent: vertical ? width : height
    // How far the controls on the divider reach into each pane (half the column's width, or half the
    // bar's height).
    readonly property real controlsReach: vertical ? 28 : 20

    component Pane: ReaderChapterPane {
        id: paneView
        required property int pane
        onVerseTapped: (verse, globalIndex) => view.verseTapped(verse, globalIndex)
        onCrossReferencesRequested: (verse, globalIndex) => view.crossReferencesRequested(verse, globalIndex)
        onNavigateToVerse: key => view.navigateToVerse(key)
        onNoteTapped: noteKey => view.noteTapped(noteKey)
        onChapterModelShown: model => view.chapterModelShown(model)
        onScrollStarted: view.scrollStarted()
        onScrollUpdated: (delta, offset, outOfRange, byDrag) => {
            if (byDrag)
                split.paneDragged(paneView.pane)
            view.scrollUpdated(delta, offset, outOfRange)
        }
        onScrollEnded: offset => {
            split.paneScrollEnded(paneView.pane)
            view.scrollEnded(offset)
        }
        PointHandler {
            onActiveChanged: if (active) view.focusedPane = paneView.pane
        }
    }

    Pane {
        id: primary
        objectName: "primaryPane"
        pane: SplitViewWidgetState.Primary
        paneId: "left"
        // Its text keeps clear of the controls on the divider.
        rightInset: view.vertical ? view.controlsReach : 0
        bottomInset: view.vertical ? 0 : view.controlsReach
        x: 0
        y: 0
        width: view.vertical ? view.width * split.splitRatio - 1 : view.width
        height: view.vertical ? view.height : view.height * split.splitRatio - 1
        chapterKey: split.primaryChapterKey
        versionId: split.primaryVersion
        scrollController: split.primaryController
    }
    Pane {
        id: secondary
        objectName: "secondaryPane"
        pane: SplitViewWidgetState.Secondary
        paneId: "right"
        leftInset: view.vertical ? view.controlsReach : 0
        topInset: view.vertical ? 0 : view.controlsReach
        x: view.vertical ? view.width * split.splitRatio + 1 : 0
        y: view.vertical ? 0 : view.height * split.splitRatio + 1
        width: view.vertical ? view.width - x : view.width
        height: view.vertical ? view.height : view.height - y
        chapterKey: split.secondaryChapterKey
        versionId: split.secondaryVersion
        scrollController: split.secondaryController
    }

    Rectangle {
        color: AppTheme.colors.outlineVariant
        x: view.vertical ? view.width * split.splitRatio - 1 : 0
        y: view.vertical ? 0 : view.height * split.splitRatio - 1
        width: view.vertical ? 2 : view.width
        height: view.vertical ? view.height : 2
    }

    // The control bar on the splitter.
    Rectangle {
        objectName: "splitControls"
        radius: 20
        color: AppTheme.colors.surfaceContainerHighest
        width: view.vertical ? 56 : controls.implicitWidth + 16
        height: view.vertical ? controls.implicitHeight + 16 : 40
        x: view.vertical ? view.width * split.splitRatio - 28 : (view.width - width) / 2
        y: view.vertical ? (view.height - height) / 2 : view.height * split.splitRatio - 20

        Grid {
            id: controls
            anchors.centerIn: parent
            columns: view.vertical ? 1 : 4
            spacing: 4
            ToolButton {
                objectName: "splitPrimaryVersion"
                text: split.primaryVersion
                rotation: view.vertical ? 90 : 0
                onClicked: split.showVersionSheet(SplitViewWidgetState.Primary)
            }
            ToolButton {
                text: view.vertical ? "⇅" : "⇄"
                onClicked: split.toggleOrientation()
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: view.vertical ? AppMessages.t("split_horizontal") : AppMessages.t("split_vertical")
            }
            ToolButton {
                objectName: "splitterLock"
                text: split.splitterMovable ? "🔓" : "🔒"
                onClicked: split.toggleSplitterLock()
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: split.splitterMovable ? AppMessages.t("split_lock") : AppMessages.t("split_unlock")
            }
            ToolButton {
                objectName: "splitSecondaryVersion"
                text: split.secondaryVersion
                rotation: view.vertical ? 270 : 0
                onClicked: split.showVersionSheet(SplitViewWidgetState.Secondary)
            }
        }
        DragHandler {
            target: null
            enabled: split.splitterMovable
            cursorShape: view.vertical ? Qt.SizeHorCursor : Qt.SizeVerCursor
            property real last: 0
            onActiveChanged: last = view.vertical ? centroid.scenePosition.x : centroid.scenePosition.y
            onCentroidChanged: {
                if (!active)
                    return
                const now = view.vertical ? centroid.scenePosition.x : centroid.scenePosition.y
                split.dragSplitter(now - last, view.extent)
                last = now
            }
        }
    }

    // The chapter swipe over both panes.
    DragHandler {
        target: null
        yAxis.enabled: false
        property point last
        onActiveChanged: {
            if (active) {
                last = centroid.position
                split.dragStarted()
            } else {
                split.dragEnded(centroid.velocity.x)
            }
        }
        onCentroidChanged: {
            if (!active)
                return
            split.dragUpdated(centroid.position.x - last.x, centroid.position.y - last.y)
            last = centroid.position
        }
    }
}
