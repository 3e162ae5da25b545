import QtQuick
import Veltrane

// The prayer journal (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "prayerJournalPage"
    property bool embedded: true
    icon: "favorite"
    englishTitle: "Prayer"
    amharicTitle: "ጸሎት"
    englishMessage: "The prayer journal is not available in this version yet."
    amharicMessage: "የጸሎት ማስታወሻ በዚህ ስሪት ገና አይገኝም።"
}
