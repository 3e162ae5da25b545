import QtQuick
import Veltrane

// Destination 4. The account and settings hub is not part of this version yet: the page says so in its
// frame (the reading settings are open from the sidebar and the reader).
PlaceholderDestinationPage {
    objectName: "moreOptionsPage"
    destinationIndex: 4
    icon: "person"
    englishTitle: "Your account"
    amharicTitle: "መለያ"
    englishMessage: "The account and settings page is not available in this version yet."
    amharicMessage: "የመለያና የቅንብሮች ገጽ በዚህ ስሪት ገና አይገኝም።"
}
