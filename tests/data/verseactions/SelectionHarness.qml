import QtQuick
import Veltrane

// A chapter view with the reader's selection layer over it, wired as the reader page wires them, for
// the verse-action view tests.
Item {
    id: harness
    width: 1000
    height: 800

    property alias selectionLayer: layer
    property alias chapterView: chapterView

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }
    ChapterView {
        id: chapterView
        anchors.fill: parent
        onCrossReferencesRequested: (verse, globalIndex) => layer.showCrossReferences(verse, globalIndex)
        onNavigateToVerse: key => layer.navigateToVerse(key)
    }
    ReaderSelectionLayer {
        id: layer
        anchors.fill: parent
        page: harness
        navigator: navigator
    }
    Component.onCompleted: layer.attachChapterModel(chapterView.chapterModel)
    MessageHostView {}

    // What a tap on a row's cross-reference mark sends.
    function tapCrossReferenceMark(verse, globalIndex) {
        chapterView.crossReferencesRequested(verse, globalIndex)
    }
    // Brings a verse and what follows it into view.
    function showVerse(verseIndex) {
        chapterView.list.positionViewAtIndex(chapterView.chapterModel.rowOfVerse(verseIndex), ListView.Beginning)
    }
    function showChapter(versionId, chapterKey) {
        chapterView.versionId = versionId
        chapterView.chapterKey = chapterKey
    }
}
