import QtQuick
import Veltrane

// Destination 0. The Today dashboard is not part of this version yet: the page says so in its frame.
PlaceholderDestinationPage {
    objectName: "todayPage"
    destinationIndex: 0
    icon: "calendar_month"
    englishTitle: "Today"
    amharicTitle: "ዛሬ"
    englishMessage: "The Today dashboard is not available in this version yet."
    amharicMessage: "የዛሬ ገጽ በዚህ ስሪት ገና አይገኝም።"
}
