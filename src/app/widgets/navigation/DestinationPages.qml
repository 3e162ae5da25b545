import QtQuick
import Veltrane

// The pages the main destinations switch to, and the pages the reader pushes, declared once and given
// to the application's navigator (AppNavigator.pages). The views that switch destination (the bottom
// bar, the sidebar, the splash screen) take them from their navigator, so no page names the pages that
// lead to it.
// Each page's QML is loaded by its file on first use: naming the page types here would load every
// screen of the application with the navigator, before the first one is shown. This table is the one
// place that makes a page's component from its file.
QtObject {
    id: pages

    // Outside the workspace (the bottom bar's routes), by destination number 0 to 4.
    readonly property var routeUrls: [
        Qt.resolvedUrl("../../pages/today/TodayPage.qml"),
        Qt.resolvedUrl("../../pages/reader/HomePage.qml"),
        Qt.resolvedUrl("../../pages/library/DiscoveryPage.qml"),
        Qt.resolvedUrl("../../pages/community/CommunityPage.qml"),
        Qt.resolvedUrl("../../pages/settings/MoreOptionsPage.qml")
    ]
    readonly property url workspaceUrl: Qt.resolvedUrl("../../pages/workspace/DesktopWorkspace.qml")
    // The components made so far, by file; they live as long as this object.
    property var made: ({})

    function load(url) {
        const key = url.toString()
        // One still loading on the loader thread is waited for.
        if (!made[key] || made[key].status === Component.Loading)
            made[key] = Qt.createComponent(url, Component.PreferSynchronous, pages)
        return made[key]
    }
    // Starts loading a page's file on the engine's loader thread, for a page made before it is shown.
    // Kept here like the others: a page must not outlive the component it was made from (Qt 6.4 then
    // crashes when the page makes its deferred parts).
    function loadAsynchronously(url) {
        const key = url.toString()
        if (!made[key])
            made[key] = Qt.createComponent(url, Component.Asynchronous, pages)
        return made[key]
    }

    function routePage(index) {
        return load(routeUrls[index])
    }
    // The desktop workspace, which hosts all destinations on one page.
    function workspace() {
        return load(workspaceUrl)
    }
    // The search page that the sidebar opens outside the workspace.
    function searchRoute() {
        return load(Qt.resolvedUrl("DesktopSearchRoute.qml"))
    }
    // The reading plans, pushed above the current route (the plan reminder's tap, the Today page).
    function readingPlans() {
        return load(Qt.resolvedUrl("../../pages/plans/ReadingPlanPage.qml"))
    }
    // The pages the reader pushes: the memorization cards, the verse card studio and the tag manager.
    function memorization() {
        return load(Qt.resolvedUrl("../../pages/memorization/MemorizationPage.qml"))
    }
    function verseCard() {
        return load(Qt.resolvedUrl("../../pages/today/VerseOfTheDayPage.qml"))
    }
    function tagManagement() {
        return load(Qt.resolvedUrl("../../pages/tags/TagManagementPage.qml"))
    }
}
