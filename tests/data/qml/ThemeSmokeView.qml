import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A small view bound to the theme, the interface strings and the appearance settings.
Control {
    id: view
    objectName: "themeSmoke"
    width: 420
    height: 320
    font: AppTheme.text.bodyMedium.font

    background: Rectangle {
        objectName: "page"
        color: AppTheme.scaffoldBackground
    }

    contentItem: Column {
        spacing: 12
        padding: 16

        Label {
            objectName: "title"
            text: AppMessages.t("nav_today")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }

        Rectangle {
            objectName: "card"
            width: 300
            height: 60
            color: AppTheme.components.card.color
            radius: AppTheme.components.card.radius
            border.color: AppTheme.components.card.borderColor

            Label {
                objectName: "streak"
                anchors.centerIn: parent
                text: AppMessages.t("today_streak_count", { count: 5 })
                color: AppTheme.colors.onSurfaceVariant
            }
        }

        Switch {
            objectName: "darkSwitch"
            text: AppMessages.t("dark_mode")
            checked: ColorProvider.isDarkMode
            onToggled: ColorProvider.setThemeMode(checked ? Appearance.Dark : Appearance.Light)
        }

        Button {
            objectName: "retry"
            text: AppMessages.t("today_retry")
        }
    }
}
