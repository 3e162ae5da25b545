pragma Singleton
import QtQuick

// The pages of the main destinations, by destination number, as components. The pages are looked up
// by type name when first asked for, so that pages may show the navigation that leads to them.
QtObject {
    id: pages

    // Outside the workspace (the bottom bar's routes): 0 to 4.
    readonly property var routePages: [
        "TodayPage {}",
        "HomePage { startTour: false }",
        "DiscoveryPage { destination: \"library\" }",
        "CommunityPage { initialTab: 0 }",
        "MoreOptionsPage {}"
    ]

    property var cache: ({})

    // The component of a bottom-bar destination's page, as its route shows it.
    function routePage(index) {
        return make("route" + index, routePages[index])
    }

    // The component of a workspace destination's page (0 to 6); the reader's properties are given
    // when it is created.
    function workspacePage(index) {
        const sources = [
            "TodayPage {}",
            "HomePage {}",
            "DiscoveryPage { destination: \"library\" }",
            "CommunityPage { initialTab: 0 }",
            "MoreOptionsPage {}",
            "WorkspaceNotesFrame {}",
            "MarkedVersesPage { embedded: false; showOwnBottomBar: false }"
        ]
        return make("workspace" + index, sources[index])
    }

    // The desktop workspace, for the sidebar of a page outside it.
    function workspace() {
        return make("workspace", "DesktopWorkspace {}")
    }

    // The search page that the sidebar opens outside the workspace.
    function searchRoute() {
        return make("searchRoute", "DesktopSearchRoute {}")
    }

    function make(key, source) {
        if (!cache[key])
            cache[key] = Qt.createQmlObject("import QtQuick\nimport Veltrane\nComponent { " + source + " }", pages,
                                            "DestinationPages/" + key)
        return cache[key]
    }
}
