import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import Veltrane

// The reader's verse actions over its reading area: the selection toolbar with its More sheet and
// action customizer, the tag dialog, the desktop tool panel (left, right or below the text), and the
// notice that the cross-reference database could not be opened. The handlers are one set
// (ReaderVerseActionHandlers); the chapter views call showCrossReferences and navigateToVerse, and
// hand their models to attachChapterModel for the cross-reference marks.
//
// The actions whose views other screens provide end in a function named after that view
// (showNoteDialog, showStudyCenter, openCompareVersions, openCommunityPage, showReportDialog,
// toolViewFor); the page provides openNoteFor, addToMemorization, openStudyRoom and
// openVersionComparison. The community says it is not available yet.
Item {
    id: selectionLayer
    objectName: "readerSelectionLayer"

    property Item page: null
    property AppNavigator navigator: null
    property QtObject pageController: null
    property Item blurSource: null
    property bool desktopLayout: false
    // On the desktop layout a tool panel opens in the study room's sidebar (ReaderStudyRoom).
    property Item studyRoom: null
    readonly property bool panelInSidebar: desktopLayout && studyRoom !== null
    // Room kept free under the toolbar (a floating navigation bar).
    property real bottomInset: 0

    readonly property alias handlers: handlers
    readonly property alias panelState: panelState
    // The tool panel shown: {tool, title, subtitle, icon, data}, or null.
    property var toolPanel: null
    // What the tool panel takes of the reading area at each side.
    readonly property real panelLeftInset: panel.visible && !desktopLayout && panelState.position === DesktopToolPanelState.Left ? panel.width + 8 : 0
    readonly property real panelRightInset: panel.visible && (desktopLayout || panelState.position === DesktopToolPanelState.Right) ? panel.width + 8 : 0
    readonly property real panelBottomInset: panel.visible && !desktopLayout && panelState.position === DesktopToolPanelState.Bottom ? panel.height + 8 : 0

    ReaderVerseActionHandlers {
        id: handlers
        provider: MainProvider
        page: selectionLayer.page ? selectionLayer.page : selectionLayer
        pageController: selectionLayer.pageController
        onAiChatPrepared: (label, passages, verses) => selectionLayer.showAiChat(label, passages, verses)
        onCrossReferenceKeysChanged: selectionLayer.applyKeysToChapterModels()
        onCrossReferencesHandled: if (crossReferencesUnusable) unusableDialog.made().open()
    }
    DesktopToolPanelState { id: panelState }
    Component.onCompleted: {
        handlers.loadCrossReferenceKeys()
        if (selecting)
            toolbarUse.made()
    }

    // ---- chapter views ----

    property var chapterModels: []
    function attachChapterModel(model) {
        if (!model || chapterModels.indexOf(model) >= 0)
            return
        chapterModels = chapterModels.concat([model])
        handlers.applyCrossReferenceKeys(model)
    }
    function applyKeysToChapterModels() {
        chapterModels = chapterModels.filter(model => model !== null)
        for (const model of chapterModels)
            handlers.applyCrossReferenceKeys(model)
    }
    function showCrossReferences(verse, globalIndex) { handlers.showCrossReferences(verse, globalIndex) }
    function navigateToVerse(key) { handlers.navigateToVerse(key) }

    // ---- the actions ----

    function runAction(actionId) {
        switch (actionId) {
        case "copy": handlers.copySelectedVerses(); break
        case "share": handlers.shareSelectedVerses(); break
        case "note": showNoteDialog(handlers.firstSelectedVerse()); break
        case "more": openMoreSheet(); break
        case "commentary": showCommentary(); break
        case "strongs": showStrongs(); break
        case "study_room": showStudyCenter(handlers.firstSelectedVerse(), 0); break
        case "compare": openCompareVersions(handlers.selectedVerses()); break
        case "ask_ai": handlers.prepareAiChat(); break
        case "memorize": if (page && page.addToMemorization) page.addToMemorization(); break
        case "image": shareAsImage(); break
        case "tag": showTagSelector(); break
        case "community": shareToCommunity(); break
        case "widget": sendToWidget(); break
        case "report": reportError(); break
        }
    }

    // The note dialog of the first selected verse ({book, chapter, verse, verseEnd, text, key}); the
    // selection is cleared when it closes.
    function showNoteDialog(verse) {
        if (!verse || verse.key === undefined)
            return
        if (page && page.openNoteFor)
            page.openNoteFor(verse.key)
        handlers.clearSelection()
    }
    // The study center sheet at a tab (0 commentary, 1 Strong's) for the verse.
    function showStudyCenter(verse, tab) {
        if (!verse || verse.key === undefined || !page || !page.openStudyRoom)
            return
        page.openStudyRoom(tab)
    }
    // The version comparison sheet for the selected verses; the selection is kept.
    function openCompareVersions(verses) {
        if (verses.length === 0 || !page || !page.openVersionComparison)
            return
        page.openVersionComparison()
    }
    // The community page with a passage to post ({book, chapter, verse, version, reference, text}).
    function openCommunityPage(passage) {
        if (navigator && navigator.pages)
            navigator.pushPage(navigator.pages.routePage(3), { initialPassage: passage })
    }
    // The error-report dialog for a verse ({book, chapter, verse, verseEnd, text}) of the version.
    function showReportDialog(verse, versionId) {
        reportDialog.made().openFor(verse, versionId)
    }
    // The view of the tool panel shown, in a tool panel's loader: made afresh for every tool opened,
    // from that tool's record (and loaded by file when first shown).
    function showToolView(loader) {
        const panel = toolPanel
        if (!panel) {
            loader.source = ""
        } else if (panel.tool === "commentary") {
            loader.setSource("../../widgets/study/DesktopCommentaryPanel.qml", {
                commentaries: panel.data.commentaries, referenceLabel: panel.subtitle })
        } else if (panel.tool === "strongs") {
            loader.setSource("../../widgets/strongs/DesktopStrongsPanel.qml", {
                strongsIds: panel.data.strongsIds, kjvText: panel.data.kjvText, positionMap: panel.data.positionMap })
        } else {
            loader.setSource("../assistant/AiChatPage.qml", {
                verses: panel.data.verses || [], referenceLabel: panel.subtitle, versionId: panel.data.versionId || "",
                groundedPassages: panel.data.passages || [], closeHandler: () => selectionLayer.closeToolPanel(),
                framed: true })
        }
    }
    component ToolViewLoader: Loader {
        anchors.fill: parent
        readonly property var panelShown: selectionLayer.toolPanel
        onPanelShownChanged: selectionLayer.showToolView(this)
        Component.onCompleted: selectionLayer.showToolView(this)
    }
    // The passage chat about the selection: in the "Explain" tool panel where the reader has tool
    // panels, else in a sheet over the reader. The selection is cleared either way.
    function showAiChat(label, passages, verses) {
        const data = { passages: passages, verses: verses, versionId: MainProvider.selectedVersion }
        if (panelState.useDesktopToolPanels(selectionLayer.Window.width)) {
            openToolPanel("ask_ai", AppMessages.t("ai_chat_title"), label, "auto_awesome", data)
            return
        }
        handlers.clearSelection()
        aiSheet.made().show(label, data)
    }
    OnFirstUse { id: aiSheet; source: "../assistant/AiChatSheet.qml" }
    OnFirstUse { id: reportDialog; source: "../../widgets/reports/ReportErrorDialog.qml" }
    StrongsReaderAction {
        id: strongsAction
        context: selectionLayer
        provider: MainProvider
        onPanelReady: (subtitle, data) => selectionLayer.openToolPanel("strongs", AppMessages.t("verse_action_strongs"), subtitle, "travel_explore", data)
    }
    CommentaryReaderAction {
        id: commentaryAction
        context: selectionLayer
        provider: MainProvider
        onPanelReady: (subtitle, commentaries) => selectionLayer.openToolPanel("commentary", AppMessages.t("verse_action_commentary"), subtitle, "menu_book", { commentaries: commentaries })
    }

    // While a tool action looks its verse up (a first read of the commentary file takes seconds), a
    // progress indicator in the middle of the reading area until its panel opens.
    BusyIndicator {
        objectName: "toolActionProgress"
        anchors.centerIn: parent
        running: strongsAction.busy || commentaryAction.busy
        visible: running
    }

    function showStrongs() {
        if (handlers.selectionSize() !== 1)
            return
        const verse = handlers.firstSelectedVerse()
        if (!panelState.useDesktopToolPanels(selectionLayer.Window.width)) {
            // The study room studies the selected verse: opened before the selection is cleared.
            showStudyCenter(verse, 1)
            handlers.clearSelection()
            return
        }
        handlers.clearSelection()
        strongsAction.show(verse)
    }
    function showCommentary() {
        if (handlers.selectionSize() !== 1)
            return
        const verse = handlers.firstSelectedVerse()
        if (!panelState.useDesktopToolPanels(selectionLayer.Window.width)) {
            // The study room at its Fathers tab looks the quotations up (downloading them first).
            showStudyCenter(verse, 0)
            return
        }
        handlers.clearSelection()
        commentaryAction.show(verse)
    }
    function shareAsImage() {
        const card = handlers.verseCard()
        if (card.text === undefined || !navigator)
            return
        navigator.pushPage(navigator.pages.verseCard(), { text: card.text, reference: card.reference, compact: false, pickerMode: false })
    }
    function shareToCommunity() {
        const passage = handlers.communityPassage()
        if (passage.reference !== undefined)
            openCommunityPage(passage)
    }
    // The home-screen display takes the first verse and does nothing on this desktop; the toast that
    // says so has no channel here.
    function sendToWidget() {}
    function reportError() {
        const verse = handlers.reportedVerse()
        if (verse.book !== undefined)
            showReportDialog(verse, MainProvider.selectedVersion)
    }
    function showTagSelector() {
        const key = handlers.tagSelectorKey()
        if (key === "")
            return
        const dialog = tagDialog.made()
        dialog.verseKey = key
        dialog.open()
    }

    // ---- tool panel ----

    function openToolPanel(tool, title, subtitle, icon, data) {
        handlers.clearSelection()
        // A tool opened again starts afresh (a new passage chat, a new word).
        toolPanel = null
        toolPanel = { tool: tool, title: title, subtitle: subtitle, icon: icon, data: data }
        if (panelInSidebar)
            studyRoom.openDesktopToolPanel(sidebarPanel.createObject(null))
    }
    function closeToolPanel() {
        toolPanel = null
        if (panelInSidebar && studyRoom.toolPanel && studyRoom.toolPanel.objectName === "sidebarToolPanel")
            studyRoom.closeDesktopToolPanel()
    }
    // Another view taking the sidebar ends this tool panel.
    Connections {
        target: selectionLayer.panelInSidebar ? selectionLayer.studyRoom : null
        function onToolPanelChanged() {
            if (selectionLayer.toolPanel && (!selectionLayer.studyRoom.toolPanel || selectionLayer.studyRoom.toolPanel.objectName !== "sidebarToolPanel"))
                selectionLayer.toolPanel = null
        }
    }
    Component {
        id: sidebarPanel
        DesktopToolPanelShell {
            objectName: "sidebarToolPanel"
            title: selectionLayer.toolPanel ? selectionLayer.toolPanel.title : ""
            subtitle: selectionLayer.toolPanel ? selectionLayer.toolPanel.subtitle : ""
            icon: selectionLayer.toolPanel ? selectionLayer.toolPanel.icon : ""
            showPositionButtons: false
            onCloseRequested: selectionLayer.closeToolPanel()
            ToolViewLoader {}
        }
    }

    // The tool panel beside the text, made when first shown.
    Loader {
        id: panel
        active: false
        visible: selectionLayer.toolPanel !== null && !selectionLayer.panelInSidebar
        onVisibleChanged: if (visible) active = true
        readonly property bool atBottom: !selectionLayer.desktopLayout && panelState.position === DesktopToolPanelState.Bottom
        readonly property real handleThickness: selectionLayer.desktopLayout ? 0 : 8
        readonly property bool atLeft: !selectionLayer.desktopLayout && panelState.position === DesktopToolPanelState.Left
        // The extents the room allows, worked out again when the panel is moved or resized.
        readonly property real sideExtent: { panelState.extent; return panelState.sideExtent(selectionLayer.width) }
        readonly property real bottomExtent: { panelState.extent; return panelState.bottomExtent(selectionLayer.height) }
        width: atBottom ? selectionLayer.width : sideExtent + handleThickness
        height: atBottom ? bottomExtent + handleThickness : selectionLayer.height
        x: atLeft || atBottom ? 0 : selectionLayer.width - width
        y: atBottom ? selectionLayer.height - height : 0

        sourceComponent: Item {
            // The resize handle between the text and the panel.
            Rectangle {
                id: handleBar
                objectName: "toolPanelHandle"
                visible: !selectionLayer.desktopLayout
                width: panel.atBottom ? parent.width : 8
                height: panel.atBottom ? 8 : parent.height
                x: panel.atLeft ? parent.width - width : 0
                y: 0
                color: Qt.rgba(AppTheme.colors.outlineVariant.r, AppTheme.colors.outlineVariant.g, AppTheme.colors.outlineVariant.b, 0.6)
                Rectangle {
                    anchors.centerIn: parent
                    width: panel.atBottom ? 42 : 2
                    height: panel.atBottom ? 2 : 42
                    radius: 999
                    color: Qt.rgba(AppTheme.colors.onSurfaceVariant.r, AppTheme.colors.onSurfaceVariant.g, AppTheme.colors.onSurfaceVariant.b, 0.45)
                }
                HoverHandler { cursorShape: panel.atBottom ? Qt.SizeVerCursor : Qt.SizeHorCursor }
                DragHandler {
                    target: null
                    property real last: 0
                    onActiveChanged: last = 0
                    onTranslationChanged: {
                        const moved = panel.atBottom ? translation.y : translation.x
                        panelState.drag(moved - last, selectionLayer.width, selectionLayer.height)
                        last = moved
                    }
                }
            }
            DesktopToolPanelShell {
                x: panel.atLeft || panel.atBottom || selectionLayer.desktopLayout ? 0 : handleBar.width
                y: panel.atBottom ? handleBar.height : 0
                width: panel.atBottom || selectionLayer.desktopLayout ? panel.width : panel.width - handleBar.width
                height: panel.atBottom ? panel.height - handleBar.height : panel.height
                title: selectionLayer.toolPanel ? selectionLayer.toolPanel.title : ""
                subtitle: selectionLayer.toolPanel ? selectionLayer.toolPanel.subtitle : ""
                icon: selectionLayer.toolPanel ? selectionLayer.toolPanel.icon : ""
                position: panelState.position
                showPositionButtons: !selectionLayer.desktopLayout
                onCloseRequested: selectionLayer.closeToolPanel()
                onPositionRequested: position => panelState.position = position
                ToolViewLoader {}
            }
        }
    }

    // ---- the toolbar and its sheets ----

    readonly property Item windowOverlay: T.Overlay.overlay

    // The toolbar is made at the first selection.
    readonly property Item toolbar: toolbarUse.item
    readonly property bool selecting: !!MainProvider && MainProvider.hasSelectedVerses
    onSelectingChanged: if (selecting) toolbarUse.made()

    // A new sheet each time, its header and study grid in view; it goes away once closed.
    function openMoreSheet() {
        const sheet = moreSheet.component().createObject(selectionLayer, {
            referenceText: toolbar.toolbarState.referenceText,
            countText: toolbar.toolbarState.countText
        })
        if (!sheet)
            return
        sheet.blurSource = Qt.binding(() => selectionLayer.blurSource)
        // The chosen action runs only while the toolbar is still shown for a selection.
        sheet.actionChosen.connect(actionId => {
            if (toolbar && toolbar.visible && handlers.hasSelection())
                selectionLayer.runAction(actionId)
        })
        sheet.customizeRequested.connect(() => customizer.made().open())
        sheet.closed.connect(sheet.destroy)
        sheet.open()
    }
    OnFirstUse {
        id: moreSheet
        source: "../../widgets/reader/SelectionMoreSheet.qml"
    }
    OnFirstUse {
        id: customizer
        source: "../../widgets/reader/VerseActionCustomizerSheet.qml"
        onLoaded: item.blurSource = Qt.binding(() => selectionLayer.blurSource)
    }

    OnFirstUse {
        id: tagDialog
        source: "../tags/TagSelectorDialog.qml"
        onLoaded: {
            const dialog = item
            dialog.parent = Qt.binding(() => selectionLayer.windowOverlay)
            dialog.applied.connect(tags => handlers.applyTags(tags))
            dialog.openTagManagerRequested.connect(() => {
                if (!selectionLayer.navigator)
                    return
                dialog.dialogState.openingTagManager()
                dialog.close()
                selectionLayer.navigator.pushPage(selectionLayer.navigator.pages.tagManagement(), {
                    embedded: false, leaveHandler: () => {
                        dialog.dialogState.backFromTagManager()
                        dialog.open()
                    } })
            })
        }
    }

    // The cross-reference database is there but unusable: offered again as a download.
    OnFirstUse {
        id: unusableDialog
        source: "../../widgets/reader/CrossReferencesUnusableDialog.qml"
    }
    Connections {
        target: unusableDialog.item
        function onDownloadAgainRequested() { handlers.downloadCrossReferencesAgain() }
    }

    OnFirstUse {
        id: toolbarUse
        source: "../../widgets/reader/SelectionToolbarWidget.qml"
        width: Math.min(selectionLayer.width - 24, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 + selectionLayer.bottomInset
        onLoaded: {
            item.blurSource = Qt.binding(() => selectionLayer.blurSource)
            item.actionTriggered.connect(actionId => selectionLayer.runAction(actionId))
            item.moreRequested.connect(() => selectionLayer.openMoreSheet())
            item.customizeRequested.connect(() => customizer.made().open())
            item.highlightChosen.connect(position => handlers.highlight(position))
            item.removeHighlightRequested.connect(() => handlers.removeHighlight())
            item.clearRequested.connect(() => handlers.clearSelection())
        }
    }
}
