import QtQuick
import Veltrane

// Destination 1, the reader. The Bible reader is not part of this version yet: the page says so in its
// frame. It takes the reader's fields so that the splash screen and the workspace can build it.
PlaceholderDestinationPage {
    objectName: "homePage"
    destinationIndex: 1
    icon: "menu_book"
    title: AppMessages.t("nav_bible")
    message: AppMessages.t("placeholder_reader_message")

    property bool startTour: false
    property var initialVerse: null
    property SearchRequests searchRequests: null
}
