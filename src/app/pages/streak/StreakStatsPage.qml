import QtQuick
import Veltrane

// The reading streak (embedded in the library). Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "streakStatsPage"
    property bool embedded: true
    icon: "local_fire_department"
    title: AppMessages.t("today_streak")
    message: AppMessages.t("placeholder_streak_message")
}
