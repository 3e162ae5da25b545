import QtQuick
import Veltrane

// Tag management (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "tagManagementPage"
    property bool embedded: true
    icon: "label"
    englishTitle: "Tags"
    amharicTitle: "መለያዎች"
    englishMessage: "Managing tags is not available in this version yet."
    amharicMessage: "መለያዎችን ማስተዳደር በዚህ ስሪት ገና አይገኝም።"
}
