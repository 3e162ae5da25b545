import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The navigation sidebar of the desktop layout (full, or the compact icon rail): the brand, the Bible
// search, the main destinations, "MY STUDY" with Saved verses and Notes, the account and the reading
// settings. Inside the workspace a pick calls `selectHandler`; outside it a pick replaces the whole
// navigator stack by a new desktop workspace on that destination.
DesktopInterfaceTheme {
    id: sidebar
    objectName: compact ? "desktopSidebarCompact" : "desktopSidebar"

    property int selectedIndex: 1
    property bool compact: false
    // Optional functions: search(), select(index).
    property var searchHandler: null
    property var selectHandler: null
    // The navigator of the page beside the sidebar (outside the workspace).
    property AppNavigator navigator: null

    // The signed-in user's e-mail, else "Your account".
    readonly property string accountLabel: {
        try {
            return AuthService.email ? AuthService.email : AppMessages.t("sidebar_your_account")
        } catch (error) {
            return AppMessages.t("sidebar_your_account") // no session service provided (the views on their own)
        }
    }

    // Activates a destination from the sidebar.
    function destination(index) {
        if (index === selectedIndex)
            return
        if (selectHandler) {
            selectHandler(index)
            return
        }
        if (navigator && navigator.pages)
            navigator.replaceAll("DesktopWorkspace", navigator.pages.workspace(),
                                 { showTour: false, initialIndex: index }, 0)
    }

    function search() {
        if (searchHandler)
            searchHandler()
        else if (navigator && navigator.pages)
            navigator.pushPage(navigator.pages.searchRoute(), {})
    }

    ReadingSettingsLauncher {
        id: readingSettings
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surfaceContainerLow !== undefined ? AppTheme.colors.surfaceContainerLow : AppTheme.colors.surface
    }

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
        spacing: 16

        // Header.
        Row {
            height: 48
            width: parent.width
            Item {
                width: 72
                height: 48
                AppIcon {
                    objectName: "sidebar-brand-icon"
                    anchors.centerIn: parent
                    name: "menu_book"
                    size: 27
                    color: AppTheme.colors.primary
                    ToolTip.visible: brandHover.hovered
                    ToolTip.text: AppMessages.t("app_name")
                    HoverHandler { id: brandHover }
                }
            }
            Label {
                visible: !sidebar.compact
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 72 - toggle.width - 8
                text: AppMessages.t("app_name")
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            DesktopNavigationToggle {
                id: toggle
                visible: !sidebar.compact && shown
                anchors.verticalCenter: parent.verticalCenter
                sidebar: false
            }
        }

        DesktopSidebarItem {
            x: sidebar.compact ? 12 : 12
            width: parent.width - 24
            compact: sidebar.compact
            label: AppMessages.t("sidebar_search")
            iconName: "search"
            onClicked: sidebar.search()
        }
    }

    Flickable {
        id: list
        anchors { left: parent.left; right: parent.right; top: top.bottom; topMargin: 16; bottom: bottomItems.top }
        contentHeight: listColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: listColumn
            x: 12
            width: list.width - 24

            Repeater {
                model: [0, 1, 2, 3]
                DesktopSidebarItem {
                    required property int modelData
                    width: listColumn.width
                    compact: sidebar.compact
                    label: AppMessages.t(Destinations.sidebarLabelKey(modelData))
                    iconName: Destinations.sidebarIcon(modelData)
                    highlighted: sidebar.selectedIndex === modelData
                    onClicked: sidebar.destination(modelData)
                }
            }
            Item {
                width: listColumn.width
                height: 56
                Label {
                    visible: !sidebar.compact
                    anchors { left: parent.left; leftMargin: 14; bottom: parent.bottom; bottomMargin: 10 }
                    text: AppMessages.t("sidebar_my_study")
                    font.family: AppTheme.text.labelSmall.font.family
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 1.3
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            Repeater {
                model: [6, 5]
                DesktopSidebarItem {
                    required property int modelData
                    width: listColumn.width
                    compact: sidebar.compact
                    label: AppMessages.t(Destinations.sidebarLabelKey(modelData))
                    iconName: Destinations.sidebarIcon(modelData)
                    highlighted: sidebar.selectedIndex === modelData
                    onClicked: sidebar.destination(modelData)
                }
            }
        }
    }

    Column {
        id: bottomItems
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 16 }

        Rectangle {
            x: 20
            width: parent.width - 40
            height: 1
            color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
        }
        DesktopSidebarItem {
            x: 12
            width: parent.width - 24
            compact: sidebar.compact
            label: sidebar.accountLabel
            tooltip: AppMessages.t("sidebar_your_account")
            objectName: "sidebar-button-Your account"
            iconName: Destinations.sidebarIcon(4)
            highlighted: sidebar.selectedIndex === 4
            onClicked: sidebar.destination(4)
        }
        DesktopSidebarItem {
            x: 12
            width: parent.width - 24
            compact: sidebar.compact
            label: AppMessages.t("sidebar_reading_settings")
            iconName: "tune"
            onClicked: readingSettings.show(sidebar)
        }
    }
}
