import QtQuick
import Veltrane

// Tag management (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "tagManagementPage"
    property bool embedded: true
    icon: "label"
    title: AppMessages.t("placeholder_tags_title")
    message: AppMessages.t("placeholder_tags_message")
}
