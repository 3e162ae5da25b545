import QtQuick
import Veltrane

// Destination 0. The Today dashboard is not part of this version yet: the page says so in its frame.
PlaceholderDestinationPage {
    objectName: "todayPage"
    destinationIndex: 0
    icon: "calendar_month"
    title: AppMessages.t("placeholder_today_title")
    message: AppMessages.t("placeholder_today_message")
}
