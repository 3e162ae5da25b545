import QtQuick
import QtQuick.Templates as T
import Veltrane

// One chapter of one version as a scrolling list: a title header that scrolls away and fades, a verse
// row per verse with its heading above, the cross-reference cards under their verse, and a spacer at
// the end. The list follows its scroll controller (jumps, reveals, positioning a verse) and reports
// its extents to it. Rows are built lazily, 250 pixels beyond the visible area, and never reused, so
// that a registered row is a mounted one.
Item {
    id: view
    objectName: "chapterView"

    property alias chapterKey: chapterModel.chapterKey
    property alias versionId: chapterModel.versionId
    property alias paneId: chapterModel.paneId
    property QtObject scrollController: null
    property bool isDesktopLayout: false
    property real fontSize: ColorProvider ? ColorProvider.fontSize : 18
    property real lineSpacing: ColorProvider ? ColorProvider.lineSpacing : 1.5
    readonly property alias chapterModel: chapterModel
    readonly property alias list: list

    signal verseTapped(var verse, int globalIndex)
    signal crossReferencesRequested(var verse, int globalIndex)
    signal navigateToVerse(string key)
    // The note icon of a row: the verse's key in the user's notes.
    signal noteTapped(string noteKey)

    ChapterModel {
        id: chapterModel
        scrollController: view.scrollController
        useGeezNumbers: FontProvider ? FontProvider.useGeezNumbers : false
        showBigChapterNumber: FontProvider ? FontProvider.showBigChapterNumber : false
    }

    readonly property real headerHeight: fontSize * 1.05 * 1.2 + 20

    ListView {
        id: list
        objectName: "chapterList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: view.width >= 1400 ? Math.min(view.width, 820) : view.width >= 900 ? Math.min(view.width, 760) : view.width
        cacheBuffer: 250
        reuseItems: false
        boundsBehavior: Flickable.StopAtBounds
        model: chapterModel

        header: Item {
            objectName: "chapterTitle"
            width: list.width
            height: view.headerHeight
            opacity: Math.max(0, Math.min(1, (view.headerHeight - (list.contentY - list.originY)) / view.headerHeight))
            Row {
                anchors.centerIn: parent
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "menu_book"
                    size: view.fontSize * 0.85
                    color: AppTheme.colors.primary
                }
                Text {
                    text: chapterModel.chapterLabel
                    font.pixelSize: view.fontSize * 1.05
                    font.letterSpacing: 0.4
                    font.weight: AppTheme.glass ? Font.Bold : Font.DemiBold
                    color: AppTheme.colors.onSurface
                    elide: Text.ElideRight
                }
            }
        }

        footer: Item {
            width: list.width
            // Room for the selection toolbar above a floating navigation bar.
            height: MainProvider && MainProvider.selectedCount > 0 && !MainProvider.isNavigationHighlight
                    && ColorProvider && ColorProvider.floatingNavBar ? 380 : 180
        }

        delegate: Column {
            id: entry
            required property int index
            required property string kind
            required property var verse
            required property string heading
            required property string numberText
            required property color highlightColor
            required property bool isSelected
            required property bool isAudioActive
            required property bool hasCrossReferences
            required property bool hasNote
            required property string noteKey
            required property string dropCap
            required property string rowKey
            required property int globalIndex
            required property var crossReference
            required property int cardIndex
            required property int cardCount
            width: list.width

            // Made only above a verse with a heading.
            Loader {
                active: entry.kind === "verse" && entry.heading.length > 0
                width: parent.width
                sourceComponent: Text {
                    objectName: "heading"
                    width: entry.width
                    topPadding: 8
                    bottomPadding: 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: entry.heading
                    color: AppTheme.colors.onSurface
                    font.pixelSize: view.fontSize * 1.15
                    font.weight: Font.Black
                }
            }
            Loader {
                active: entry.kind === "verse"
                width: parent.width
                sourceComponent: VerseRow {
                    width: entry.width
                    verse: entry.verse
                    rowKey: entry.rowKey
                    numberText: entry.numberText
                    dropCap: entry.dropCap
                    language: chapterModel.language
                    fontSize: view.fontSize
                    lineSpacing: view.lineSpacing
                    isSelected: entry.isSelected
                    highlightColor: entry.highlightColor
                    hasCrossReferences: entry.hasCrossReferences
                    hasNote: entry.hasNote
                    isAudioActive: entry.isAudioActive
                    isDesktopLayout: view.isDesktopLayout
                    onTapped: view.verseTapped(entry.verse, entry.globalIndex)
                    onCrossReferenceTapped: view.crossReferencesRequested(entry.verse, entry.globalIndex)
                    onNoteTapped: view.noteTapped(entry.noteKey)
                    onStyleRequested: (windowX, windowY) => view.openStylePopup(windowX, windowY)
                }
            }
            // The whole block stands in the row of its first card; the other card rows stay empty. (Loaded
            // by file: a chapter shown without its cards does not load the block's type.)
            Loader {
                id: cards
                active: entry.kind === "crossReference" && entry.cardIndex === 0
                width: parent.width
                onActiveChanged: if (active && !item) view.loadCards(cards, entry)
                Component.onCompleted: if (active) view.loadCards(cards, entry)
                onLoaded: item.navigateToVerse.connect(key => view.navigateToVerse(key))
            }
        }

        // The controller's offset is the list's contentY (its origin moves as rows are built).
        function reportExtents() {
            if (view.scrollController)
                view.scrollController.setExtents(originY, originY + Math.max(0, contentHeight - height), height)
        }
        onContentHeightChanged: reportExtents()
        onHeightChanged: reportExtents()
        onOriginYChanged: reportExtents()
        onContentYChanged: if (view.scrollController && !reveal.running) view.scrollController.offset = contentY

        NumberAnimation on contentY {
            id: reveal
            running: false
            easing.type: Easing.OutCubic
        }
    }

    Connections {
        target: view.scrollController
        function onJumpRequested(offset) {
            reveal.stop()
            list.contentY = offset
        }
        function onAnimateRequested(offset, durationMs) {
            reveal.stop()
            reveal.from = list.contentY
            reveal.to = offset
            reveal.duration = durationMs
            reveal.start()
        }
        function onPositionAtVerseRequested(verseIndex) {
            reveal.stop()
            list.positionViewAtIndex(chapterModel.rowOfVerse(verseIndex), ListView.Beginning)
            list.reportExtents()
            view.scrollController.offset = list.contentY
        }
    }

    // The list follows the controller it is given, attached while it is shown.
    property QtObject attachedController: null
    function attachController() {
        if (attachedController && attachedController.view === list)
            attachedController.attached = false
        attachedController = scrollController
        if (!scrollController)
            return
        scrollController.view = list
        scrollController.attached = true
        list.reportExtents()
        // A controller that has followed a list before puts this one where that one was; a new one
        // takes the list's start, the title header on top.
        if (scrollController.offset !== 0)
            list.contentY = scrollController.offset
        else
            scrollController.offset = list.contentY
    }
    onScrollControllerChanged: attachController()
    Component.onCompleted: attachController()
    Component.onDestruction: if (attachedController && attachedController.view === list) attachedController.attached = false

    function loadCards(loader, entry) {
        loader.setSource("CrossReferenceBlock.qml", {
            width: Qt.binding(() => entry.width), versionId: Qt.binding(() => chapterModel.versionId),
            fontSize: Qt.binding(() => view.fontSize), lineSpacing: Qt.binding(() => view.lineSpacing) })
    }

    // One style popup for the rows of this view, made on the first long press.
    Loader {
        id: stylePopup
        active: false
        source: "MarkedVerseStylePopup.qml"
        onLoaded: item.parent = Qt.binding(() => view.windowOverlay)
    }
    readonly property Item windowOverlay: T.Overlay.overlay
    function openStylePopup(windowX, windowY) {
        stylePopup.active = true
        stylePopup.item.openAt(windowX, windowY)
    }

    PinchHandler {
        target: null
        property real startSize: view.fontSize
        onActiveChanged: if (active) startSize = view.fontSize
        onActiveScaleChanged: {
            if (!active || !ColorProvider)
                return
            // A touchpad pinch reports a scale only: it is taken as fingers 100 apart at the start.
            const size = chapterModel.pinchFontSize(startSize, 100, 100 * activeScale, view.fontSize)
            if (size > 0)
                ColorProvider.setFontSize(size)
        }
    }
}
