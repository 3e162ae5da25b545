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

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool isAmharic: ColorProvider.appLanguage === "am"
    readonly property alias currentTab: tabs.currentIndex

    readonly property var tabDefinitions: [
        { en: "Marked", am: "የተመረጡ", icon: "bookmarks" },
        { en: "Notes", am: "ማስታወሻዎች", icon: "edit_note" },
        { en: "Prayer", am: "ጸሎት", icon: "favorite" },
        { en: "Tags", am: "መለያዎች", icon: "label" },
        { en: "Streak", am: "ተከታታይ", icon: "local_fire_department" }
    ]

    function openSearch() {
        const navigator = ViewTree.ancestorWith(sheet, "isAppNavigator")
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
                    text: sheet.isAmharic ? "ማከማቻ" : "Library"
                    font: AppTheme.text.headlineMedium.fontWith(0, 800)
                    color: AppTheme.colors.onSurface
                    Accessible.role: Accessible.Heading
                }
                Label {
                    Layout.fillWidth: true
                    text: sheet.isAmharic ? "የተቀመጡ ጥቅሶች፣ ማስታወሻዎች እና መሣሪያዎች" : "Saved verses, notes & study tools"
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
                readonly property string tip: sheet.isAmharic ? "መጽሐፍ ቅዱስን ፈልግ" : "Search the Bible"
                Accessible.name: tip
                ToolTip.visible: hovered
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
            color: sheet.glass ? BibleGlass.fill(0.28, BibleGlass.revision)
                               : BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHighest, 0.6)
            border.width: 1
            border.color: sheet.glass ? BibleGlass.rim(0.18, BibleGlass.revision) : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)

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
                        text: sheet.isAmharic ? modelData.am : modelData.en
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
