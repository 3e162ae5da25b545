import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Keep Screen On": one switch, the stored keep-screen-on setting of ColorProvider (which holds or
// releases the screen wake lock at once), and a note on the battery.
SheetShell {
    id: sheet
    objectName: "keepScreenOnSheet"
    title: AppMessages.t("keep_screen_on")
    icon: "visibility"

    SheetLabel { text: AppMessages.t("keep_on_display") }
    SheetCard {
        innerPadding: 14
        SettingsSwitchRow {
            objectName: "keepScreenOnSwitch"
            Layout.fillWidth: true
            iconTile: true
            icon: "visibility"
            titleSize: 15
            title: AppMessages.t("keep_on_switch")
            note: AppMessages.t("keep_on_switch_line")
            checked: ColorProvider.keepScreenOn
            onToggled: on => ColorProvider.setKeepScreenOn(on)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 8
        AppIcon { Layout.alignment: Qt.AlignTop; name: "info"; size: 16; color: AppTheme.colors.onSurfaceVariant }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: AppMessages.t("keep_on_note")
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
