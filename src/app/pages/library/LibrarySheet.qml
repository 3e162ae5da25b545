import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The user's personal collection in five tabs (marked verses, notes, prayers, tags and the reading
// streak), with a button that opens the Bible search. Always opens on its first tab.
Item {
    id: sheet
    objectName: "librarySheet"

    property QtObject pageController: null
    // The navigator the search page opens on.
    property AppNavigator navigator: null

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property alias currentTab: tabs.currentIndex

    readonly property var tabDefinitions: [
        { label: "library_tab_marked", icon: "bookmarks" },
        { label: "library_tab_notes", icon: "edit_note" },
        { label: "library_tab_prayer", icon: "favorite" },
        { label: "library_tab_tags", icon: "label" },
        { label: "library_tab_streak", icon: "local_fire_department" }
    ]

    function openSearch() {
        if (navigator)
            navigator.pushPage(searchPage, { pageController: sheet.pageController })
    }

    Component {
        id: searchPage
        SearchPage {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            Layout.topMargin: 16
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    objectName: "libraryTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("nav_library")
                    font: AppTheme.text.headlineMedium.fontWith(0, 800)
                    color: AppTheme.colors.onSurface
                    Accessible.role: Accessible.Heading
                }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("library_subtitle")
                    wrapMode: Text.Wrap
                    lineHeight: 1.4
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            RoundButton {
                objectName: "librarySearchButton"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 48
                implicitHeight: 48
                readonly property string tip: AppMessages.t("library_search_tooltip")
                Accessible.name: tip
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: tip
                background: Rectangle { radius: 24; color: AppTheme.colors.secondaryContainer }
                contentItem: AppIcon { name: "search"; size: 22; color: AppTheme.colors.onSecondaryContainer }
                onClicked: sheet.openSearch()
            }
        }

        // Tab strip.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            implicitHeight: tabs.implicitHeight + 8
            radius: 18
            color: sheet.glass ? BibleGlass.fill(0.28)
                               : BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHighest, 0.6)
            border.width: 1
            border.color: sheet.glass ? BibleGlass.rim(0.18) : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)

            TabBar {
                id: tabs
                objectName: "libraryTabs"
                anchors.fill: parent
                anchors.margins: 4
                background: Item {}
                currentIndex: pages.currentIndex
                Repeater {
                    model: sheet.tabDefinitions
                    TabButton {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: "libraryTab" + index
                        width: implicitWidth
                        implicitHeight: 20 * Destinations.textScale + 28
                        readonly property bool selected: tabs.currentIndex === index
                        text: AppMessages.t(modelData.label)
                        background: Rectangle {
                            radius: 14
                            color: tab.selected ? AppTheme.colors.primary : "transparent"
                        }
                        contentItem: Row {
                            spacing: 8
                            leftPadding: 8
                            rightPadding: 8
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: tab.modelData.icon
                                size: 18
                                color: tab.selected ? AppTheme.colors.onPrimary
                                       : sheet.glass ? BibleGlass.muted : AppTheme.colors.onSurfaceVariant
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: tab.text
                                font: AppTheme.text.labelLarge.fontWith(14, tab.selected ? 700 : 500)
                                color: tab.selected ? AppTheme.colors.onPrimary
                                       : sheet.glass ? BibleGlass.muted : AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }

        // Contents.
        SwipeView {
            id: pages
            objectName: "libraryPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: tabs.currentIndex

            MarkedVersesPage { embedded: true }
            NotesPage {}
            PrayerJournalPage { embedded: true }
            TagManagementPage { embedded: true }
            StreakStatsPage { embedded: true }
        }
    }
}
