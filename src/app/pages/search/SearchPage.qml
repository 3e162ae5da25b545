import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The verse search: a field for words or a reference, the testament and current-book filters, the
// match modes (and letter folding for an Amharic version), recent searches, and the result cards with
// the matches set bold. A tapped card sends the reader to its verse and closes the page (closeHandler
// when a panel hosts it, else its route). The topics browser takes the page's place while it is open.
// Texts follow the selected version's language.
Rectangle {
    id: page
    objectName: "searchPage"

    // Kept for the callers that pass the reader's page controller; the reader is moved through
    // MainProvider's.
    property var pageController: null
    // Closes the host panel; without it the page closes its own route.
    property var closeHandler: null
    // The navigator that shows the page (given by its route).
    property AppNavigator navigator: null

    readonly property alias pageState: pageState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property string language: pageState.isAmharic ? "am" : "en"
    function tr(key, params) { return AppMessages.lookup(page.language, key, params) }

    color: glass ? "transparent" : AppTheme.scaffoldBackground

    // The field takes the keys (the reader's Ctrl+K opens the page to type at once).
    function focusField() {
        field.forceActiveFocus()
    }

    function close() {
        if (page.closeHandler)
            page.closeHandler()
        else if (page.navigator && page.navigator.depth > 1)
            page.navigator.pop()
    }

    SearchPageState {
        id: pageState
        provider: MainProvider
        onOpenVerse: page.close()
    }
    Binding {
        target: pageState.results
        property: "highlightColor"
        value: AppTheme.colors.primary
    }
    // The field follows the state where the state changes the text (a history chip, the clear button).
    Connections {
        target: pageState
        function onChanged() {
            if (field.text !== pageState.queryText)
                field.text = pageState.queryText
        }
    }

    Loader {
        id: topics
        anchors.fill: parent
        active: pageState.showTopics
        sourceComponent: TopicsPage {
            provider: MainProvider
            backHandler: function() { pageState.showTopics = false }
            openVerseHandler: function(book, chapter, verse) { pageState.openTopicVerse(book, chapter, verse) }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !pageState.showTopics
        spacing: 0

        // The app bar: back, the field, the keyboard button.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 4

            AppIconButton {
                objectName: "searchBackButton"
                visible: page.closeHandler !== null || (page.navigator !== null && page.navigator.depth > 1)
                iconName: "chevron_left"
                iconSize: 28
                tint: AppTheme.colors.onSurface
                tip: AppMessages.t("common_back")
                onClicked: page.close()
            }

            TextField {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                focus: true
                leftPadding: 40
                rightPadding: 40
                placeholderText: page.tr("search_field_hint")
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                color: AppTheme.colors.onSurface
                font: AppTheme.text.bodyLarge.fontWith(16, 400)
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: {
                    results.positionViewAtBeginning()
                    pageState.onQueryChanged(text)
                }
                onAccepted: pageState.submit()
                background: Rectangle {
                    radius: 12
                    color: page.glass ? BibleGlass.control : AppTheme.colors.surfaceContainerHighest
                    border.width: 1
                    border.color: BibleGlass.withOpacity(AppTheme.colors.outline, 0.2)
                }
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: AppTheme.colors.primary
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    BusyIndicator {
                        objectName: "searchProgress"
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        visible: pageState.isSearching
                        running: visible
                    }
                    AppIconButton {
                        objectName: "searchClearButton"
                        visible: field.text.length > 0
                        iconName: "close"
                        iconSize: 18
                        tip: page.tr("search_clear")
                        onClicked: {
                            pageState.clear()
                            field.forceActiveFocus()
                        }
                    }
                }
            }

            AppIconButton {
                objectName: "searchKeyboardButton"
                visible: !Qt.inputMethod.visible
                iconName: "keyboard"
                tip: page.tr("search_show_keyboard")
                onClicked: {
                    field.forceActiveFocus()
                    Qt.inputMethod.show()
                }
            }
        }

        AppButton {
            objectName: "searchTopicsButton"
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.fillWidth: true
            flat: true
            contentItem: Row {
                spacing: 8
                AppIcon { name: "category"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: page.tr("search_topics_button")
                    font: AppTheme.text.labelLarge.font
                    color: AppTheme.colors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Rectangle {
                radius: 20
                color: "transparent"
                border.width: 1
                border.color: AppTheme.colors.outlineVariant
            }
            onClicked: {
                field.focus = false
                pageState.showTopics = true
            }
        }

        // Recent searches, while no query is shown.
        ColumnLayout {
            objectName: "searchHistory"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.topMargin: 8
            visible: pageState.showHistory
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: page.tr("search_history_header")
                    font: AppTheme.text.titleSmall.font
                    color: AppTheme.colors.onSurface
                }
                AppButton {
                    objectName: "searchHistoryClearAll"
                    flat: true
                    text: page.tr("search_history_clear")
                    palette.buttonText: "#D32F2F"
                    onClicked: pageState.clearAllSearchHistory()
                }
            }
            ListView {
                objectName: "searchHistoryList"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                model: pageState.history
                delegate: AbstractButton {
                    id: historyChip
                    required property var model
                    required property int index
                    text: model.text
                    objectName: "searchHistoryChip" + index
                    height: 36
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    implicitWidth: chipRow.implicitWidth + 20
                    onClicked: pageState.searchHistoryEntry(historyChip.text)
                    background: Rectangle {
                        radius: 18
                        color: page.glass ? BibleGlass.fill(0.28) : AppTheme.colors.surfaceContainerHigh
                        border.width: 1
                        border.color: AppTheme.colors.outlineVariant
                    }
                    contentItem: Row {
                        id: chipRow
                        spacing: 6
                        leftPadding: 10
                        AppIcon { name: "history"; size: 16; color: AppTheme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: historyChip.text
                            textFormat: Text.PlainText
                            font: AppTheme.text.labelMedium.fontWith(12, 500)
                            color: AppTheme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppIconButton {
                            objectName: "searchHistoryRemove" + historyChip.index
                            width: 24
                            height: 24
                            iconName: "cancel"
                            iconSize: 16
                            tip: page.tr("search_clear")
                            anchors.verticalCenter: parent.verticalCenter
                            onClicked: pageState.removeFromSearchHistory(historyChip.text)
                        }
                    }
                }
            }
        }

        // The testament and current-book filters.
        SearchFilterRow {
            Layout.fillWidth: true
            icon: "filter_list"
            AppFilterChip {
                objectName: "searchFilterOld"
                text: page.tr("old_testament")
                selected: pageState.includeOldTestament
                onClicked: pageState.selectFilter(SearchPageState.OldTestament)
            }
            AppFilterChip {
                objectName: "searchFilterNew"
                text: page.tr("new_testament")
                selected: pageState.includeNewTestament
                onClicked: pageState.selectFilter(SearchPageState.NewTestament)
            }
            AppFilterChip {
                objectName: "searchFilterBook"
                text: pageState.currentBookName
                selected: pageState.currentBookOnly
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: page.tr("search_current_book_tip", { book: pageState.currentBookName })
                onClicked: pageState.selectFilter(SearchPageState.CurrentBook)
            }
        }
        // The match modes, and letter folding for an Amharic version.
        SearchFilterRow {
            Layout.fillWidth: true
            icon: "tune"
            Repeater {
                model: ["search_mode_phrase", "search_mode_exact_word", "search_mode_all_words", "search_mode_any_word"]
                AppFilterChip {
                    required property string modelData
                    required property int index
                    objectName: "searchMode" + index
                    text: page.tr(modelData)
                    selected: pageState.matchMode === index
                    onClicked: pageState.setSearchMode(index)
                }
            }
            AppFilterChip {
                objectName: "searchFuzzyChip"
                visible: pageState.isAmharic
                // Shown only for an Amharic version, so only in Amharic.
                text: AppMessages.t("search_folding_chip")
                selected: pageState.fuzzyEnabled
                onClicked: pageState.selectFilter(SearchPageState.Fuzzy)
            }
        }

        // What was searched where, above the results (not in the list: a line that wraps as the results
        // come would leave the list's top under the chips above).
        Label {
            objectName: "searchScope"
            Layout.fillWidth: true
            visible: results.visible
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            bottomPadding: 8
            text: pageState.scopeText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppTheme.text.labelLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AppEmptyState {
                objectName: "searchEmptyState"
                anchors.fill: parent
                visible: pageState.currentQuery === "" || results.count === 0
                icon: pageState.currentQuery === "" || pageState.isSearching ? "search" : "search_off"
                title: pageState.emptyTitle
                message: page.tr("search_empty_text")
            }

            ListView {
                id: results
                objectName: "searchResults"
                anchors.fill: parent
                visible: pageState.currentQuery !== "" && count > 0
                clip: true
                spacing: 8
                model: pageState.results
                boundsBehavior: Flickable.StopAtBounds
                onMovementStarted: Qt.inputMethod.hide()
                footer: Item { width: 1; height: 16 }
                delegate: SearchResultCard {
                    width: results.width - 24
                    x: 12
                    glass: page.glass
                    copyTip: page.tr("search_copy")
                    onOpened: pageState.openResult(index)
                    onCopied: {
                        pageState.copyResult(index)
                        AppFeedback.info(page.tr("search_copied"))
                    }
                }
            }
        }
    }
}
