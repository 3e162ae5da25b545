import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// Destination 1, the reader: the current chapter of the selected version, or two versions in split
// view, under the app bar (the desktop toolbar on the desktop layout), with the chapter pills over the
// bottom of the text (the chapter list ends with room for them). The logic is HomePageState's.
AppExitScope {
    id: page
    objectName: "homePage"

    property bool startTour: false
    property var initialVerse: null
    property SearchRequests searchRequests: null

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar
    readonly property bool desktop: DesktopLayout.enabled(page.Window.width)
    readonly property bool pageLoading: readerState.isLoading || MainProvider.isLoading || !MainProvider.isInitialized
    readonly property bool showsChapter: !pageLoading && readerState.body === HomePageState.Chapter
    isAmharic: ColorProvider.appLanguage === "am"
    backHandler: hasOwnBack ? function() { page.closeNearest() } : null

    // What Back (Alt+Left, the Back key) and Escape close, the nearest first: a sliding panel, a tool
    // panel (the search in the study sidebar brings the study tools back), the selection, then the
    // hidden bars. With none of these, Back asks whether to leave the application; Escape does nothing.
    readonly property bool hasOwnBack: panels.isOpen || studyRoom.toolPanel !== null || selectionLayer.toolPanel !== null
                                       || readerState.hasBackAction
    function closeNearest() {
        if (panels.isOpen)
            panels.close()
        else if (studyRoom.toolPanel)
            studyRoom.closeToolView()
        else if (selectionLayer.toolPanel)
            selectionLayer.closeToolPanel()
        else
            return readerState.handleBack()
        return true
    }

    HomePageState {
        id: readerState
        provider: MainProvider
        startTour: page.startTour
        initialVerse: page.initialVerse
        fullScreenReading: ColorProvider.fullScreenReading
        desktopLayout: page.desktop
        onHistorySheetRequested: history => historySheet.made().openWith(history)
        onVersionSheetRequested: (title, selectedId, otherId) => {
            if (title === "")
                page.track(versionSheets.showVersionSheet(page, MainProvider, readerState.pageController))
            else
                page.showSelectionSheet(title, selectedId, otherId, id => readerState.chooseSecondVersion(id))
        }
    }
    Component.onCompleted: {
        if (readerState.provider)
            readerState.start()
        makeBar()
        forceActiveFocus()
    }
    // Shown again (another destination was current): the keys are the reader's.
    onVisibleChanged: if (visible) forceActiveFocus()
    // The keys fell to nothing (the sign-in field, the tour or a prompt that held them is gone): the
    // reader shown takes them.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const window = page.Window.window
            if (page.visible && window && (!window.activeFocusItem || window.activeFocusItem === window.contentItem))
                page.forceActiveFocus()
        }
    }

    // The supporter and rating prompts, once the initial load has finished and the tour has ended, and
    // not while the page is out of reach (made behind the splash screen). A page that toured (the first
    // run, the tutorial's live tour) leaves them to the next start.
    ReaderPromptsLayer {
        id: promptsLayer
        page: page
        held: readerState.tourPending || !page.enabled
    }
    readonly property bool tourPending: readerState.tourPending
    onTourPendingChanged: if (tourPending) promptsLayer.toured = true
    Connections {
        target: readerState
        function onLoadingFinished() { promptsLayer.start() }
    }

    VersionSheetLauncher {
        id: versionSheets
    }
    // The version sheet on screen, if any (it goes away by itself once closed).
    property QtObject versionSheet: null
    readonly property bool sheetShown: (historySheet.item !== null && historySheet.item.opened)
                                       || (versionSheet !== null && versionSheet.visible)
    function showSelectionSheet(title, selectedId, otherId, onSelected) {
        track(versionSheets.showVersionSelectionSheet(page, selectedId, otherId, onSelected, MainProvider, title))
    }
    // Once the sheet closes, the keys are the page's again (its search field lets go of them).
    function track(sheet) {
        page.versionSheet = sheet
        if (sheet)
            sheet.closed.connect(() => { if (page) page.forceActiveFocus() })
    }

    Connections {
        target: page.searchRequests
        function onChanged() { readerState.showSearchPage() }
    }

    // Paused while the window is hidden or minimised; resumed when shown and active. (The window is
    // read only through its signal's argument: it may be on its way out.)
    property int windowVisibility: Window.Windowed
    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true
        function onVisibilityChanged(visibility) {
            page.windowVisibility = visibility
            page.reportWindowState()
        }
    }
    Connections {
        target: Qt.application
        function onStateChanged() { page.reportWindowState() }
    }
    function reportWindowState() {
        readerState.setWindowState(windowVisibility !== Window.Hidden && windowVisibility !== Window.Minimized,
                             Qt.application.state === Qt.ApplicationActive)
    }

    // The list that the keys scroll: the single view's, or the focused pane's.
    property ListView focusedList: readerState.body === HomePageState.Split ? splitLoader.item?.focusedList ?? null
                                                                      : singleView.list
    focus: true
    Keys.onPressed: event => {
        if (page.sheetShown || page.pageLoading)
            return
        const list = page.focusedList
        const step = 60
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_Right:
            if (event.modifiers & Qt.AltModifier)
                return
            readerState.navigate(event.key === Qt.Key_Right)
            break
        case Qt.Key_Escape:
            if (!page.closeNearest())
                return
            break
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
        case Qt.Key_Home:
        case Qt.Key_End:
            if (!list)
                return
            page.scrollList(list, event.key, step)
            // Both panes go to their own ends: the follower's estimated offset could stop short of
            // an end whose rows are not built yet.
            if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && readerState.body === HomePageState.Split
                    && splitLoader.item && splitLoader.item.followingList)
                page.scrollList(splitLoader.item.followingList, event.key, step)
            if (readerState.body === HomePageState.Chapter)
                readerState.scrollEnded(list.contentY)
            break
        default:
            return
        }
        event.accepted = true
    }
    function scrollList(list, key, step) {
        // The list builds its rows lazily: only it knows where its ends are.
        if (key === Qt.Key_Home || key === Qt.Key_End) {
            if (key === Qt.Key_Home)
                list.positionViewAtBeginning()
            else
                list.positionViewAtEnd()
            return
        }
        const top = list.originY
        const bottom = Math.max(top, list.contentHeight + list.originY - list.height)
        let y = list.contentY
        if (key === Qt.Key_Up) y -= step
        else if (key === Qt.Key_Down) y += step
        else if (key === Qt.Key_PageUp) y -= list.height * 0.9
        else y += list.height * 0.9
        list.contentY = Math.max(top, Math.min(bottom, y))
    }
    Shortcut {
        sequences: ["Ctrl+K", "Meta+K"]
        enabled: page.visible && !page.sheetShown
        onActivated: readerState.showSearchPage()
    }

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        selectedIndex: 1
        navigator: page.navigator
        showNavigation: readerState.chromeVisible
        hasSearch: true
        onSearch: readerState.showSearchPage()
        backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
        extendBody: page.floating
        appBar: !page.showsBar ? null : page.desktop ? page.desktopToolbar : page.readerAppBar
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: readerState.navIndex
            TourKeys.key: "bottomNav"
            floating: page.floating
            blurSource: backdrop
            navigator: page.navigator
            route: page.route
            insideDestinationPage: true
            visible: readerState.chromeVisible
        }

        BibleGlassBackdrop {
            id: backdrop
            anchors.fill: parent
            visible: page.glass
        }

        // On the desktop layout the study sidebar stands beside the text, as wide as the reader drags it.
        DesktopResizablePanel {
            id: studySplit
            anchors.fill: parent
            panelAtEnd: true
            panelVisible: studyRoom.sidebarShown
            defaultWidth: page.Window.width >= 1400 ? 480 : 420
            minWidth: 320
            maxWidth: 600
            minContentWidth: 320
            resizeLabel: AppMessages.t("study_sidebar_resize")

            Item {
                id: readingArea
                objectName: "readingArea"
                TourKeys.key: "readingArea"
                anchors.fill: parent
                anchors.bottomMargin: frame.extendBody && frame.barShown && readerState.chromeVisible
                                      ? Destinations.bottomExtent(Destinations.textScale, true, 0) : 0

                BusyIndicator {
                    objectName: "readerLoading"
                    anchors.centerIn: parent
                    running: visible
                    visible: page.pageLoading || readerState.body === HomePageState.Loading
                }

                Label {
                    objectName: "readerEmptyText"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    visible: !page.pageLoading && readerState.body === HomePageState.Empty
                    text: readerState.emptyText
                    color: AppTheme.colors.onSurfaceVariant
                }

                ReaderChapterPane {
                    id: singleView
                    objectName: "singleView"
                    anchors.fill: parent
                    anchors.leftMargin: selectionLayer.panelLeftInset
                    anchors.rightMargin: selectionLayer.panelRightInset
                    anchors.bottomMargin: selectionLayer.panelBottomInset
                    visible: page.showsChapter
                    chapterKey: page.showsChapter ? readerState.shownChapterKey : ""
                    versionId: readerState.shownVersion
                    paneId: "main"
                    scrollController: readerState.shownController
                    isDesktopLayout: page.desktop
                    onVerseTapped: (verse, globalIndex) => readerState.handleVerseTap(verse, globalIndex)
                    onCrossReferencesRequested: (verse, globalIndex) => page.showCrossReferences(verse, globalIndex)
                    onNavigateToVerse: key => page.navigateToVerse(key)
                    onNoteTapped: noteKey => page.openNoteFor(noteKey)
                    onChapterModelShown: model => selectionLayer.attachChapterModel(model)
                    onScrollStarted: readerState.scrollStarted()
                    onScrollUpdated: (delta, offset, outOfRange) => readerState.scrollUpdated(delta, offset, outOfRange)
                    onScrollEnded: offset => readerState.scrollEnded(offset)
                }

                Loader {
                    id: splitLoader
                    anchors.fill: singleView
                    active: !page.pageLoading && readerState.body === HomePageState.Split
                    sourceComponent: SplitViewWidget {
                        onVersionSheetRequested: (pane, title, selectedId, otherId) => page.showSelectionSheet(
                            title, selectedId, otherId, id => { if (splitLoader.item) splitLoader.item.choose(pane, id) })
                        onVerseTapped: (verse, globalIndex) => readerState.handleVerseTap(verse, globalIndex)
                        onCrossReferencesRequested: (verse, globalIndex) => page.showCrossReferences(verse, globalIndex)
                        onNavigateToVerse: key => page.navigateToVerse(key)
                        onNoteTapped: noteKey => page.openNoteFor(noteKey)
                        onChapterModelShown: model => selectionLayer.attachChapterModel(model)
                        onScrollStarted: readerState.scrollStarted()
                        onScrollUpdated: (delta, offset, outOfRange) => readerState.scrollUpdated(delta, offset, outOfRange)
                        onScrollEnded: readerState.storeScrollPosition()
                    }
                }

                // Touch points and horizontal drags for the chapter swipe.
                // A press on the text also gives the page the keys back (a sign-in field or a closed
                // panel may have held them).
                PointHandler {
                    onActiveChanged: {
                        if (active) {
                            page.forceActiveFocus()
                            readerState.pointerDown()
                        } else {
                            readerState.pointerUp()
                        }
                    }
                }
                DragHandler {
                    id: swipe
                    target: null
                    yAxis.enabled: false
                    enabled: readerState.body === HomePageState.Chapter
                    property point last
                    onActiveChanged: {
                        if (active) {
                            last = centroid.position
                            readerState.dragStarted()
                        } else {
                            readerState.dragEnded(centroid.velocity.x)
                        }
                    }
                    onCentroidChanged: {
                        if (!active)
                            return
                        readerState.dragUpdated(centroid.position.x - last.x, centroid.position.y - last.y)
                        last = centroid.position
                    }
                }

                NavigationButtonsWidget {
                    TourKeys.key: "chapterNavigation"
                    anchors { left: singleView.left; right: singleView.right; bottom: singleView.bottom }
                    visible: readerState.chromeVisible && !page.pageLoading && !MainProvider.hasSelectedVerses
                    mainProvider: MainProvider
                    blurSource: backdrop
                    onNavigate: next => readerState.navigate(next)
                }

                // The audio Bible's player bar, above the chapter pills, made when the player first opens; the
                // selection toolbar takes its place.
                Loader {
                    id: audioBar
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 70 }
                    active: false
                    readonly property bool wanted: !!AudioPlayerProvider && AudioPlayerProvider.isExpanded
                    onWantedChanged: if (wanted) active = true
                    visible: item !== null && item.popupState.shown && readerState.chromeVisible && !page.pageLoading
                             && !(MainProvider.hasSelectedVerses && !MainProvider.isNavigationHighlight)
                    Component.onCompleted: {
                        setSource("../../widgets/AudioPlayerPopup.qml", { blurSource: backdrop })
                        if (wanted)
                            active = true
                    }
                }

                ReaderSelectionLayer {
                    id: selectionLayer
                    anchors.fill: parent
                    page: page
                    navigator: page.navigator
                    pageController: readerState.pageController
                    blurSource: backdrop
                    desktopLayout: page.desktop
                    studyRoom: studyRoom
                }

                // Leaves full screen.
                RoundButton {
                    objectName: "exitFullScreen"
                    visible: ColorProvider.fullScreenReading && !readerState.chromeVisible
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 12
                    padding: 8
                    text: "⤡"
                    palette.button: Qt.rgba(0, 0, 0, 0.35)
                    palette.buttonText: "white"
                    onClicked: readerState.toggleFullScreen()
                }
            }
        }
    }

    // The study room and the desktop study sidebar, beside the reading area.
    ReaderStudyRoom {
        id: studyRoom
        parent: studySplit.panelArea
        anchors.fill: parent
        mainProvider: MainProvider
        desktop: page.desktop && readerState.chromeVisible && !page.pageLoading
        navigateHandler: key => page.navigateToVerse(key)
        onToolViewClosed: page.forceActiveFocus()
    }
    function openStudyRoom(initialTab) { return studyRoom.openStudyRoom(initialTab) }
    function openVersionComparison() { return studyRoom.openVersionComparison() }

    ReadingSettingsLauncher {
        id: readingSettings
    }
    // Each bar is made when first shown: a window that stays on one side of the desktop width never
    // makes the other.
    readonly property bool showsBar: readerState.chromeVisible && !page.pageLoading
    property Item readerAppBar: null
    property Item desktopToolbar: null
    function makeBar() {
        if (!showsBar)
            return
        if (desktop && !desktopToolbar)
            desktopToolbar = desktopToolbarComponent.createObject(page)
        else if (!desktop && !readerAppBar)
            readerAppBar = appBarComponent.createObject(page)
    }
    onShowsBarChanged: makeBar()
    onDesktopChanged: makeBar()
    Component {
        id: appBarComponent
        AppBarWidget {
            TourKeys.key: "appBar"
            mainProvider: MainProvider
            expanded: readerState.headerExpanded
            blurSource: backdrop
            onBooksRequested: readerState.showBooksPage()
            onVersionRequested: readerState.showVersionSheet()
            onSplitViewRequested: readerState.toggleSplitView()
            onHistoryRequested: readerState.showHistorySheet()
            onSearchRequested: readerState.showSearchPage()

            ToolButton {
                objectName: "studyCenterButton"
                width: 30
                height: 30
                padding: 0
                Accessible.name: AppMessages.t("study_title")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("study_title")
                contentItem: AppIcon { name: "school"; size: 19; color: AppTheme.colors.primary }
                background: null
                onClicked: page.openStudyRoom()
            }
            ToolButton {
                objectName: "readingSettingsButton"
                width: 30
                height: 30
                padding: 0
                Accessible.name: AppMessages.t("reader_settings")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("reader_settings")
                contentItem: AppIcon { name: "tune"; size: 20; color: AppTheme.colors.primary }
                background: null
                onClicked: readingSettings.show(page)
            }
        }
    }
    Component {
        id: desktopToolbarComponent
        DesktopReaderToolbar {
            mainProvider: MainProvider
            blurSource: backdrop
            onBooksRequested: readerState.showBooksPage()
            onVersionRequested: readerState.showVersionSheet()
            onSearchRequested: readerState.showSearchPage()
            onSplitViewRequested: readerState.toggleSplitView()
            onHistoryRequested: readerState.showHistorySheet()
            onSettingsRequested: readingSettings.show(page)
            onStudyToolsRequested: studyRoom.toggleStudySidebar()
        }
    }

    OnFirstUse { id: historySheet; source: "HistorySheetContent.qml" }

    // The first-run tour (or the tutorial's live tour) over the whole window while it runs.
    InteractiveTour {
        controller: readerState.tourController
        mainProvider: MainProvider
    }

    // Notes and memorization: the note icon and the selection's note action call openNoteFor with the
    // verse key; "Memorize" calls addToMemorization.
    ReaderRecordsLayer {
        id: records
        navigator: page.navigator
    }
    function openNoteFor(verseKey) { return records.openNoteFor(verseKey) }
    function addToMemorization() { records.addToMemorization() }

    // The sliding books and search panels.
    ReaderPanels {
        id: panels
        anchors.fill: parent
        pageState: readerState
        desktopLayout: page.desktop
        blurSource: frame
    }

    // The search: in the study sidebar's place on the desktop layout (closing it brings the study
    // tools back), else in the sliding panel.
    Connections {
        target: readerState
        function onSearchRequested() {
            if (!page.desktop) {
                panels.open("search")
                return
            }
            panels.close()
            studyRoom.openSearch(readerState.pageController)
        }
    }

    // A row's cross-reference mark, and a tap on a cross-reference card.
    function showCrossReferences(verse, globalIndex) {
        selectionLayer.showCrossReferences(verse, globalIndex)
    }
    function navigateToVerse(studyVerseKey) {
        selectionLayer.navigateToVerse(studyVerseKey)
    }
}
