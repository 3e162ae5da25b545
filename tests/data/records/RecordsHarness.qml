import QtQuick
import Veltrane

// The records' pages on the application's navigator, for the records' view tests.
Item {
    id: harness
    width: 1100
    height: 800

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }

    Component { id: markedPage; MarkedVersesPage {} }
    Component { id: tagPage; TagManagementPage {} }
    Component { id: bothPages
        Row {
            property AppNavigator navigator: null
            MarkedVersesPage { width: 550; height: 800; embedded: true; navigator: parent.navigator }
            TagManagementPage { width: 550; height: 800; embedded: true; navigator: parent.navigator }
        }
    }

    Component { id: notesPage; NotesPage {} }
    Component { id: memorizationPage; MemorizationPage {} }
    Component { id: prayerPage; PrayerJournalPage {} }
    Component { id: readerRecords; ReaderRecordsLayer {} }

    function openNotes() {
        navigator.replaceAll("", notesPage, {}, 0)
    }
    function openMemorization() {
        navigator.replaceAll("", memorizationPage, {}, 0)
    }
    function openPrayer(embedded) {
        navigator.replaceAll("", prayerPage, { embedded: embedded }, 0)
    }
    function openReaderRecords() {
        navigator.replaceAll("", readerRecords, {}, 0)
    }
    function openMarked(embedded) {
        navigator.replaceAll("", markedPage, { embedded: embedded }, 0)
    }
    function openTags(embedded) {
        navigator.replaceAll("", tagPage, { embedded: embedded }, 0)
    }
    function openBoth() {
        navigator.replaceAll("", bothPages, {}, 0)
    }
}
