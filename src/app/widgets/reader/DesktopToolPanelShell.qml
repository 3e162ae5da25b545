import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The frame of a reader tool panel (the assistant, Strong's, the commentary): the tool's icon, name
// and passage, the buttons that move the panel left, below or right (not on the desktop layout, where
// the panel stands in the study sidebar), a close button, and the tool's view below.
//
//     DesktopToolPanelShell { title: "Strong's"; subtitle: "John 3:16"; icon: "travel_explore"; Item {} }
Rectangle {
    id: shell
    objectName: "desktopToolPanel"

    property string title
    property string subtitle
    property string icon
    property int position: DesktopToolPanelState.Right
    property bool showPositionButtons: true
    default property alias child: content.data

    signal closeRequested()
    signal positionRequested(int position)

    color: AppTheme.colors.surface

    // A narrow panel gives its title the header's width: the position buttons go to a row below it.
    readonly property bool roomy: width >= 400

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: headerRow
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.topMargin: 12
            Layout.rightMargin: 8
            Layout.bottomMargin: shell.roomy || !shell.showPositionButtons ? 10 : 0
            spacing: 0
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 8
                color: AppTheme.colors.primaryContainer
                AppIcon { anchors.centerIn: parent; name: shell.icon; size: 22; color: AppTheme.colors.primary }
            }
            Item { Layout.preferredWidth: 10 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "toolPanelTitle"
                    Layout.fillWidth: true
                    text: shell.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: AppTheme.text.titleMedium.fontWith(0, 800)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "toolPanelSubtitle"
                    Layout.fillWidth: true
                    text: shell.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: AppTheme.text.bodySmall.fontWith(0, 700)
                    color: AppTheme.colors.primary
                }
            }
            // Where the position buttons stand in a roomy header: before the close button.
            RowLayout {
                id: headerSlot
                spacing: 0
            }
            RowLayout {
                id: positions
                parent: shell.roomy ? headerSlot : positionRow
                visible: shell.showPositionButtons
                spacing: 0
            PanelPositionButton {
                objectName: "moveLeft"
                tooltip: AppMessages.t("tool_panel_move_left")
                iconName: "vertical_align_top"
                quarterTurns: 3
                selected: shell.position === DesktopToolPanelState.Left
                onChosen: shell.positionRequested(DesktopToolPanelState.Left)
            }
            PanelPositionButton {
                objectName: "moveBottom"
                tooltip: AppMessages.t("tool_panel_move_bottom")
                iconName: "vertical_align_bottom"
                quarterTurns: 0
                selected: shell.position === DesktopToolPanelState.Bottom
                onChosen: shell.positionRequested(DesktopToolPanelState.Bottom)
            }
            PanelPositionButton {
                objectName: "moveRight"
                tooltip: AppMessages.t("tool_panel_move_right")
                iconName: "vertical_align_top"
                quarterTurns: 1
                selected: shell.position === DesktopToolPanelState.Right
                onChosen: shell.positionRequested(DesktopToolPanelState.Right)
            }
            }
            ToolButton {
                id: closeButton
                objectName: "closeToolPanel"
                Accessible.name: AppMessages.t("common_close")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("common_close")
                contentItem: AppIcon { name: "close"; size: 22; color: AppTheme.colors.onSurfaceVariant }
                background: null
                onClicked: shell.closeRequested()
            }
        }
        RowLayout {
            id: positionRow
            visible: !shell.roomy && shell.showPositionButtons
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 8
            Layout.bottomMargin: 4
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.colors.outlineVariant }
        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }

    component PanelPositionButton: ToolButton {
        id: button
        property string tooltip
        property string iconName
        property int quarterTurns: 0
        property bool selected: false
        signal chosen()
        visible: shell.showPositionButtons
        implicitWidth: 34
        implicitHeight: 34
        Accessible.name: tooltip
        ToolTip.visible: ButtonTip.shown
        ToolTip.text: tooltip
        contentItem: AppIcon {
            name: button.iconName
            size: 19
            rotation: 90 * button.quarterTurns
            color: button.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
        background: Rectangle {
            radius: 8
            color: button.selected ? AppTheme.colors.primaryContainer : "transparent"
        }
        onClicked: chosen()
    }
}
