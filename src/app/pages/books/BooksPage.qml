import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The book-and-chapter picker of the reader's books panel. From 560 wide: the books beside the chosen
// book's chapter grid. Narrower: the books, then the chapter grid in their place (grid layout), or the
// chapters in a column beside the books (split layout, kept across restarts). It reports a chosen
// chapter and never navigates or closes itself. Texts follow the target version's language.
Rectangle {
    id: booksPage
    objectName: "booksPage"

    property int initialChapter: 0
    property string initialBookName: ""
    property string versionId: MainProvider.selectedVersion
    property bool isPanelActive: false
    // The chosen chapter: the book as the version spells it, the chapter from 1.
    signal chapterSelected(string book, int chapter)

    readonly property alias booksState: booksState
    readonly property bool wide: width >= 560
    readonly property bool split: !wide && booksState.splitLayout
    readonly property bool chaptersInPlace: !wide && !split && booksState.showChapterGrid && booksState.hasSelectedBook
    readonly property bool glass: ColorProvider.glassUiEnabled
    function tr(key, params) { return AppMessages.lookup(booksState.isAmharic ? "am" : "en", key, params) }
    function chapterText(chapter) {
        return booksState.useGeezNumbers && booksState.isAmharic ? booksState.chapterNumberText(chapter) : String(chapter)
    }

    color: glass ? "transparent" : AppTheme.colors.surface

    BooksPageState {
        id: booksState
        provider: MainProvider
        versionId: booksPage.versionId
        initialBookName: booksPage.initialBookName
        initialChapter: booksPage.initialChapter
        isPanelActive: booksPage.isPanelActive
        useGeezNumbers: FontProvider.useGeezNumbers
        onChapterSelected: (book, chapter) => booksPage.chapterSelected(book, chapter)
        onScrollToSelectedBook: Qt.callLater(() => bookList.positionViewAtIndex(booksState.initialScrollIndex, ListView.Beginning))
    }

    BusyIndicator {
        objectName: "booksLoading"
        anchors.centerIn: parent
        visible: booksState.isLoading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !booksState.isLoading
        spacing: 0

        // The app bar, anchored rather than in a row layout: the layout toggle shows when the window
        // narrows, and a row layout that is being polished for that same resize leaves it unplaced
        // (drawn over the title at the bar's start).
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            AppIconButton {
                id: backButton
                objectName: "booksBackButton"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: booksPage.chaptersInPlace
                iconName: "arrow_back"
                tint: AppTheme.colors.onSurface
                tip: booksPage.tr("books_back")
                onClicked: booksState.showChapterGrid = false
            }
            Label {
                objectName: "booksTitle"
                anchors.left: backButton.visible ? backButton.right : parent.left
                anchors.leftMargin: backButton.visible ? 4 : 16
                anchors.right: layoutToggle.visible ? layoutToggle.left : parent.right
                anchors.rightMargin: layoutToggle.visible ? 4 : 8
                anchors.verticalCenter: parent.verticalCenter
                text: booksPage.chaptersInPlace ? booksState.selectedBookDisplayName : booksPage.tr("books_title")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            AbstractButton {
                id: layoutToggle
                objectName: "booksLayoutToggle"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: !booksPage.wide
                implicitHeight: 32
                implicitWidth: toggleRow.implicitWidth + 20
                onClicked: booksState.toggleViewLayout()
                background: Rectangle {
                    radius: 16
                    color: layoutToggle.down ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.2)
                                             : BibleGlass.withOpacity(AppTheme.colors.primary, 0.1)
                }
                contentItem: Row {
                    id: toggleRow
                    spacing: 6
                    leftPadding: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: booksState.splitLayout ? "grid_view" : "view_column"
                        size: 16
                        color: AppTheme.colors.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: booksPage.tr(booksState.splitLayout ? "books_grid" : "books_split")
                        font: AppTheme.text.labelMedium.fontWith(12, 600)
                        color: AppTheme.colors.primary
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.colors.outlineVariant }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real bookPaneWidth: booksPage.wide ? Math.round((width - 1) * 3 / 7) : width

            // Search bar, testament tabs and the book list (with the chapter column in the split layout).
            ColumnLayout {
                id: bookPane
                width: body.bookPaneWidth
                height: body.height
                visible: !booksPage.chaptersInPlace
                spacing: 8

                TextField {
                    id: search
                    objectName: "booksSearchField"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.preferredHeight: 42
                    leftPadding: 38
                    rightPadding: 38
                    placeholderText: booksPage.tr("books_search_hint")
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    color: AppTheme.colors.onSurface
                    onTextEdited: booksState.searchQuery = text
                    background: Rectangle {
                        radius: 21
                        color: booksPage.glass ? BibleGlass.control : AppTheme.colors.surfaceContainerHighest
                    }
                    AppIcon {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 18
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    AppIconButton {
                        objectName: "booksSearchClear"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: search.text.length > 0
                        iconName: "close"
                        iconSize: 16
                        onClicked: booksState.searchQuery = ""
                    }
                    Connections {
                        target: booksState
                        function onChanged() {
                            if (search.text !== booksState.searchQuery)
                                search.text = booksState.searchQuery
                        }
                    }
                }

                // The testament tabs, hidden while searching.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.preferredHeight: 38
                    visible: booksState.searchQuery === ""
                    radius: 19
                    color: booksPage.glass ? BibleGlass.fill(0.22) : AppTheme.colors.surfaceContainerHigh
                    Row {
                        id: tabRow
                        anchors.fill: parent
                        anchors.margins: 3
                        Repeater {
                            model: ["old_testament", "new_testament"]
                            AbstractButton {
                                id: tab
                                required property string modelData
                                required property int index
                                readonly property bool current: booksState.testamentTab === index
                                objectName: index === 0 ? "booksTabOld" : "booksTabNew"
                                width: tabRow.width / 2
                                height: tabRow.height
                                onClicked: if (!current) booksState.testamentTab = index
                                background: Rectangle {
                                    radius: height / 2
                                    color: tab.current ? AppTheme.colors.primary : "transparent"
                                    Behavior on color { ColorAnimation { duration: 180 } }
                                }
                                contentItem: Label {
                                    text: booksPage.tr(tab.modelData)
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    font: AppTheme.text.labelLarge.fontWith(13, tab.current ? 700 : 500)
                                    color: tab.current ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: bookList
                        objectName: "booksList"
                        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                        width: booksPage.split ? parent.width - 69 : parent.width
                        clip: true
                        model: booksState.books
                        boundsBehavior: Flickable.StopAtBounds
                        onModelChanged: positionViewAtIndex(booksState.initialScrollIndex, ListView.Beginning)
                        delegate: AbstractButton {
                            id: bookRow
                            required property int index
                            required property string displayName
                            required property int chapterCount
                            required property bool selected
                            objectName: "booksBook" + index
                            width: bookList.width
                            implicitHeight: 46
                            onClicked: booksState.selectBook(index)
                            background: Rectangle {
                                anchors.fill: parent
                                anchors.leftMargin: 8
                                anchors.rightMargin: 8
                                anchors.topMargin: 2
                                anchors.bottomMargin: 2
                                radius: 10
                                color: bookRow.selected ? BibleGlass.withOpacity(AppTheme.colors.primary, booksPage.glass ? 0.18 : 0.12)
                                                        : bookRow.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05) : "transparent"
                            }
                            contentItem: RowLayout {
                                spacing: 8
                                Label {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 18
                                    text: bookRow.displayName
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: AppTheme.text.bodyLarge.fontWith(15, bookRow.selected ? 700 : 400)
                                    color: bookRow.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                                }
                                Label {
                                    Layout.rightMargin: 16
                                    text: booksPage.chapterText(bookRow.chapterCount)
                                    leftPadding: 8
                                    rightPadding: 8
                                    topPadding: 2
                                    bottomPadding: 2
                                    font: AppTheme.text.labelSmall.fontWith(11, 600)
                                    color: AppTheme.colors.onSurfaceVariant
                                    background: Rectangle { radius: 8; color: AppTheme.colors.surfaceContainerHighest }
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "booksNone"
                        anchors.centerIn: bookList
                        visible: bookList.count === 0
                        text: booksPage.tr("books_none")
                        color: AppTheme.colors.onSurfaceVariant
                    }

                    // The split layout's chapter column.
                    Rectangle {
                        visible: booksPage.split
                        x: bookList.width
                        width: 1
                        height: parent.height
                        color: AppTheme.colors.outlineVariant
                    }
                    ListView {
                        id: chapterColumn
                        objectName: "booksChapterColumn"
                        visible: booksPage.split && booksState.hasSelectedBook
                        x: bookList.width + 1
                        width: 68
                        height: parent.height
                        clip: true
                        model: booksState.selectedBookChapterCount
                        // A new book opens the column at its selected chapter.
                        property string book: booksState.selectedBookName
                        onBookChanged: Qt.callLater(() => {
                            const at = booksState.selectedChapterIndex
                            chapterColumn.positionViewAtIndex(at >= 0 && at < count ? at : 0, ListView.Beginning)
                        })
                        delegate: AbstractButton {
                            id: columnRow
                            required property int index
                            readonly property bool current: booksState.selectedChapterIndex === index
                            objectName: "booksChapterRow" + index
                            width: chapterColumn.width
                            height: 42
                            onClicked: booksState.selectChapter(index)
                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: 3
                                radius: 8
                                color: columnRow.current ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.16) : "transparent"
                            }
                            contentItem: Label {
                                text: booksPage.chapterText(columnRow.index + 1)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font: AppTheme.text.bodyMedium.fontWith(14, columnRow.current ? 700 : 400)
                                color: columnRow.current ? AppTheme.colors.primary : AppTheme.colors.onSurface
                            }
                        }
                    }
                }
            }

            Rectangle {
                visible: booksPage.wide
                x: body.bookPaneWidth
                width: 1
                height: body.height
                color: AppTheme.colors.outlineVariant
            }

            // The chapter pane: beside the books when wide, in their place in the narrow grid layout.
            Item {
                x: booksPage.wide ? body.bookPaneWidth + 1 : 0
                width: body.width - x
                height: body.height
                visible: booksPage.wide || booksPage.chaptersInPlace

                Label {
                    objectName: "booksSelectBookHint"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    visible: !booksState.hasSelectedBook
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: booksPage.tr("books_select_book")
                    color: AppTheme.colors.onSurfaceVariant
                }
                ColumnLayout {
                    anchors.fill: parent
                    visible: booksState.hasSelectedBook
                    spacing: 0
                    Label {
                        objectName: "booksChapterHeader"
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 14
                        text: booksState.selectedBookDisplayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: AppTheme.text.headlineSmall.fontWith(0, 800)
                        color: AppTheme.colors.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.bottomMargin: 10
                        text: booksPage.tr("books_select_chapter", { count: booksState.selectedBookChapterCount })
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.colors.outlineVariant }
                    GridView {
                        id: chapterGrid
                        objectName: "booksChapterGrid"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.margins: 11
                        clip: true
                        // Square cells at most 64 wide with 10 between them.
                        readonly property int columns: Math.max(1, Math.ceil((width + 10) / 74))
                        cellWidth: Math.floor(width / columns)
                        cellHeight: cellWidth
                        model: booksState.selectedBookChapterCount
                        delegate: Item {
                            id: cell
                            required property int index
                            readonly property bool current: booksState.selectedChapterIndex === index
                            width: chapterGrid.cellWidth
                            height: chapterGrid.cellHeight
                            AbstractButton {
                                objectName: "booksChapter" + cell.index
                                anchors.fill: parent
                                anchors.margins: 5
                                onClicked: booksState.selectChapter(cell.index)
                                background: Rectangle {
                                    radius: 12
                                    color: cell.current ? AppTheme.colors.primary
                                                        : booksPage.glass ? BibleGlass.fill(0.28) : AppTheme.colors.surfaceContainerHigh
                                    border.width: cell.current ? 0 : 1
                                    border.color: AppTheme.colors.outlineVariant
                                    Behavior on color { ColorAnimation { duration: 160 } }
                                }
                                contentItem: Label {
                                    objectName: "booksChapterText"
                                    text: booksPage.chapterText(cell.index + 1)
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: AppTheme.text.titleMedium.fontWith(16, cell.current ? 800 : 500)
                                    color: cell.current ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
