import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Veltrane

// The reading settings in one panel: glass mode and transparency, dark mode, Ge'ez numerals, the big
// chapter number, font size, line spacing, the reading font (with import and removal of custom
// fonts), the app colour and the reading-interface switches. Every control acts at once through the
// appearance and font settings; there is no save step.
Item {
    id: modal
    objectName: "settingsModal"

    // The panel asks whoever shows it to close (after an app colour was picked).
    signal closeRequested()
    // What the glass surface blurs (none: no blur).
    property Item blurSource: null
    // Whether the panel is still shown (messages and late actions only while it is).
    property bool shown: true
    // Rounded top corners only (the sheet), or every corner (the dialog clips itself).
    property bool topCornersOnly: true

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property real pendingTransparency: transparencySlider.value

    function showMessage(message, durationMs) {
        if (shown && message !== "")
            MessageHost.showSnackBar(message, durationMs)
    }

    Rectangle {
        anchors.fill: parent
        visible: !modal.glass
        color: AppTheme.colors.surface
        radius: 28
        Rectangle {
            visible: modal.topCornersOnly
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 28
            color: parent.color
        }
    }

    GlassModalSurface {
        anchors.fill: parent
        visible: modal.glass
        borderRadius: 28
        topCornersOnly: modal.topCornersOnly
        blurSource: modal.blurSource
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 34
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 10
            width: scroller.width - 48
            spacing: 0

            // Drag handle.
            Rectangle {
                objectName: "settings-drag-handle"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 20
                width: 32; height: 4; radius: 2
                color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.45)
            }

            // Title and the glass-mode button.
            Flow {
                Layout.fillWidth: true
                spacing: 12
                Label {
                    objectName: "settingsTitle"
                    text: AppMessages.t("settings")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.colors.primary
                }
                AppButton {
                    objectName: "glassModeButton"
                    text: modal.glass ? AppMessages.t("settings_panel_glass_off") : AppMessages.t("settings_panel_glass_on")
                    highlighted: true
                    font: AppTheme.text.labelMedium.font
                    onClicked: if (modal.shown) ColorProvider.setGlassUiEnabled(!modal.glass)
                }
            }

            // Appearance.
            SectionTitle { text: AppMessages.t("settings_panel_appearance"); Layout.topMargin: 24; Layout.bottomMargin: 16 }

            // Glass transparency, only in glass mode.
            ColumnLayout {
                visible: modal.glass
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: AppMessages.t("settings_panel_glass_transparency")
                        font: AppTheme.text.titleMedium.fontWith(16, 500)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        objectName: "glassTransparencyValue"
                        text: Math.round(ColorProvider.glassTransparency * 100) + "%"
                        font: AppTheme.text.titleMedium.font
                        color: AppTheme.colors.primary
                    }
                }
                SettingsSlider {
                    id: transparencySlider
                    objectName: "glass-transparency-slider"
                    Layout.fillWidth: true
                    from: 0
                    to: 0.95
                    stepSize: 0.05
                    snapMode: Slider.SnapAlways
                    value: ColorProvider.glassTransparency
                    bubbleText: Math.round(value * 100) + "%"
                    // While dragging only the pending value moves; the end of the drag stores it.
                    onPressedChanged: {
                        if (!pressed && modal.shown)
                            ColorProvider.setGlassTransparency(value)
                    }
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: AppMessages.t("settings_panel_glass_transparency_hint")
                    font: AppTheme.text.bodySmall.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }

            // Dark mode.
            SettingsSwitchRow {
                objectName: "darkModeRow"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                icon: "dark_mode"
                title: AppMessages.t("dark_mode")
                checked: ColorProvider.isDarkMode
                glass: modal.glass
                onToggled: on => ColorProvider.setThemeMode(on ? Appearance.Dark : Appearance.Light)
            }

            // Ge'ez numbers.
            SettingsSwitchRow {
                objectName: "geezNumbersRow"
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                title: AppMessages.t("settings_panel_geez_numbers")
                note: AppMessages.t("settings_panel_geez_numbers_hint")
                checked: FontProvider.useGeezNumbers
                glass: modal.glass
                onToggled: on => { if (modal.shown) FontProvider.setUseGeezNumbers(on) }
            }

            // Big chapter number.
            SettingsSwitchRow {
                objectName: "bigChapterNumberRow"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                title: AppMessages.t("settings_panel_big_chapter")
                note: AppMessages.t("settings_panel_big_chapter_hint")
                checked: FontProvider.showBigChapterNumber
                glass: modal.glass
                onToggled: on => FontProvider.setShowBigChapterNumber(on)
            }

            // Font size.
            LabelledValue { label: AppMessages.t("settings_panel_font_size"); value: Math.round(ColorProvider.fontSize).toString() }
            SettingsSlider {
                objectName: "fontSizeSlider"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                from: 8
                to: 40
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: ColorProvider.fontSize
                bubbleText: Math.round(value).toString()
                onMoved: ColorProvider.setFontSize(value)
            }

            // Line spacing.
            LabelledValue { label: AppMessages.t("settings_panel_line_spacing"); value: ColorProvider.lineSpacing.toFixed(1) }
            SettingsSlider {
                objectName: "lineSpacingSlider"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                from: 0.5
                to: 3.0
                stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: ColorProvider.lineSpacing
                bubbleText: value.toFixed(1)
                onMoved: ColorProvider.setLineSpacing(Math.round(value * 10) / 10)
            }

            // Font.
            FontSection {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                panel: modal
            }

            // App colour.
            Label {
                text: AppMessages.t("settings_panel_app_color")
                Layout.bottomMargin: 12
                font: AppTheme.text.titleMedium.fontWith(16, 500)
                color: AppTheme.colors.onSurface
            }
            Flow {
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                spacing: 14
                Repeater {
                    model: AppTheme.accentColors
                    Item {
                        id: swatch
                        required property var modelData
                        readonly property bool selected: Qt.colorEqual(modelData.color, ColorProvider.colorSchemeSeed)
                        objectName: "colorSwatch-" + modelData.name
                        width: 56
                        height: 44 + 6 + nameLabel.implicitHeight + 18
                        GlassShadows {
                            x: (parent.width - 44) / 2
                            width: 44; height: 44
                            radius: 22
                            list: [{ color: BibleGlass.withOpacity(swatch.modelData.color, 0.4), x: 0, y: swatch.selected ? 4 : 2, blur: swatch.selected ? 14 : 8 }]
                        }
                        Rectangle {
                            id: circle
                            x: (parent.width - 44) / 2
                            width: 44; height: 44; radius: 22
                            color: swatch.modelData.color
                            border.width: swatch.selected ? 3 : 0
                            border.color: "white"
                            Behavior on border.width { NumberAnimation { duration: 200 } }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: swatch.selected
                                name: "check"; size: 22; color: "white"
                            }
                        }
                        Label {
                            id: nameLabel
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.top: circle.bottom
                            anchors.topMargin: 6
                            text: swatch.modelData.name
                            font: AppTheme.text.labelSmall.fontWith(11, 600)
                            color: AppTheme.colors.onSurface
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                ColorProvider.setColor(swatch.modelData.color)
                                modal.closeRequested()
                            }
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                    }
                }
            }

            // Reading interface.
            SectionTitle { text: AppMessages.t("settings_panel_reading_ui"); Layout.bottomMargin: 16 }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                spacing: 12
                SettingsSwitchRow {
                    objectName: "readingSwitch-desktopSidebar"
                    visible: DesktopLayout.supported
                    Layout.fillWidth: true
                    iconTile: true; titleSize: 14; glass: modal.glass
                    icon: "view_sidebar"
                    title: AppMessages.t("settings_panel_sidebar")
                    note: AppMessages.t("settings_panel_sidebar_hint")
                    checked: ColorProvider.desktopSidebarEnabled
                    onToggled: on => ColorProvider.setDesktopSidebarEnabled(on)
                }
                SettingsSwitchRow {
                    objectName: "readingSwitch-floatingNavBar"
                    Layout.fillWidth: true
                    iconTile: true; titleSize: 14; glass: modal.glass
                    icon: "blur_on"
                    title: AppMessages.t("settings_panel_floating_bar")
                    note: AppMessages.t("settings_panel_floating_bar_hint")
                    checked: ColorProvider.floatingNavBar
                    onToggled: on => ColorProvider.setFloatingNavBar(on)
                }
                SettingsSwitchRow {
                    objectName: "readingSwitch-fullScreenReading"
                    Layout.fillWidth: true
                    iconTile: true; titleSize: 14; glass: modal.glass
                    icon: "fullscreen"
                    title: AppMessages.t("settings_panel_full_screen")
                    note: AppMessages.t("settings_panel_full_screen_hint")
                    checked: ColorProvider.fullScreenReading
                    onToggled: on => ColorProvider.setFullScreenReading(on)
                }
                SettingsSwitchRow {
                    objectName: "readingSwitch-redLetterEnabled"
                    Layout.fillWidth: true
                    iconTile: true; titleSize: 14; glass: modal.glass
                    icon: "format_color_text"
                    title: AppMessages.t("settings_panel_red_letters")
                    note: AppMessages.t("settings_panel_red_letters_hint")
                    checked: ColorProvider.redLetterEnabled
                    onToggled: on => { if (modal.shown) ColorProvider.setRedLetterEnabled(on) }
                }
            }
        }
    }

    component SectionTitle: Label {
        font: AppTheme.text.titleMedium.fontWith(0, 700)
        color: AppTheme.colors.primary
    }

    component LabelledValue: RowLayout {
        property string label
        property string value
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: parent.label
            font: AppTheme.text.titleMedium.fontWith(16, 500)
            color: AppTheme.colors.onSurface
        }
        Label {
            text: parent.value
            font: AppTheme.text.titleMedium.font
            color: AppTheme.colors.primary
        }
    }
}
