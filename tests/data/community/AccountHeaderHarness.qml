import QtQuick
import Veltrane

// The settings' account header over a plain page, with the community state, for the followers and
// following sheet's tests.
Item {
    id: harness
    width: 420
    height: 860

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        anchors.fill: parent
    }
    Component {
        id: firstPage
        Rectangle {
            color: AppTheme.scaffoldBackground
            AccountProfileHeader {
                x: 16
                y: 16
                width: parent.width - 32
                community: CommunityProvider
                navigator: harness.navigator
            }
        }
    }
    MessageHostView { anchors.fill: parent }

    Component.onCompleted: navigator.replaceAll("", firstPage, {}, 0)
}
