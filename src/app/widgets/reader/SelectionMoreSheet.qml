import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import Veltrane

// The selection toolbar's More sheet: the study actions as a grid, the save-and-share actions and
// "Report" as rows, each with a toggle that brings it to the rail or sends it back, and the way to
// the action customizer. Choosing an action closes the sheet and hands its id to `actionChosen`.
Popup {
    id: sheet
    objectName: "selectionMoreSheet"

    property string referenceText
    property string countText
    property Item blurSource: null
    // Read once when the sheet opens.
    property bool glass: false

    signal actionChosen(string actionId)
    signal customizeRequested()

    parent: T.Overlay.overlay
    modal: true
    focus: true // Escape closes it
    padding: 0
    width: Math.min(parent ? parent.width : 640, 640)
    height: Math.min(body.implicitHeight + 24, (parent ? parent.height : 800) * 0.82)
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

    function choose(actionId) {
        close()
        actionChosen(actionId)
    }
    // A front-rail toggle: the action moves, and a toast says where.
    function toggleFront(actionId, label) {
        if (VerseToolbarService.isFrontAction(actionId)) {
            VerseToolbarService.sendToMore(actionId)
            MessageHost.showSnackBar(AppMessages.t("action_sent_to_more", { action: label }), 2000)
        } else {
            VerseToolbarService.bringToFront(actionId)
            MessageHost.showSnackBar(AppMessages.t("action_brought_to_front", { action: label }), 2000)
        }
    }
    function rowLabel(actionId, label) {
        return actionId === "image" ? AppMessages.t("selection_share_as_image") : label
    }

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
        SelectionHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            inSheet: true
            referenceText: sheet.referenceText
            countText: sheet.countText
            onCloseRequested: sheet.close()
            onCustomizeRequested: {
                sheet.close()
                sheet.customizeRequested()
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; Layout.topMargin: 8; color: AppTheme.colors.outlineVariant }

        Flickable {
            objectName: "moreSheetScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: sections.implicitHeight
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                width: parent.width
                spacing: 0

                SectionLabel { text: AppMessages.t("selection_study") }
                // A positioner with tiles of a set width: a GridLayout whose columns follow its own width
                // kept the cells of its first pass when the window had narrowed, one tile squeezed out.
                Grid {
                    id: grid
                    objectName: "studyGrid"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    columns: width >= 480 && Destinations.textScale <= 1.3 ? 4 : 2
                    Repeater {
                        model: VerseActionModel {
                            kind: VerseActionModel.Fixed
                            ids: ["study_room", "commentary", "strongs", "compare", "ask_ai"]
                        }
                        delegate: AbstractButton {
                            id: entry
                            required property string actionId
                            required property string iconName
                            required property string label
                            required property bool inFront
                            objectName: "more_" + actionId
                            width: grid.width / grid.columns
                            implicitHeight: 76
                            Accessible.name: label
                            contentItem: ColumnLayout {
                                spacing: 6
                                AppIcon { Layout.alignment: Qt.AlignHCenter; name: entry.iconName; size: 26; color: AppTheme.colors.primary }
                                Label {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    text: entry.label
                                    elide: Text.ElideRight
                                    font: AppTheme.text.labelMedium.font
                                    color: AppTheme.colors.onSurface
                                }
                            }
                            background: Rectangle {
                                radius: 14
                                color: entry.hovered ? Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.08) : "transparent"
                            }
                            onClicked: sheet.choose(actionId)
                            FrontToggle {
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 2
                                actionId: entry.actionId
                                label: entry.label
                                inFront: entry.inFront
                            }
                        }
                    }
                }

                Divider {}
                SectionLabel { text: AppMessages.t("selection_save_and_share") }
                Repeater {
                    model: VerseActionModel {
                        kind: VerseActionModel.Fixed
                        ids: ["image", "memorize", "tag", "community", "widget"]
                    }
                    delegate: ActionRow {
                        required property string actionId
                        required property string iconName
                        required property string label
                        required property bool inFront
                        rowId: actionId
                        rowIcon: iconName
                        title: sheet.rowLabel(actionId, label)
                        front: inFront
                    }
                }
                Divider {}
                Repeater {
                    model: VerseActionModel {
                        kind: VerseActionModel.Fixed
                        ids: ["report"]
                        language: AppMessages.language
                    }
                    delegate: ActionRow {
                        required property string actionId
                        required property string iconName
                        required property string label
                        required property bool inFront
                        rowId: actionId
                        rowIcon: iconName
                        title: label
                        front: inFront
                    }
                }
                Divider {}
                ItemDelegate {
                    objectName: "customizeActionsRow"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    contentItem: RowLayout {
                        spacing: 14
                        AppIcon { name: "tune"; size: 24; color: AppTheme.colors.primary }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { Layout.fillWidth: true; text: AppMessages.t("customize_actions"); font: AppTheme.text.bodyLarge.fontWith(0, 600); color: AppTheme.colors.onSurface }
                            Label { Layout.fillWidth: true; text: AppMessages.t("customize_actions_desc"); wrapMode: Text.Wrap; font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
                        }
                        AppIcon { name: "chevron_right"; size: 22; color: AppTheme.colors.onSurfaceVariant }
                    }
                    onClicked: {
                        sheet.close()
                        sheet.customizeRequested()
                    }
                }
            }
        }
    }

    component SectionLabel: Label {
        Layout.leftMargin: 20
        Layout.topMargin: 12
        Layout.bottomMargin: 4
        font: AppTheme.text.titleSmall.fontWith(0, 700)
        color: AppTheme.colors.onSurfaceVariant
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        Layout.topMargin: 6
        color: AppTheme.colors.outlineVariant
    }
    // In the rail: a filled check that sends the action to More; else a plus that brings it to front.
    component FrontToggle: ToolButton {
        id: toggle
        property string actionId
        property string label
        property bool inFront
        objectName: "frontToggle_" + actionId
        implicitWidth: 28
        implicitHeight: 28
        padding: 0
        readonly property string tip: inFront ? AppMessages.t("send_to_more") : AppMessages.t("bring_to_front")
        Accessible.name: tip
        ToolTip.visible: ButtonTip.shown
        ToolTip.text: tip
        contentItem: AppIcon {
            name: toggle.inFront ? "check_circle" : "add_circle_outline"
            size: 20
            color: toggle.inFront ? AppTheme.colors.primary : AppTheme.colors.outline
        }
        background: null
        onClicked: sheet.toggleFront(actionId, label)
    }
    component ActionRow: ItemDelegate {
        id: row
        property string rowId
        property string rowIcon
        property string title
        property bool front
        objectName: "more_" + rowId
        Layout.fillWidth: true
        Accessible.name: title
        contentItem: RowLayout {
            spacing: 14
            AppIcon { name: row.rowIcon; size: 24; color: AppTheme.colors.primary }
            Label { Layout.fillWidth: true; text: row.title; elide: Text.ElideRight; font: AppTheme.text.bodyLarge.font; color: AppTheme.colors.onSurface }
            FrontToggle { actionId: row.rowId; label: row.title; inFront: row.front }
            AppIcon { name: "chevron_right"; size: 22; color: AppTheme.colors.onSurfaceVariant }
        }
        onClicked: sheet.choose(rowId)
    }
}
