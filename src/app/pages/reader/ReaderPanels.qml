import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// The reader's sliding panels over the reading area: the book-and-chapter picker from the left and
// the search from the right, with a scrim over the rest of the page (a tap closes the panel). They
// slide over 320 ms; on the desktop layout they appear at once. Choosing the open panel again closes
// it; choosing the other switches. The page opens the search here only off the desktop layout (on it,
// the search takes the study sidebar's place).
Item {
    id: panels
    objectName: "readerPanels"

    required property HomePageState pageState
    property bool desktopLayout: false
    // What lies behind the panels (it must not hold them): in glass mode they blur it.
    property Item blurSource: null

    // "", "books" or "search".
    property string activePanel: ""
    property real progress: 0
    readonly property bool isOpen: activePanel !== ""
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property bool wideWindow: windowWidth >= 1000
    readonly property real booksWidth: wideWindow ? Math.max(320, Math.min(440, windowWidth * 0.32)) : windowWidth * 0.8
    readonly property real searchWidth: wideWindow ? Math.max(320, Math.min(440, windowWidth * 0.32)) : windowWidth * 0.85
    readonly property bool glass: ColorProvider.glassUiEnabled

    visible: isOpen
    clip: true

    function open(panel) {
        if (activePanel === panel) {
            close()
            return
        }
        if (panel === "books") {
            books.active = true
            books.item.initialBookName = pageState.booksPanelBook()
            books.item.initialChapter = pageState.booksPanelChapter()
        }
        const wasOpen = isOpen
        activePanel = panel
        slide.stop()
        if (desktopLayout || wasOpen) {
            progress = 1
        } else {
            progress = 0
            slide.to = 1
            slide.start()
        }
    }
    function close() {
        if (!isOpen)
            return
        slide.stop()
        if (desktopLayout) {
            progress = 0
            activePanel = ""
            return
        }
        slide.to = 0
        slide.start()
    }

    NumberAnimation {
        id: slide
        target: panels
        property: "progress"
        duration: 320
        easing.type: Easing.InOutCubic
        onFinished: if (panels.progress === 0) panels.activePanel = ""
    }

    Connections {
        target: panels.pageState
        function onBooksRequested() { panels.open("books") }
    }

    // The scrim beside the panel.
    Rectangle {
        objectName: "readerPanelScrim"
        x: panels.activePanel === "books" ? panels.booksWidth * panels.progress : 0
        width: panels.activePanel === "books" ? parent.width - x : parent.width - panels.searchWidth * panels.progress
        height: parent.height
        color: Qt.rgba(0, 0, 0, 0.32 * panels.progress)
        MouseArea {
            anchors.fill: parent
            onClicked: panels.close()
        }
    }

    // A panel's ground. Outside glass mode the scheme's surface. In glass mode the blur of what lies
    // behind (sigma 6) under the books panel's sheen and right rim, or under the search panel's tint,
    // with the surface at 0.88 between them: the blurred verses of a chapter alone leave the panel's
    // texts at about 1.5:1 to 4:1, and they must read over any chapter. Where the renderer draws no
    // blur (the software one), the surface is whole.
    // It stands beside its panel, not in it, and the blur takes the panel's place itself: the blur
    // follows the place it is given, not its holder's slide.
    component PanelGround: Item {
        id: ground
        required property Item panel
        property bool books: false
        anchors.fill: parent
        visible: panel.visible
        GlassBackdropBlur {
            id: frost
            x: ground.panel.x
            width: ground.panel.width
            height: ground.panel.height
            source: panels.glass && ground.visible ? panels.blurSource : null
            sigma: 6
        }
        GlassSurface {
            objectName: ground.books ? "readerBooksPanelGround" : "readerSearchPanelGround"
            x: ground.panel.x
            width: ground.panel.width
            height: ground.panel.height
            fillColor: panels.glass && frost.blurs ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.88) : AppTheme.colors.surface
            gradient: !panels.glass ? ({})
                      : !ground.books ? { diagonal: false, stops: [{ position: 0, color: BibleGlass.panel }, { position: 1, color: BibleGlass.panel }] }
                      : BibleGlass.dark ? BibleGlass.surfaceSheen
                      : { diagonal: false, stops: [{ position: 0, color: "#57FFFFFF" }, { position: 1, color: "#2CF2F5F8" }] }
        }
        Rectangle {
            visible: panels.glass && ground.books
            x: ground.panel.x + ground.panel.width - width
            width: BibleGlass.dark ? 0.8 : 1.2
            height: ground.panel.height
            color: BibleGlass.dark ? "#14FFFFFF" : Qt.rgba(1, 1, 1, 0.95)
        }
    }

    PanelGround { panel: booksPanel; books: true }
    PanelGround { panel: searchPanel }

    Item {
        id: booksPanel
        objectName: "readerBooksPanel"
        visible: panels.activePanel === "books"
        width: panels.booksWidth
        height: parent.height
        x: -width + width * panels.progress
        Loader {
            id: books
            anchors.fill: parent
            active: false
            source: "../books/BooksPage.qml"
            onLoaded: {
                item.isPanelActive = Qt.binding(() => panels.activePanel === "books")
                item.chapterSelected.connect((book, chapter) => {
                    panels.pageState.chooseChapter(book, chapter)
                    panels.close()
                })
            }
        }
    }

    Item {
        id: searchPanel
        objectName: "readerSearchPanel"
        visible: panels.activePanel === "search"
        width: panels.searchWidth
        height: parent.height
        x: parent.width - width * panels.progress
        Loader {
            anchors.fill: parent
            active: panels.activePanel === "search"
            source: "../search/SearchPage.qml"
            onLoaded: {
                item.pageController = Qt.binding(() => panels.pageState.pageController)
                item.closeHandler = function() { panels.close() }
                item.focusField()
            }
        }
    }
}
