import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Theme & Colors": every appearance setting of ColorProvider on one scrolling sheet — the theme mode,
// the day and night page backgrounds, the reading-theme presets, the accent colour, glass, the
// reading-experience switches, the marked-verse style, a live preview and a reset. Every control
// changes ColorProvider at once; the sheet stores nothing. The Day/Night tab only chooses which
// background list is shown and edited.
SheetShell {
    id: sheet
    objectName: "themeSettingsSheet"
    title: AppMessages.t("theme_colors")
    icon: "palette"
    scrollable: true

    // 0 = Day, 1 = Night; starts from the theme on screen.
    property int backgroundTab: 0
    Component.onCompleted: backgroundTab = ColorProvider.isDarkMode ? 1 : 0

    readonly property bool dark: AppTheme.isDark
    readonly property color textColor: dark ? "white" : "#24272A"
    readonly property var presets: ColorProvider.readingThemePresets

    function applyPreset(preset) {
        ColorProvider.applyReadingTheme(preset)
        backgroundTab = preset.themeMode === Appearance.Dark ? 1 : 0
        AppFeedback.success(AppMessages.t("theme_preset_applied", { name: preset.name }))
    }
    function chooseMode(mode) {
        ColorProvider.setThemeMode(mode)
        backgroundTab = mode === Appearance.Dark ? 1 : mode === Appearance.Light ? 0 : (ColorProvider.isDarkMode ? 1 : 0)
    }

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 14
        wrapMode: Text.Wrap
        text: AppMessages.t("theme_intro")
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }

    // The preview, in the page background and accent in force.
    Rectangle {
        objectName: "themePreview"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 20
        implicitHeight: previewColumn.implicitHeight + 32
        radius: 20
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
        color: sheet.dark ? AppTheme.darkBackgrounds[ColorProvider.darkBgIndex].color
                          : AppTheme.lightBackgrounds[ColorProvider.lightBgIndex].color
        Behavior on color { ColorAnimation { duration: 180 } }
        ColumnLayout {
            id: previewColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            RowLayout {
                spacing: 8
                AppIcon { name: "menu_book"; size: 18; color: AppTheme.colors.primary }
                Label { text: AppMessages.t("theme_preview_title"); font.weight: Font.Bold; color: sheet.textColor }
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: AppMessages.t("theme_preview_verse")
                font.pixelSize: 18
                lineHeight: 1.5
                color: sheet.textColor
            }
            Label { text: AppMessages.t("theme_preview_reference"); color: AppTheme.colors.primary; font.weight: Font.DemiBold }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 44
                radius: 24
                // Glass shows through the fill only: the bar's label and arrows stay readable.
                color: ColorProvider.glassUiEnabled
                       ? BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHigh, 1 - ColorProvider.glassTransparency)
                       : AppTheme.colors.surfaceContainerHigh
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    AppIcon { name: "chevron_left"; size: 22; color: AppTheme.colors.primary }
                    Item { Layout.fillWidth: true }
                    Label {
                        objectName: "previewAudioLabel"
                        text: AppMessages.t("theme_preview_audio")
                        color: AppTheme.colors.primary
                        font.weight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "chevron_right"; size: 22; color: AppTheme.colors.primary }
                }
            }
        }
    }

    SheetLabel { text: AppMessages.t("theme_label_appearance") }
    SegmentBar {
        objectName: "themeModeBar"
        Layout.bottomMargin: 20
        segments: [
            { key: "light", icon: "light_mode", label: "theme_mode_light", mode: Appearance.Light },
            { key: "system", icon: "phone_android", label: "theme_mode_system", mode: Appearance.System },
            { key: "dark", icon: "dark_mode", label: "theme_mode_dark", mode: Appearance.Dark }
        ]
        current: ColorProvider.themeMode === Appearance.Light ? 0 : ColorProvider.themeMode === Appearance.System ? 1 : 2
        onPicked: index => sheet.chooseMode(segments[index].mode)
    }

    SheetLabel { text: AppMessages.t("theme_page_background") }
    SegmentBar {
        objectName: "backgroundTabBar"
        Layout.bottomMargin: 12
        segments: [
            { key: "day", icon: "", label: "theme_tab_day" },
            { key: "night", icon: "", label: "theme_tab_night" }
        ]
        current: sheet.backgroundTab
        onPicked: index => sheet.backgroundTab = index
    }
    ListView {
        objectName: "backgroundSwatches"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        implicitHeight: 98
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: sheet.backgroundTab === 1 ? AppTheme.darkBackgrounds : AppTheme.lightBackgrounds
        delegate: Item {
            id: swatch
            required property var modelData
            required property int index
            readonly property bool selected: index === (sheet.backgroundTab === 1 ? ColorProvider.darkBgIndex : ColorProvider.lightBgIndex)
            objectName: "backgroundSwatch-" + (sheet.backgroundTab === 1 ? "night-" : "day-") + index
            width: 56
            height: 98
            Rectangle {
                width: 56; height: 72; radius: 12
                color: swatch.modelData.color
                border.width: swatch.selected ? 2.5 : 1
                border.color: swatch.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.15)
                Rectangle {
                    visible: swatch.selected
                    x: parent.width - 14; y: -4
                    width: 18; height: 18; radius: 9
                    color: AppTheme.colors.primary
                    AppIcon { anchors.centerIn: parent; name: "check"; size: 12; color: "white" }
                }
            }
            Label {
                y: 76
                width: 56
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: swatch.modelData.name
                font.pixelSize: 10
                font.weight: Font.Medium
                color: AppTheme.colors.onSurface
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.backgroundTab === 1 ? ColorProvider.setDarkBgIndex(swatch.index)
                                                     : ColorProvider.setLightBgIndex(swatch.index)
            }
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 20
        wrapMode: Text.Wrap
        text: AppMessages.t("theme_backgrounds_note")
        font: AppTheme.text.bodySmall.font
        color: AppTheme.colors.onSurfaceVariant
    }

    SheetLabel { text: AppMessages.t("theme_reading_themes") }
    SheetCard {
        Repeater {
            model: sheet.presets
            ColumnLayout {
                id: presetItem
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 0
                ItemDelegate {
                    id: tile
                    readonly property bool selected: ColorProvider.selectedReadingTheme === presetItem.index
                    readonly property bool darkPreset: presetItem.modelData.themeMode === Appearance.Dark
                    objectName: "preset-" + presetItem.index
                    Layout.fillWidth: true
                    padding: 12
                    background: Rectangle { color: tile.down ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05) : "transparent"; radius: 16 }
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            width: 48; height: 48; radius: 12
                            color: (tile.darkPreset ? AppTheme.darkBackgrounds : AppTheme.lightBackgrounds)[presetItem.modelData.backgroundIndex].color
                            border.width: tile.selected ? 2 : 1
                            border.color: tile.selected ? presetItem.modelData.accentColor : BibleGlass.withOpacity(AppTheme.colors.outline, 0.7)
                            Rectangle {
                                anchors.centerIn: parent
                                width: 22; height: 22; radius: 11
                                color: presetItem.modelData.accentColor
                                border.width: 1
                                border.color: tile.darkPreset ? BibleGlass.withOpacity("white", 0.18) : BibleGlass.withOpacity("#252525", 0.18)
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: presetItem.modelData.name
                                elide: Text.ElideRight
                                font.weight: Font.Bold
                                color: tile.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                text: presetItem.modelData.description
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: AppTheme.text.bodySmall.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        AppIcon {
                            objectName: "presetMark-" + presetItem.index
                            name: tile.selected ? "check_circle" : "radio_button_unchecked"
                            size: 22
                            color: tile.selected ? presetItem.modelData.accentColor : BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.55)
                        }
                    }
                    onClicked: sheet.applyPreset(presetItem.modelData)
                }
                SheetDivider { visible: presetItem.index < sheet.presets.length - 1 }
            }
        }
    }

    SheetLabel { text: AppMessages.t("theme_accent") }
    Flow {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 20
        spacing: 14
        Repeater {
            model: AppTheme.accentColors
            Item {
                id: accent
                required property var modelData
                readonly property bool selected: Qt.colorEqual(modelData.color, ColorProvider.colorSchemeSeed)
                objectName: "accent-" + modelData.name
                width: 52
                height: 44 + 4 + 16
                Rectangle {
                    x: 4
                    width: 44; height: 44; radius: 22
                    color: accent.modelData.color
                    border.width: accent.selected ? 3 : 0
                    border.color: "white"
                    AppIcon { anchors.centerIn: parent; visible: accent.selected; name: "check"; size: 20; color: "white" }
                }
                Label {
                    y: 48
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: accent.modelData.name
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ColorProvider.setColor(accent.modelData.color)
                }
            }
        }
        Item {
            objectName: "accent-custom"
            width: 52
            height: 44 + 4 + 16
            Rectangle {
                x: 4
                width: 44; height: 44; radius: 22
                color: "transparent"
                border.width: 2
                border.color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.3)
                AppIcon { anchors.centerIn: parent; name: "colorize"; size: 20; color: AppTheme.colors.onSurface }
            }
            Label {
                y: 48
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("theme_custom_accent")
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: colorDialog.openWith(ColorProvider.colorSchemeSeed)
            }
        }
    }

    SheetLabel { text: AppMessages.t("theme_glass") }
    SheetCard {
        innerPadding: 14
        SettingsSwitchRow {
            objectName: "themeSwitch-glass"
            Layout.fillWidth: true
            titleSize: 15
            title: AppMessages.t("theme_glass_switch")
            note: AppMessages.t("theme_glass_line")
            checked: ColorProvider.glassUiEnabled
            onToggled: on => ColorProvider.setGlassUiEnabled(on)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            visible: ColorProvider.glassUiEnabled
            spacing: 2
            Label {
                objectName: "transparencyText"
                text: AppMessages.t("theme_transparency", { percent: Math.round(ColorProvider.glassTransparency * 100) })
                color: AppTheme.colors.onSurface
            }
            SettingsSlider {
                objectName: "transparencySlider"
                Layout.fillWidth: true
                from: 0
                to: 0.95
                stepSize: 0.05
                snapMode: Slider.SnapAlways
                value: ColorProvider.glassTransparency
                bubbleText: AppMessages.t("theme_percent", { percent: Math.round(value * 100) })
                onMoved: ColorProvider.setGlassTransparency(Math.round(value * 20) / 20)
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: AppMessages.t("theme_transparency_note")
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }

    SheetLabel { text: AppMessages.t("theme_reading_experience") }
    SheetCard {
        innerPadding: 14
        ExperienceSwitch {
            objectName: "themeSwitch-floatingNavBar"
            title: AppMessages.t("theme_floating"); note: AppMessages.t("theme_floating_line")
            checked: ColorProvider.floatingNavBar
            onToggled: on => ColorProvider.setFloatingNavBar(on)
        }
        ExperienceSwitch {
            objectName: "themeSwitch-fullScreen"
            title: AppMessages.t("theme_full_screen"); note: AppMessages.t("theme_full_screen_line")
            checked: ColorProvider.fullScreenReading
            onToggled: on => ColorProvider.setFullScreenReading(on)
        }
        ExperienceSwitch {
            objectName: "themeSwitch-keepScreenOn"
            title: AppMessages.t("keep_screen_on"); note: AppMessages.t("theme_keep_on_line")
            checked: ColorProvider.keepScreenOn
            onToggled: on => ColorProvider.setKeepScreenOn(on)
        }
        ExperienceSwitch {
            objectName: "themeSwitch-navArrows"
            title: AppMessages.t("theme_nav_arrows"); note: AppMessages.t("theme_nav_arrows_line")
            checked: ColorProvider.showNavArrows
            onToggled: on => ColorProvider.setShowNavArrows(on)
        }
        ExperienceSwitch {
            objectName: "themeSwitch-redLetter"
            title: AppMessages.t("theme_red_letter"); note: AppMessages.t("theme_red_letter_line")
            checked: ColorProvider.redLetterEnabled
            onToggled: on => ColorProvider.setRedLetterEnabled(on)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 4
            Label { text: AppMessages.t("theme_marked_style"); font.weight: Font.Medium; color: AppTheme.colors.onSurface }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: AppMessages.t("theme_marked_style_line")
                font: AppTheme.text.bodySmall.font
                color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.5)
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 8
                Repeater {
                    model: [
                        { key: "rounded", label: "theme_style_rounded", style: Appearance.Rounded },
                        { key: "rectangle", label: "theme_style_rectangle", style: Appearance.Rectangle },
                        { key: "textOnly", label: "theme_style_text_only", style: Appearance.TextOnly },
                        { key: "highlighter", label: "theme_style_highlighter", style: Appearance.Highlighter }
                    ]
                    AppFilterChip {
                        required property var modelData
                        objectName: "markedStyle-" + modelData.key
                        text: AppMessages.t(modelData.label)
                        selected: ColorProvider.markedVerseStyle === modelData.style
                        onClicked: ColorProvider.setMarkedVerseStyle(modelData.style)
                    }
                }
            }
        }
        ExperienceSwitch {
            objectName: "themeSwitch-includeNumber"
            title: AppMessages.t("theme_include_number"); note: AppMessages.t("theme_include_number_line")
            checked: ColorProvider.markedVerseIncludesNumber
            onToggled: on => ColorProvider.setMarkedVerseIncludesNumber(on)
        }
    }

    SheetLabel { text: AppMessages.t("theme_reset") }
    AppButton {
        id: resetButton
        objectName: "themeReset"
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        text: AppMessages.t("theme_reset_button")
        flat: true
        background: Rectangle {
            implicitHeight: 48
            radius: 14
            color: resetButton.down ? BibleGlass.withOpacity(AppTheme.colors.error, 0.08) : "transparent"
            border.width: 1
            border.color: AppTheme.colors.error
        }
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppIcon { name: "restart_alt"; size: 20; color: AppTheme.colors.error }
            Label { text: resetButton.text; color: AppTheme.colors.error; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
        }
        onClicked: {
            ColorProvider.resetToDefaults()
            AppFeedback.success(AppMessages.t("theme_reset_done"))
        }
    }

    AccentColorDialog {
        id: colorDialog
        onPicked: color => ColorProvider.setColor(color)
    }

    // A rounded bar of equal segments; the current one filled with the primary colour.
    component SegmentBar: Rectangle {
        id: bar
        property var segments: []
        property int current: 0
        signal picked(int index)
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        implicitHeight: 48
        radius: 14
        color: sheet.dark ? "#2C2C2E" : "white"
        border.width: 1
        border.color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4
            Repeater {
                model: bar.segments
                ItemDelegate {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool on: index === bar.current
                    objectName: bar.objectName + "-" + modelData.key
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    padding: 0
                    background: Rectangle {
                        radius: 11
                        color: segment.on ? AppTheme.colors.primary : "transparent"
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Item { Layout.fillWidth: true }
                        AppIcon {
                            visible: segment.modelData.icon !== ""
                            name: segment.modelData.icon
                            size: 16
                            color: segment.on ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            text: AppMessages.t(segment.modelData.label)
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: segment.on ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                        }
                        Item { Layout.fillWidth: true }
                    }
                    onClicked: bar.picked(index)
                }
            }
        }
    }

    component ExperienceSwitch: SettingsSwitchRow {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        titleSize: 15
    }
}
