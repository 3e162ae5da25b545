import QtQuick
import QtQuick.Controls
import Veltrane

// A page of the check's fixture tree: every text it shows is looked up; the other literals are names
// for code, icons, keys, routes and log lines.
Page {
    id: page
    objectName: "samplePage"
    property string mode: "compact"
    function tr(key) { return AppMessages.lookup(page.mode === "compact" ? "en" : "am", key) }

    Label {
        objectName: "sampleTitle"
        text: AppMessages.t("nav_today")
        font.family: "Noto Sans"
    }
    AppIconButton {
        iconName: "menu_book"
        tip: page.mode === "compact" ? AppMessages.t("nav_bible") : tr("nav_library")
        onClicked: {
            console.log("Sample page: the button was pressed")
            navigator.push("TodayPage")
        }
    }
    Repeater {
        model: [{ key: "nav_today", icon: "calendar_today" }, { key: "nav_bible", icon: "school" }]
        delegate: Label { text: AppMessages.t(modelData.key) }
    }
}
