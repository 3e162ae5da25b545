import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The look of marked verses, for every row at once: opened by a long press on a verse row, next to the
// press. A choice is stored at once and the popup stays open.
Popup {
    id: popup
    objectName: "markedVerseStylePopup"

    // The press in the coordinates of the window's overlay (its parent); the popup sits below the press
    // when there is room, else above.
    function openAt(windowX, windowY) {
        const overlay = parent
        if (!overlay)
            return
        const screenWidth = overlay.width
        const screenHeight = overlay.height
        const panelWidth = Math.max(0, Math.min(360, screenWidth - 32))
        popup.width = panelWidth
        popup.x = Math.max(16, Math.min(screenWidth - panelWidth - 16, windowX - panelWidth / 2))
        popup.y = screenHeight - windowY >= 266 ? windowY + 12
                                                : Math.max(12, Math.min(screenHeight, windowY - 250 - 12))
        open()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 18
    transformOrigin: Item.Top

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.18)
        Accessible.role: Accessible.Button
        Accessible.name: AppMessages.t("mark_style_close")
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.InCubic }
        NumberAnimation { property: "scale"; from: 1; to: 0.94; duration: 180; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }

    contentItem: Column {
        spacing: 14

        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 10
                color: AppTheme.colors.primaryContainer
                AppIcon {
                    anchors.centerIn: parent
                    name: "format_paint"
                    size: 18
                    color: AppTheme.colors.onPrimaryContainer
                }
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - closeButton.width - 2 * parent.spacing
                text: AppMessages.t("mark_style_title")
                elide: Text.ElideRight
                font.pixelSize: 18
                font.weight: 700
                color: AppTheme.colors.onSurface
            }
            ToolButton {
                id: closeButton
                objectName: "markedVerseStyleClose"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: AppMessages.t("common_close")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("common_close")
                contentItem: AppIcon { name: "close"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                background: null
                onClicked: popup.close()
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { style: Appearance.Rounded, label: AppMessages.t("mark_style_rounded"), icon: "rounded_corner" },
                    { style: Appearance.Rectangle, label: AppMessages.t("mark_style_rectangle"), icon: "crop_16_9" },
                    { style: Appearance.TextOnly, label: AppMessages.t("mark_style_text_only"), icon: "format_color_text" },
                    { style: Appearance.Highlighter, label: AppMessages.t("mark_style_highlighter"), icon: "highlight" }
                ]
                delegate: AbstractButton {
                    id: chip
                    required property var modelData
                    readonly property bool selected: ColorProvider.markedVerseStyle === modelData.style
                    objectName: "markedStyle_" + modelData.label
                    text: modelData.label
                    implicitHeight: 34
                    implicitWidth: chipContent.implicitWidth + 24
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: selected
                    Accessible.name: text
                    background: Rectangle {
                        radius: 10
                        color: chip.selected ? AppTheme.colors.secondaryContainer : "transparent"
                        border.width: 1
                        border.color: chip.selected ? AppTheme.colors.secondaryContainer : AppTheme.colors.outlineVariant
                    }
                    contentItem: Item {
                        Row {
                            id: chipContent
                            anchors.centerIn: parent
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: chip.modelData.icon
                                size: 18
                                color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.primary
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.text
                                font.pixelSize: 14
                                font.weight: 500
                                color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                    onClicked: ColorProvider.setMarkedVerseStyle(modelData.style)
                }
            }
        }

        Row {
            width: parent.width
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "tag"
                size: 20
                color: AppTheme.colors.primary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20 - includeNumber.width - 2 * parent.spacing
                text: AppMessages.t("mark_style_verse_number")
                elide: Text.ElideRight
                font.pixelSize: 15
                color: AppTheme.colors.onSurface
            }
            Switch {
                id: includeNumber
                objectName: "markedStyleIncludeNumber"
                anchors.verticalCenter: parent.verticalCenter
                checked: ColorProvider.markedVerseIncludesNumber
                Accessible.name: AppMessages.t("mark_style_verse_number")
                onToggled: ColorProvider.setMarkedVerseIncludesNumber(checked)
            }
        }
    }
}
