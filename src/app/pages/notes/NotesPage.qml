import QtQuick
import Veltrane

// The notes list. Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "notesPage"
    icon: "edit_note"
    englishTitle: "Notes"
    amharicTitle: "ማስታወሻዎች"
    englishMessage: "Your notes are not available in this version yet."
    amharicMessage: "ማስታወሻዎች በዚህ ስሪት ገና አይገኙም።"
}
