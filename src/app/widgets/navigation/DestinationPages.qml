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

    // The reading plans, pushed above the current route (the plan reminder's tap, the Today page).
    readonly property Component readingPlans: Component { ReadingPlanPage {} }

    function routePage(index) {
        return routePages[index]
    }
}
