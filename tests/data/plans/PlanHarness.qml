import QtQuick
import Veltrane

// The reading-plan page on the application's navigator, for the plans' view tests.
Item {
    id: harness
    width: 900
    height: 900

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
        pages: DestinationPages {}
    }

    Component { id: planPage; ReadingPlanPage {} }

    function openPlans() {
        navigator.replaceAll("", planPage, {}, 0)
    }
    // As the desktop shows them: pushed over the workspace on the reader.
    function openPlansOverWorkspace() {
        navigator.replaceAll("DesktopWorkspace", navigator.pages.workspace(), { showTour: false, initialIndex: 1 }, 0)
        navigator.pushPage(planPage, {})
    }
    // The same over the workspace on Today, its reader not built yet.
    function openPlansOverTodayWorkspace() {
        navigator.replaceAll("DesktopWorkspace", navigator.pages.workspace(), { showTour: false, initialIndex: 0 }, 0)
        navigator.pushPage(planPage, {})
    }
}
