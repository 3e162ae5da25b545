import QtQuick
import Veltrane

// Destination 3. The community is not part of this version yet: the page says so in its frame.
PlaceholderDestinationPage {
    objectName: "communityPage"
    destinationIndex: 3
    icon: "groups"
    title: AppMessages.t("nav_community")
    message: AppMessages.t("placeholder_community_message")

    property int initialTab: 0
    property var initialPassage: null
}
