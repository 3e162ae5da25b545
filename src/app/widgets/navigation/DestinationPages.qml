import QtQuick
import Veltrane

// The pages the main destinations switch to, declared once and given to the application's navigator
// (AppNavigator.pages). The views that switch destination (the bottom bar, the sidebar, the splash
// screen) take them from their navigator, so no page names the pages that lead to it.
QtObject {
    // Outside the workspace (the bottom bar's routes), by destination number 0 to 4.
    readonly property list<Component> routePages: [
        Component { TodayPage {} },
        Component { HomePage { startTour: false } },
        Component { DiscoveryPage { destination: "library" } },
        Component { CommunityPage { initialTab: 0 } },
        Component { MoreOptionsPage {} }
    ]
    // The desktop workspace, which hosts all destinations on one page.
    readonly property Component workspace: Component { DesktopWorkspace {} }
    // The search page that the sidebar opens outside the workspace.
    readonly property Component searchRoute: Component { DesktopSearchRoute {} }

    // The reading plans, which the plan reminder's tap opens (a placeholder until they are built).
    readonly property Component readingPlans: Component {
        Item {
            objectName: "readingPlansPage"
            property AppNavigator navigator: null
            Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
            AppIconButton {
                objectName: "readingPlansBack"
                x: 4
                y: 8
                iconName: "chevron_left"
                iconSize: 26
                tint: AppTheme.components.appBar.foreground
                tip: AppMessages.t("tour_back")
                onClicked: if (parent.navigator) parent.navigator.pop()
            }
            PlaceholderContent {
                anchors { fill: parent; topMargin: 56 }
                icon: "event_note"
                title: AppMessages.t("reading_plans")
                message: AppMessages.t("placeholder_reading_plans_message")
            }
        }
    }

    function routePage(index) {
        return routePages[index]
    }
}
