import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// Five study tools for one verse behind one tab bar: the church fathers, Strong's words, cross
// references, the assistant and the comparison across versions. Each tab loads when first shown (the
// state decides). Embedded, the host gives `closeHandler`; in a sheet of its own there is none, and
// closing (or a tap on a cross reference) asks the sheet to go (`dismissRequested`).
Item {
    id: sheet
    objectName: "studyCenterSheet"

    property var verse
    property MainProvider mainProvider
    property int initialTab: 0
    // The verses the Compare tab compares; empty: the one verse.
    property var comparisonVerses: []
    // The embedding host's close, or null in a modal sheet.
    property var closeHandler: null
    // Moves the reader to a study verse key ("Gen.1.1", "Gen.1.1-Gen.1.3").
    property var navigateHandler: null
    // The Strong's entry view of the selected word: a component whose item takes `strongsId`,
    // `entry` and `navigateHandler`. Without one the sheet shows the word's heading alone.
    property Component strongsEntryDetails: null
    // False: a tab shown on its own does not offer a missing file's download (its button does).
    property bool offerDownloadsUnasked: true

    signal dismissRequested()

    readonly property StudyCenterSheetState sheetState: StudyCenterSheetState {
        mainProvider: sheet.mainProvider
        verse: sheet.verse
        initialTab: sheet.initialTab
        offerDownloadsUnasked: sheet.offerDownloadsUnasked
        context: sheet
    }
    readonly property bool embedded: typeof closeHandler === "function"
    readonly property string verseText: verse && verse.text ? verse.text.trim() : ""

    function close() {
        if (embedded)
            closeHandler()
        else
            dismissRequested()
    }
    function openReference(key) {
        if (!embedded)
            dismissRequested()
        if (typeof navigateHandler === "function")
            navigateHandler(key)
    }

    // The tab bar, the pages and the state show one tab: a tap or a swipe tells the state, and the
    // state's tab is shown by both.
    function showCurrentTab() {
        tabs.currentIndex = sheetState.currentTab
        pages.currentIndex = sheetState.currentTab
    }
    Connections {
        target: sheet.sheetState
        function onChanged() { sheet.showCurrentTab() }
    }
    Component.onCompleted: {
        sheetState.start()
        showCurrentTab()
        // The first tab is there at once, not slid to.
        pages.contentItem.positionViewAtIndex(sheetState.currentTab, ListView.Beginning)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: icon, title, close.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 12
                color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.12)
                AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 22; color: AppTheme.colors.primary }
            }
            Label {
                objectName: "studyCenterTitle"
                Layout.fillWidth: true
                text: AppMessages.t("study_title")
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
            }
            AppIconButton {
                objectName: "studyCenterClose"
                iconName: "close"
                tip: AppMessages.t("study_close")
                onClicked: sheet.close()
            }
        }

        // The verse: reference with the version, then its text.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            Label {
                objectName: "studyCenterReference"
                Layout.fillWidth: true
                text: sheet.sheetState.reference
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
            }
            Rectangle {
                implicitWidth: versionText.implicitWidth + 16
                implicitHeight: versionText.implicitHeight + 6
                radius: height / 2
                color: AppTheme.colors.secondaryContainer
                Label {
                    id: versionText
                    objectName: "studyCenterVersion"
                    anchors.centerIn: parent
                    text: sheet.mainProvider ? sheet.mainProvider.selectedVersion : ""
                    font.pixelSize: 12
                    font.bold: true
                    color: AppTheme.colors.onSecondaryContainer
                }
            }
        }
        Label {
            objectName: "studyCenterVerseText"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            visible: sheet.verseText !== ""
            text: sheet.verseText
            textFormat: Text.PlainText
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
        }

        TabBar {
            id: tabs
            objectName: "studyCenterTabs"
            Layout.fillWidth: true
            Layout.topMargin: 8
            onCurrentIndexChanged: sheet.sheetState.currentTab = currentIndex
            background: null

            // The tabs hold their text keys, not texts: a change of language renames the tabs in place,
            // where a new list would make them anew and lose the tab shown.
            Repeater {
                model: [
                    // Strong's is named alike in both languages.
                    { icon: "history_edu", labelKey: "study_tab_fathers", tipKey: "study_tab_fathers_tip" },
                    { icon: "translate", labelKey: "study_tab_strongs", tipKey: "study_tab_strongs_tip" },
                    { icon: "hub", labelKey: "study_tab_refs", tipKey: "study_tab_refs_tip" },
                    { icon: "auto_awesome", labelKey: "study_tab_ai", tipKey: "study_tab_ai" },
                    { icon: "compare_arrows", labelKey: "study_tab_compare", tipKey: "study_tab_compare_tip" }
                ]
                TabButton {
                    id: tab
                    required property var modelData
                    required property int index
                    objectName: "studyTab" + index
                    // Beside the reader a click on a tab leaves the keys to the reader (Left and
                    // Right turn its chapters).
                    focusPolicy: sheet.embedded ? Qt.NoFocus : Qt.StrongFocus
                    readonly property bool selected: TabBar.tabBar ? TabBar.tabBar.currentIndex === index : false
                    text: AppMessages.t(modelData.labelKey)
                    implicitHeight: Destinations.textScale * 12 + 42
                    ToolTip.visible: ButtonTip.shown
                    ToolTip.text: AppMessages.t(modelData.tipKey)
                    Accessible.name: ToolTip.text
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: 3
                        radius: 12
                        color: tab.selected
                               ? Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.12)
                               : "transparent"
                    }
                    contentItem: Column {
                        spacing: 2
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: tab.modelData.icon
                            size: 20
                            color: tab.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tab.text
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            font.bold: tab.selected
                            color: tab.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }

        SwipeView {
            id: pages
            objectName: "studyCenterPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            onCurrentIndexChanged: sheet.sheetState.currentTab = currentIndex

            StudyCommentaryTab { sheetState: sheet.sheetState }
            StudyStrongsTab {
                sheetState: sheet.sheetState
                entryDetails: sheet.strongsEntryDetails
                navigateHandler: sheet.navigateHandler
            }
            StudyReferencesTab {
                sheetState: sheet.sheetState
                onReferenceChosen: key => sheet.openReference(key)
            }
            // Built when first shown, kept afterwards.
            Loader {
                objectName: "studyAskPage"
                active: SwipeView.isCurrentItem || item !== null
                sourceComponent: AiChatPage {
                    hideClose: true
                    verses: [{ text: sheet.verseText }]
                    referenceLabel: sheet.sheetState.reference
                    versionId: sheet.mainProvider ? sheet.mainProvider.selectedVersion : ""
                    groundedPassages: []
                }
            }
            Loader {
                objectName: "studyComparePage"
                active: SwipeView.isCurrentItem || item !== null
                sourceComponent: CompareVersionsContent {
                    mainProvider: sheet.mainProvider
                    verses: sheet.comparisonVerses && sheet.comparisonVerses.length > 0 ? sheet.comparisonVerses
                                                                                         : [sheet.verse]
                    closeHandler: sheet.closeHandler
                    onDismissRequested: sheet.dismissRequested()
                }
            }
        }
    }
}
