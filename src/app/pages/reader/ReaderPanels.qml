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

    Rectangle {
        objectName: "readerBooksPanel"
        visible: panels.activePanel === "books"
        width: panels.booksWidth
        height: parent.height
        x: -width + width * panels.progress
        color: panels.glass ? BibleGlass.panel : AppTheme.colors.surface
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

    Rectangle {
        objectName: "readerSearchPanel"
        visible: panels.activePanel === "search"
        width: panels.searchWidth
        height: parent.height
        x: parent.width - width * panels.progress
        color: panels.glass ? BibleGlass.panel : AppTheme.colors.surface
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
