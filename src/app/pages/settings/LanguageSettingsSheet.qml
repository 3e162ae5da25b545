import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Select Language": one tile per interface language. A tap switches the interface language at once
// (ColorProvider.setAppLanguage, which stores it and every screen follows) and closes the sheet.
SheetShell {
    id: sheet
    objectName: "languageSettingsSheet"
    title: AppMessages.t("select_language")
    icon: "language"

    readonly property var options: [
        { code: "en", name: "language_english_name", badge: "language_english_badge" },
        { code: "am", name: "language_amharic_name", badge: "language_amharic_badge" }
    ]

    Repeater {
        model: sheet.options
        ItemDelegate {
            id: tile
            required property var modelData
            readonly property bool selected: ColorProvider.appLanguage === modelData.code
            objectName: "languageTile-" + modelData.code
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 10
            padding: 12
            background: Rectangle {
                radius: 16
                color: tile.selected ? AppTheme.colors.primaryContainer
                                     : (AppTheme.isDark ? "#252527" : "white")
                border.width: 1
                border.color: tile.selected ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.4)
                                            : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06)
            }
            contentItem: RowLayout {
                spacing: 14
                Rectangle {
                    width: 42; height: 42; radius: 12
                    color: tile.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06)
                    Label {
                        anchors.centerIn: parent
                        text: AppMessages.t(tile.modelData.badge)
                        font.family: tile.modelData.code === "am" ? "Abyssinica" : AppTheme.text.labelLarge.font.family
                        font.pixelSize: tile.modelData.code === "am" ? 11 : 13
                        font.weight: Font.Bold
                        font.letterSpacing: tile.modelData.code === "am" ? 0 : 1
                        color: tile.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t(tile.modelData.name)
                    font.pixelSize: 17
                    font.weight: tile.selected ? Font.Bold : Font.Medium
                    color: tile.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                }
                AppIcon {
                    objectName: "languageCheck-" + tile.modelData.code
                    visible: tile.selected
                    name: "check_circle"
                    size: 22
                    color: AppTheme.colors.primary
                }
            }
            onClicked: {
                ColorProvider.setAppLanguage(modelData.code)
                sheet.closeRequested()
            }
        }
    }
}
