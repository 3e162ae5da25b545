import QtQuick
import Veltrane

// The reading streak (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "streakStatsPage"
    property bool embedded: true
    icon: "local_fire_department"
    englishTitle: "Reading streak"
    amharicTitle: "የንባብ ተከታታይነት"
    englishMessage: "The reading streak is not available in this version yet."
    amharicMessage: "የንባብ ተከታታይነት በዚህ ስሪት ገና አይገኝም።"
}
