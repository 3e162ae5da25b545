import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Destination 0. The Today dashboard is not part of this version yet: the page says so in its frame,
// and leads to the reading plans.
PlaceholderDestinationPage {
    id: page
    objectName: "todayPage"
    destinationIndex: 0
    icon: "calendar_month"
    title: AppMessages.t("placeholder_today_title")
    message: AppMessages.t("placeholder_today_message")

    action: Component {
        Button {
            objectName: "todayBrowsePlans"
            text: AppMessages.t("today_browse_plans")
            onClicked: if (page.navigator) page.navigator.openReadingPlans()
        }
    }
}
