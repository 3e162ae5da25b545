import QtQuick
import Veltrane

// Destination 3. The community is not part of this version yet: the page says so in its frame.
PlaceholderDestinationPage {
    objectName: "communityPage"
    destinationIndex: 3
    icon: "groups"
    englishTitle: "Community"
    amharicTitle: "ማህበረሰብ"
    englishMessage: "The community is not available in this version yet."
    amharicMessage: "ማህበረሰቡ በዚህ ስሪት ገና አይገኝም።"

    property int initialTab: 0
    property var initialPassage: null
}
