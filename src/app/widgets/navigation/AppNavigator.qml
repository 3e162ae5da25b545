import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// A navigator of named routes (the application's root navigator). Each route is a RouteHost holding
// one page; the route gives its page this navigator and itself (the page's `navigator` and `route`
// properties, where it declares them).
StackView {
    id: navigator

    // The pages of the main destinations (DestinationPages), for the views that switch destination.
    property QtObject pages: null
    // The fade of the next replacement, in milliseconds (0: none).
    property int transitionMs: 0

    Component {
        id: routeHost
        RouteHost {}
    }

    // The route on top takes the keys (its page, where it asks for the focus).
    onCurrentItemChanged: if (currentItem) forceActiveFocus()
    // A sheet or dialog that closed leaves the keys with nothing: they go back to the route on top, so
    // that the next Escape goes back from it.
    Connections {
        target: navigator.Window.window
        function onActiveFocusItemChanged() {
            const window = navigator.Window.window
            if (navigator.visible && navigator.currentItem && (!window.activeFocusItem || window.activeFocusItem === window.contentItem))
                navigator.forceActiveFocus()
        }
    }
    // Escape goes back from a page pushed above the first route, when the page has not used it.
    Keys.onEscapePressed: event => {
        event.accepted = depth > 1
        if (event.accepted)
            pop()
    }

    // The name of the route on top ("" when unnamed or empty).
    readonly property string currentRouteName: currentItem && currentItem.routeName !== undefined ? currentItem.routeName : ""

    // Removes every route and shows `page` as the only one, named `name`, faded in over fadeMs. A page
    // already made from `page` (madePage) is shown instead of a new one.
    function replaceAll(name, page, properties, fadeMs, madePage) {
        navigator.transitionMs = fadeMs
        const route = { routeName: name, page: page, pageProperties: properties || {}, navigator: navigator,
                        madePage: madePage || null }
        if (depth === 0)
            return push(routeHost, route, fadeMs > 0 ? StackView.PushTransition : StackView.Immediate)
        return replace(null, routeHost, route, fadeMs > 0 ? StackView.ReplaceTransition : StackView.Immediate)
    }

    // The reader is on top: the route "HomePage" showing the reader, or the workspace on the Bible.
    function isReaderOnTop() {
        const route = currentItem
        if (!route || route.routeName !== "HomePage" || !route.pageItem)
            return false
        const page = route.pageItem
        return page.destinationState === undefined || page.destinationState.index === 1
    }

    // Replaces every route by the reader (in the workspace on the desktop) on the verse.
    function openReaderAt(verse) {
        if (!pages)
            return
        if (DesktopLayout.supported)
            replaceAll("HomePage", pages.workspace(), { initialIndex: 1 }, 0)
        else
            replaceAll("HomePage", pages.routePage(1), { initialVerse: verse, startTour: false }, 0)
    }

    // The reading plans above the current route (the plan reminder's tap).
    function openReadingPlans() {
        if (pages)
            pushPage(pages.readingPlans())
    }

    // The "Daily Verse" sheet over the current screen.
    function showDailyVerse(verse) {
        dailyVerseSheet.createObject(navigator, { verse: verse }).open()
    }

    Component {
        id: dailyVerseSheet
        DailyVerseSheet {}
    }

    // The root navigator is the one that notifications and start-up reach.
    property bool isRoot: false
    onIsRootChanged: if (isRoot) VerseNavigation.setNavigatorKey(navigator)
    Component.onCompleted: if (isRoot) VerseNavigation.setNavigatorKey(navigator)

    // Pushes `page` as an ordinary (unnamed) route above the current one.
    function pushPage(page, properties) {
        navigator.transitionMs = 200
        return push(routeHost, { routeName: "", page: page, pageProperties: properties || {}, navigator: navigator })
    }

    replaceEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.transitionMs }
    }
    replaceExit: Transition {
        PauseAnimation { duration: navigator.transitionMs }
    }
    pushEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: navigator.transitionMs }
    }
    pushExit: Transition {
        PauseAnimation { duration: navigator.transitionMs }
    }
    popEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
    }
    popExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
    }
}
