import QtQuick
import Veltrane

// The application's navigator with the reader, the search page or the book picker, for the search
// views' tests.
Item {
    id: harness
    width: 800
    height: 700

    property alias navigator: navigator
    property string chosenBook
    property int chosenChapter: 0

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        pages: DestinationPages {}
    }
    MessageHostView {
        anchors.fill: parent
    }

    Component { id: searchPage; SearchPage {} }
    Component {
        id: booksPage
        BooksPage {
            onChapterSelected: (book, chapter) => {
                harness.chosenBook = book
                harness.chosenChapter = chapter
            }
        }
    }

    function openReader() {
        navigator.replaceAll(Destinations.routeName(1), navigator.pages.routePage(1), {}, 0)
    }
    function openSearch() {
        navigator.replaceAll("", searchPage, {}, 0)
    }
    function openBooks(initialBookName, initialChapter) {
        navigator.replaceAll("", booksPage, { initialBookName: initialBookName, initialChapter: initialChapter,
                                              isPanelActive: true }, 0)
    }
}
