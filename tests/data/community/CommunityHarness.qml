import QtQuick
import Veltrane

// The community page on the application's navigator, for the community view tests.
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

    Component { id: communityPage; CommunityPage {} }
    CommunityPageLinks { id: links; navigator: navigator }
    MessageHostView { anchors.fill: parent }

    // The page, with a passage ({reference, text}) when given.
    function openCommunity(passage) {
        navigator.replaceAll("CommunityPage", communityPage, passage ? { initialPassage: passage } : {}, 0)
    }
    // One of the links' pages over the community page: [function name, arguments...].
    function openLink(call) {
        links[call[0]].apply(links, call.slice(1))
    }
    function page() {
        return navigator.currentItem ? navigator.currentItem.pageItem : null
    }
    function pageState() {
        const item = page()
        return item ? item.pageState : null
    }
}
