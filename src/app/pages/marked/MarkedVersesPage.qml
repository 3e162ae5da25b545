import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// Destination 6, the saved verses: every marked verse of the selected version, consecutive verses
// merged into one entry, filtered by one tag and the search text, newest first or in book order.
// Embedded (the library's tab) it shows only the list; framed it has an app bar with the search toggle
// and "Manage Tags".
Item {
    id: page
    objectName: "markedVersesPage"

    property bool embedded: false
    property bool showOwnBottomBar: false
    property var pageController: null
    // The navigator that shows the page (given by the workspace), for its sidebar and bar.
    property AppNavigator navigator: null

    readonly property alias pageState: markedState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool isAmharic: ColorProvider.appLanguage === "am"

    MarkedVersesPageState {
        id: markedState
        provider: MainProvider
        markStore: MarkStore
    }

    // ---- entry actions, by the row of the list ----
    function openEntry(row) {
        const entry = markedState.entryAt(row)
        if (navigator && navigator.pages)
            navigator.replaceAll("HomePage", navigator.pages.routePage(1), { startTour: false, initialVerse: entry }, 0)
    }
    function shareEntry(row, reference) {
        shareSheet.entry = markedState.entryAt(row)
        shareSheet.reference = reference
        shareSheet.open()
    }
    function editTags(verseKey) {
        tagDialog.verseKey = verseKey
        tagDialog.open()
    }
    function confirmRemove(row) {
        removeDialog.entry = markedState.entryAt(row)
        removeDialog.open()
    }
    function showMore(row, reference) {
        contextSheet.row = row
        contextSheet.reference = reference
        contextSheet.open()
    }
    function openVerseCard(entry, reference, presetIndex) {
        if (navigator)
            navigator.pushPage(verseCardPage, { text: entry.text.trim(), reference: reference,
                                                initialPresetIndex: presetIndex, compact: false, pickerMode: false })
    }
    // The tag manager as a full page; `leaveHandler` runs when it is closed.
    function openTagManager(leaveHandler) {
        if (navigator)
            navigator.pushPage(tagManagerPage, { embedded: false, leaveHandler: leaveHandler || null })
    }
    // From the tag dialog: the dialog steps aside while the manager is shown and comes back after.
    function openTagManagerFromDialog() {
        tagDialog.dialogState.openingTagManager()
        tagDialog.close()
        openTagManager(() => {
            tagDialog.dialogState.backFromTagManager()
            tagDialog.open()
        })
    }

    Component { id: verseCardPage; VerseOfTheDayPage {} }
    Component { id: tagManagerPage; TagManagementPage {} }

    Loader {
        anchors.fill: parent
        sourceComponent: page.embedded ? listColumn : framed
    }

    // The search field, the tag row and the list, at most 900 wide.
    Component {
        id: listColumn
        ResponsiveCenter {
            maxWidth: 900
            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TextField {
                    id: searchField
                    objectName: "markedSearchField"
                    visible: markedState.isSearching
                    Layout.fillWidth: true
                    Layout.margins: 16
                    Layout.bottomMargin: 4
                    leftPadding: 44
                    rightPadding: 44
                    placeholderText: AppMessages.t("marked_search_hint")
                    text: markedState.searchQuery
                    onTextEdited: markedState.searchQuery = text
                    onVisibleChanged: if (visible) forceActiveFocus()
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        name: "search"
                        size: 20
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    AppIconButton {
                        objectName: "markedSearchClear"
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        visible: searchField.text.length > 0
                        iconName: "close"
                        iconSize: 18
                        tip: AppMessages.t("marked_clear_search")
                        onClicked: markedState.searchQuery = ""
                    }
                }

                // Tag row: "All", one chip per tag and, in the glass look, the sort button.
                Flickable {
                    objectName: "markedTagRow"
                    visible: markedState.tagChips.count > 0 || page.glass
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    Layout.topMargin: 8
                    contentWidth: chipRow.width + 32
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: chipRow
                        x: 16
                        height: parent.height
                        spacing: 8
                        AppFilterChip {
                            objectName: "markedChipAll"
                            anchors.verticalCenter: parent.verticalCenter
                            text: AppMessages.t("common_all")
                            selected: markedState.selectedTag === ""
                            onClicked: markedState.selectedTag = ""
                        }
                        Repeater {
                            model: markedState.tagChips
                            AppFilterChip {
                                objectName: "markedChip-" + model.name
                                anchors.verticalCenter: parent.verticalCenter
                                text: model.name
                                selected: model.selected
                                onClicked: markedState.toggleTag(model.name)
                            }
                        }
                        AbstractButton {
                            id: sortButton
                            objectName: "markedSortButton"
                            visible: page.glass
                            anchors.verticalCenter: parent.verticalCenter
                            implicitHeight: 34
                            implicitWidth: sortRow.implicitWidth + 24
                            text: markedState.sortLabel
                            Accessible.name: text
                            onClicked: markedState.toggleSort()
                            background: Rectangle {
                                radius: height / 2
                                color: BibleGlass.fill(0.3)
                                border.width: 1
                                border.color: BibleGlass.rim(0.2)
                            }
                            contentItem: Item {
                                Row {
                                    id: sortRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    AppIcon { name: "tune"; size: 16; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                    Label {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: sortButton.text
                                        font: AppTheme.text.labelLarge.fontWith(13, 600)
                                        color: BibleGlass.foreground
                                    }
                                }
                            }
                        }
                    }
                }

                // No marked verse in this version.
                AppEmptyState {
                    objectName: "markedEmptyState"
                    visible: !markedState.hasMarkedVerses
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    icon: "bookmark_border"
                    title: AppMessages.t("marked_empty_title")
                    message: AppMessages.t("marked_empty_message")
                }

                // Marked verses, but the filter leaves none.
                Item {
                    objectName: "markedNoResults"
                    visible: markedState.hasMarkedVerses && markedState.entries.count === 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Column {
                        anchors.centerIn: parent
                        spacing: 12
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "search_off"
                            size: 48
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            text: AppMessages.t("marked_no_verses_found")
                            font: AppTheme.text.bodyLarge.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }

                ListView {
                    id: list
                    objectName: "markedList"
                    visible: markedState.entries.count > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: page.glass ? 14 : 10
                    topMargin: 8
                    bottomMargin: page.glass ? 24 : 16
                    model: markedState.entries
                    delegate: MarkedVerseCard {
                        objectName: "markedEntry" + index
                        width: ListView.view.width - 32
                        x: 16
                        fallbackColor: markedState.glassFallbackColor(index)
                        onOpenRequested: page.openEntry(index)
                        onShareRequested: page.shareEntry(index, reference)
                        onTagsRequested: page.editTags(verseKey)
                        onRemoveRequested: page.confirmRemove(index)
                        onMoreRequested: page.showMore(index, reference)
                    }
                }
            }
        }
    }

    BibleGlassBackdrop {
        anchors.fill: parent
        z: -1
        visible: page.glass && !page.embedded
    }

    Component {
        id: framed
        DestinationScaffold {
            selectedIndex: 6
            navigator: page.navigator
            backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
            extendBody: ColorProvider.floatingNavBar || page.glass
            bottomNavigationBar: page.showOwnBottomBar ? ownBar.createObject(null) : null
            appBar: ToolBar {
                implicitHeight: 56
                background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
                Label {
                    objectName: "markedTitle"
                    anchors.centerIn: parent
                    text: AppMessages.t("marked_title")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    AppIconButton {
                        objectName: "markedSearchToggle"
                        iconName: markedState.isSearching ? "close" : "search"
                        iconSize: 22
                        tint: AppTheme.components.appBar.foreground
                        tip: markedState.isSearching ? AppMessages.t("marked_close_search") : AppMessages.t("marked_search")
                        onClicked: markedState.isSearching = !markedState.isSearching
                    }
                    AppIconButton {
                        objectName: "markedManageTags"
                        iconName: "label"
                        iconSize: 22
                        tint: AppTheme.components.appBar.foreground
                        tip: AppMessages.t("tags_manage")
                        onClicked: page.openTagManager(null)
                    }
                }
            }
            Loader {
                anchors.fill: parent
                sourceComponent: listColumn
            }
        }
    }

    Component {
        id: ownBar
        CustomBottomNavigationBar {
            selectedIndex: 2
            floating: ColorProvider.floatingNavBar
            navigator: page.navigator
        }
    }

    TagSelectorDialog {
        id: tagDialog
        objectName: "markedTagDialog"
        onOpenTagManagerRequested: page.openTagManagerFromDialog()
        onApplied: tags => markedState.applyTags(verseKey, tags)
    }

    Dialog {
        id: removeDialog
        objectName: "markedRemoveDialog"
        property var entry
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
        header: RowLayout {
            spacing: 10
            Item { width: 14; height: 1 }
            AppIcon { name: "remove_circle_outline"; size: 24; color: AppTheme.colors.error }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 8
                text: AppMessages.t("marked_remove_title")
                font: AppTheme.text.titleLarge.font
                color: AppTheme.colors.onSurface
            }
        }
        Label {
            width: parent.width
            text: AppMessages.t("marked_remove_question")
            wrapMode: Text.Wrap
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
        background: Item {}
            AppDialogButton {
                objectName: "markedRemoveCancel"
                text: AppMessages.t("common_cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            AppDialogButton {
                objectName: "markedRemoveConfirm"
                text: AppMessages.t("common_remove")
                filled: true
                fillColor: AppTheme.colors.error
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: markedState.removeEntry(entry)
    }

    MarkedVerseShareSheet {
        id: shareSheet
        presets: markedState.cardStylePresets
        onShareAsText: markedState.shareAsText(entry)
        onCardStyleChosen: index => page.openVerseCard(entry, reference, index)
    }

    // The glass card's "More" sheet; its share sheet opens once it has slid away.
    CloseThen { id: afterContext; sheet: contextSheet }
    Drawer {
        id: contextSheet
        objectName: "markedContextSheet"
        property int row: -1
        property string reference
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        modal: true
        background: Rectangle {
            radius: 20
            color: AppTheme.colors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
        }
        contentItem: Column {
            topPadding: 12
            bottomPadding: 16
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36; height: 4; radius: 2
                color: AppTheme.colors.outlineVariant
            }
            Repeater {
                model: [
                    { name: "contextOpen", icon: "menu_book", label: AppMessages.t("marked_open_in_bible"), tint: AppTheme.colors.primary, text: AppTheme.colors.onSurface },
                    { name: "contextShare", icon: "share", label: AppMessages.t("marked_share_options"), tint: AppTheme.colors.onSurfaceVariant, text: AppTheme.colors.onSurface },
                    { name: "contextRemove", icon: "delete", label: AppMessages.t("marked_remove_from_marked"), tint: "#FF6B6B", text: "#FF6B6B" }
                ]
                ItemDelegate {
                    required property var modelData
                    required property int index
                    objectName: modelData.name
                    width: contextSheet.width
                    contentItem: Row {
                        spacing: 16
                        AppIcon { name: modelData.icon; size: 22; color: modelData.tint; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: modelData.label; color: modelData.text; font: AppTheme.text.bodyLarge.font; anchors.verticalCenter: parent.verticalCenter }
                    }
                    onClicked: {
                        const row = contextSheet.row
                        if (index === 1) {
                            const reference = contextSheet.reference
                            afterContext.run(() => page.shareEntry(row, reference))
                            return
                        }
                        contextSheet.close()
                        if (index === 0)
                            page.openEntry(row)
                        else
                            markedState.removeEntry(markedState.entryAt(row))
                    }
                }
            }
        }
    }
}
