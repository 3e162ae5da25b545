import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Customize Card": a live preview of the studio's card, the saved style, the presets and a custom
// colour, the card sizes, alignment and text size, four switches, and the studio's share, download and
// copy actions. Every change is applied at once, can be undone and is stored (VerseCardSheetState).
Drawer {
    id: sheet
    objectName: "verseCardSheet"

    property VerseOfTheDayPageState pageState: null
    readonly property alias sheetState: sheetState
    readonly property bool glass: ColorProvider.glassUiEnabled

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.9 : 0
    modal: true
    dim: true
    T.Overlay.modal: Rectangle { color: sheet.glass ? BibleGlass.modalBarrier : "#52000000" }
    onAboutToShow: sheetState.open()

    VerseCardSheetState {
        id: sheetState
        pageState: sheet.pageState
    }

    function sectionTitle(icon, title) { return { icon: icon, title: title } }

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: !sheet.glass
            radius: 28
            color: AppTheme.colors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 28; color: parent.color }
        }
        GlassModalSurface {
            anchors.fill: parent
            visible: sheet.glass
            borderRadius: 28
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            width: 36; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }

        // Title, undo and "Done".
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 16
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("studio_customize_card")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            AppIconButton {
                objectName: "sheetUndo"
                iconName: "undo"
                enabled: sheetState.canUndo
                opacity: enabled ? 1 : 0.4
                tip: AppMessages.t("studio_undo_change")
                onClicked: sheetState.undo()
            }
            StudioButton {
                objectName: "sheetDone"
                kind: "tonal"
                text: AppMessages.t("studio_done")
                onClicked: sheet.close()
            }
        }

        // The live preview: the card of a 400-wide layout, scaled into 200.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            implicitHeight: 200
            radius: 20
            color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05)
            border.width: 1
            border.color: AppTheme.colors.outlineVariant
            clip: true
            VerseCardView {
                id: preview
                objectName: "sheetPreview"
                pageState: sheet.pageState
                availableWidth: 440
                width: implicitWidth
                height: implicitHeight
                readonly property real fit: Math.min((parent.width - 24) / posterRect.width, (parent.height - 24) / posterRect.height)
                x: parent.width / 2 - (posterRect.x + posterRect.width / 2)
                y: parent.height / 2 - (posterRect.y + posterRect.height / 2)
                transform: Scale {
                    origin.x: preview.posterRect.x + preview.posterRect.width / 2
                    origin.y: preview.posterRect.y + preview.posterRect.height / 2
                    xScale: preview.fit
                    yScale: preview.fit
                }
            }
        }

        // The saved style.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 8
            StudioButton {
                objectName: "sheetSaveStyle"
                kind: "outlined"
                iconName: "bookmark_add"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: AppMessages.t("studio_save_style")
                onClicked: sheetState.saveStyle()
            }
            StudioButton {
                objectName: "sheetApplySaved"
                kind: "outlined"
                iconName: "bookmark"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: sheetState.hasSavedDesign
                text: AppMessages.t("studio_apply_saved")
                onClicked: sheetState.applySaved()
            }
            AppIconButton {
                objectName: "sheetResetStyle"
                iconName: "restart_alt"
                tip: AppMessages.t("studio_reset_style")
                onClicked: sheetState.resetStyle()
            }
        }

        Flickable {
            id: sections
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: sectionColumn.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sectionColumn
                width: sections.width
                spacing: 12

                StudioSectionTitle { icon: "palette"; title: AppMessages.t("studio_section_color") }
                ListView {
                    objectName: "presetStrip"
                    Layout.fillWidth: true
                    implicitHeight: 96
                    orientation: ListView.Horizontal
                    spacing: 10
                    leftMargin: 20
                    rightMargin: 20
                    clip: true
                    model: 10
                    delegate: CardStyleTile {
                        required property int index
                        objectName: index === 0 ? "customTile" : "presetTile" + (index - 1)
                        readonly property var preset: index > 0 ? sheetState.presets[index - 1] : null
                        custom: index === 0
                        name: custom ? AppMessages.t("studio_custom") : preset.name
                        iconName: custom ? "colorize" : preset.icon
                        colors: custom ? [] : preset.colors
                        fillColor: custom ? (sheet.pageState && sheet.pageState.customColor.valid
                                             ? sheet.pageState.customColor : (sheet.pageState ? sheet.pageState.baseColor : "grey"))
                                          : "transparent"
                        lightTile: custom ? sheetState.isLightColor(fillColor) : preset.isLight
                        selected: sheet.pageState && (custom ? sheet.pageState.presetIndex === -1 && sheet.pageState.customColor.valid
                                                             : sheet.pageState.presetIndex === index - 1)
                        onClicked: custom ? colorPicker.open() : sheetState.choosePreset(index - 1)
                    }
                }

                StudioSectionTitle { icon: "aspect_ratio"; title: AppMessages.t("studio_section_format") }
                Flow {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    spacing: 8
                    Repeater {
                        model: sheetState.sizes
                        AppFilterChip {
                            required property int index
                            required property var modelData
                            objectName: "sizeChip" + index
                            text: AppMessages.t("studio_size_chip", { name: modelData.name, label: modelData.label })
                            selected: sheet.pageState && sheet.pageState.sizeIndex === index
                            onClicked: sheetState.chooseSize(index)
                        }
                    }
                }

                StudioSectionTitle { icon: "text_fields"; title: AppMessages.t("studio_section_typography") }
                Row {
                    Layout.leftMargin: 20
                    spacing: 8
                    AppFilterChip {
                        objectName: "alignLeft"
                        text: AppMessages.t("studio_align_left")
                        selected: sheet.pageState && sheet.pageState.alignLeft
                        onClicked: sheetState.setAlignLeft(true)
                    }
                    AppFilterChip {
                        objectName: "alignCenter"
                        text: AppMessages.t("studio_align_center")
                        selected: sheet.pageState && !sheet.pageState.alignLeft
                        onClicked: sheetState.setAlignLeft(false)
                    }
                }
                Row {
                    Layout.leftMargin: 20
                    spacing: 8
                    Repeater {
                        model: [{ key: "studio_scale_smaller", scale: 0.8 }, { key: "studio_scale_balanced", scale: 1.0 },
                                { key: "studio_scale_larger", scale: 1.2 }]
                        AppFilterChip {
                            required property int index
                            required property var modelData
                            objectName: "textScale" + index
                            text: AppMessages.t(modelData.key)
                            selected: sheet.pageState && Math.abs(sheet.pageState.textScale - modelData.scale) < 1e-9
                            onClicked: sheetState.setTextScale(modelData.scale)
                        }
                    }
                }

                StudioSectionTitle { icon: "tune"; title: AppMessages.t("studio_section_styling") }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    implicitHeight: switches.implicitHeight + 16
                    radius: 16
                    color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.04)
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                    Column {
                        id: switches
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12; topMargin: 8 }
                        spacing: 8
                        Repeater {
                            model: [
                                { name: "switchHeading", icon: "bookmark_border", title: "studio_switch_heading", note: "studio_switch_heading_hint", field: "showHeading" },
                                { name: "switchGradient", icon: "gradient", title: "studio_switch_gradient", note: "studio_switch_gradient_hint", field: "useGradient" },
                                { name: "switchEmboss", icon: "auto_awesome", title: "studio_switch_emboss", note: "studio_switch_emboss_hint", field: "embossedText" },
                                { name: "switchCorners", icon: "crop_square", title: "studio_switch_corners", note: "studio_switch_corners_hint", field: "strokeBorder" }
                            ]
                            SettingsSwitchRow {
                                required property var modelData
                                objectName: modelData.name
                                width: switches.width
                                icon: modelData.icon
                                title: AppMessages.t(modelData.title)
                                note: AppMessages.t(modelData.note)
                                titleSize: 15
                                checked: sheet.pageState ? sheet.pageState[modelData.field] : false
                                onToggled: on => {
                                    switch (modelData.field) {
                                    case "showHeading": sheetState.setShowHeading(on); break
                                    case "useGradient": sheetState.setUseGradient(on); break
                                    case "embossedText": sheetState.setEmbossedText(on); break
                                    case "strokeBorder": sheetState.setStrokeBorder(on); break
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Share (or "Use this card"), download and copy.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            spacing: 8
            StudioButton {
                objectName: "sheetShare"
                kind: "filled"
                iconName: "share"
                Layout.fillWidth: true
                Layout.preferredWidth: 3
                text: AppMessages.t(sheet.pageState && sheet.pageState.pickerMode ? "studio_use_this_card" : "studio_share_image")
                onClicked: {
                    // The card chosen in picker mode ends the page: the sheet closes first.
                    if (sheet.pageState.pickerMode)
                        sheet.close()
                    sheet.pageState.shareVerseAsImage()
                }
            }
            StudioButton {
                objectName: "sheetDownload"
                kind: "outlined"
                iconName: "download"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                text: AppMessages.t("studio_download")
                onClicked: sheet.pageState.downloadVerseAsImage()
            }
            AppIconButton {
                objectName: "sheetCopy"
                iconName: "content_copy"
                tip: AppMessages.t("studio_copy_verse")
                onClicked: sheet.pageState.copyVerseText()
            }
        }
    }

    VerseCardColorPicker {
        id: colorPicker
        sheetState: sheetState
        pageState: sheet.pageState
    }
}
