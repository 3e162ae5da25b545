import QtQuick
import Veltrane

// The prayer journal (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "prayerJournalPage"
    property bool embedded: true
    icon: "favorite"
    title: AppMessages.t("placeholder_prayer_title")
    message: AppMessages.t("placeholder_prayer_message")
}
