import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The action customizer: the rail's actions in order (dragged by their handle to reorder, sent to More
// with the minus), the More actions (brought to the front with "Bring to front"), and "Reset" back to
// the default order. Every change is VerseToolbarService's and shows at once in the rail.
Popup {
    id: sheet
    objectName: "verseActionCustomizer"

    property Item blurSource: null
    // Read once when the sheet opens.
    property bool glass: false

    parent: T.Overlay.overlay
    modal: true
    focus: true // Escape closes it
    padding: 0
    width: Math.min(parent ? parent.width : 640, 640)
    height: Math.min(body.implicitHeight + 12, (parent ? parent.height : 800) * 0.86)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    onAboutToShow: glass = ColorProvider.glassUiEnabled

    T.Overlay.modal: Rectangle { color: sheet.glass ? BibleGlass.modalBarrier : Qt.rgba(0, 0, 0, 0.32) }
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
            blurSource: sheet.blurSource
        }
    }

    VerseActionModel { id: frontModel; kind: VerseActionModel.Front; language: AppMessages.language }
    VerseActionModel { id: moreModel; kind: VerseActionModel.More; language: AppMessages.language }

    readonly property real tileHeight: 60

    contentItem: ColumnLayout {
        id: body
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            width: 36; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            spacing: 4
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { Layout.fillWidth: true; text: AppMessages.t("customize_actions"); font: AppTheme.text.titleMedium.fontWith(0, 700); color: AppTheme.colors.onSurface }
                Label { Layout.fillWidth: true; text: AppMessages.t("customize_actions_desc"); wrapMode: Text.Wrap; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
            }
            AppButton {
                objectName: "resetActions"
                flat: true
                Accessible.name: AppMessages.t("reset_default_actions")
                contentItem: RowLayout {
                    spacing: 4
                    AppIcon { name: "restart_alt"; size: 18; color: AppTheme.colors.primary }
                    Label { text: AppMessages.t("reset_default_actions"); font: AppTheme.text.labelLarge.font; color: AppTheme.colors.primary }
                }
                background: null
                onClicked: resetDialog.open()
            }
            ToolButton {
                objectName: "closeCustomizer"
                Accessible.name: AppMessages.t("common_close")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("common_close")
                contentItem: AppIcon { name: "close"; size: 22; color: AppTheme.colors.onSurfaceVariant }
                background: null
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; Layout.topMargin: 8; color: AppTheme.colors.outlineVariant }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sections.implicitHeight
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: !frontList.dragging

            ColumnLayout {
                id: sections
                width: parent.width
                spacing: 8

                SectionTitle {
                    title: AppMessages.t("front_actions_title")
                    count: frontModel.count
                    hint: AppMessages.t("customizer_drag_hint")
                    badgeName: "frontBadge"
                }
                // The front order in place; a tile follows its drag handle and drops between the others.
                Item {
                    id: frontList
                    objectName: "frontActions"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    implicitHeight: frontModel.count * sheet.tileHeight
                    property bool dragging: false

                    Repeater {
                        model: frontModel
                        delegate: Item {
                            id: slot
                            required property int index
                            required property string actionId
                            required property string iconName
                            required property string label
                            required property bool known
                            required property int position
                            objectName: known ? "front_action_" + actionId : actionId
                            width: frontList.width
                            height: sheet.tileHeight
                            y: index * sheet.tileHeight
                            z: handle.active ? 2 : 1

                            ActionTile {
                                id: tile
                                visible: slot.known
                                width: parent.width
                                height: sheet.tileHeight - 6
                                y: handle.active ? handle.translation.y : 0
                                tileIcon: slot.iconName
                                title: slot.label
                                subtitle: slot.actionId === "more" ? AppMessages.t("customizer_opens_overflow")
                                                                   : AppMessages.t("customizer_rail_position", { position: slot.position })

                                ToolButton {
                                    objectName: "sendToMore_" + slot.actionId
                                    visible: slot.actionId !== "more"
                                    Accessible.name: AppMessages.t("send_to_more")
                                    ToolTip.visible: ButtonTip.shown
                                    ToolTip.text: AppMessages.t("send_to_more")
                                    contentItem: AppIcon { name: "remove_circle_outline"; size: 22; color: AppTheme.colors.error }
                                    background: null
                                    onClicked: VerseToolbarService.sendToMore(slot.actionId)
                                }
                                AppIcon {
                                    objectName: "dragHandle_" + slot.actionId
                                    name: "drag_handle"
                                    size: 24
                                    color: AppTheme.colors.onSurfaceVariant
                                    DragHandler {
                                        id: handle
                                        target: null
                                        xAxis.enabled: false
                                        onActiveChanged: {
                                            frontList.dragging = active
                                            if (active)
                                                return
                                            const target = Math.max(0, Math.min(frontModel.count - 1,
                                                Math.round((slot.y + translation.y) / sheet.tileHeight)))
                                            // The new index counts the dragged tile still in place.
                                            if (target !== slot.index)
                                                VerseToolbarService.reorder(slot.index, target > slot.index ? target + 1 : target)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.colors.outlineVariant }
                SectionTitle {
                    title: AppMessages.t("more_actions_title")
                    count: moreModel.count
                    hint: AppMessages.t("customizer_bring_hint")
                    badgeName: "moreBadge"
                }
                Repeater {
                    model: moreModel
                    delegate: ActionTile {
                        required property string actionId
                        required property string iconName
                        required property string label
                        required property string category
                        objectName: "more_action_" + actionId
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.preferredHeight: sheet.tileHeight - 6
                        tileIcon: iconName
                        title: label
                        subtitle: category
                        AppButton {
                            objectName: "bringToFront_" + actionId
                            Accessible.name: AppMessages.t("bring_to_front")
                            contentItem: RowLayout {
                                spacing: 4
                                AppIcon { name: "add"; size: 18; color: AppTheme.colors.onSecondaryContainer }
                                Label { text: AppMessages.t("bring_to_front"); font: AppTheme.text.labelMedium.font; color: AppTheme.colors.onSecondaryContainer }
                            }
                            background: Rectangle { radius: 18; color: AppTheme.colors.secondaryContainer }
                            onClicked: VerseToolbarService.bringToFront(actionId)
                        }
                    }
                }
                Rectangle {
                    objectName: "allInFront"
                    visible: moreModel.count === 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.preferredHeight: 56
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        AppIcon { name: "check_circle"; size: 22; color: AppTheme.colors.primary }
                        Label {
                            Layout.fillWidth: true
                            text: AppMessages.t("customizer_all_in_front")
                            wrapMode: Text.Wrap
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
                Item { Layout.preferredHeight: 12 }
            }
        }
    }

    Dialog {
        id: resetDialog
        objectName: "resetActionsDialog"
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: AppMessages.t("reset_default_actions")
        contentItem: Label {
            text: AppMessages.t("customizer_reset_question")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
        }
        footer: DialogButtonBox {
            AppButton { objectName: "resetCancel"; text: AppMessages.t("common_cancel"); flat: true; onClicked: resetDialog.close() }
            AppButton {
                objectName: "resetConfirm"
                text: AppMessages.t("customizer_reset")
                highlighted: true
                onClicked: {
                    VerseToolbarService.resetToDefaults()
                    resetDialog.close()
                }
            }
        }
    }

    component SectionTitle: ColumnLayout {
        id: section
        property string title
        property int count
        property string hint
        property string badgeName
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 8
        spacing: 2
        RowLayout {
            spacing: 8
            Label { text: section.title; font: AppTheme.text.titleSmall.fontWith(0, 700); color: AppTheme.colors.onSurface }
            Rectangle {
                objectName: section.badgeName
                property int count: section.count
                implicitWidth: Math.max(22, badgeText.implicitWidth + 12)
                implicitHeight: 20
                radius: 10
                color: AppTheme.colors.primaryContainer
                Label { id: badgeText; anchors.centerIn: parent; text: section.count; font: AppTheme.text.labelSmall.font; color: AppTheme.colors.onPrimaryContainer }
            }
        }
        Label { Layout.fillWidth: true; text: section.hint; wrapMode: Text.Wrap; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
    }
    // A dense row in a rounded, bordered box: the icon in a rounded square, title over subtitle, then
    // the row's own controls.
    component ActionTile: Rectangle {
        id: box
        property string tileIcon
        property string title
        property string subtitle
        default property alias trailing: trailingRow.data
        radius: 12
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 6
            spacing: 10
            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 10
                color: AppTheme.colors.primaryContainer
                AppIcon { anchors.centerIn: parent; name: box.tileIcon; size: 20; color: AppTheme.colors.primary }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { Layout.fillWidth: true; text: box.title; elide: Text.ElideRight; font: AppTheme.text.bodyMedium.fontWith(0, 600); color: AppTheme.colors.onSurface }
                Label { Layout.fillWidth: true; text: box.subtitle; elide: Text.ElideRight; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
            }
            RowLayout { id: trailingRow; spacing: 2 }
        }
    }
}
