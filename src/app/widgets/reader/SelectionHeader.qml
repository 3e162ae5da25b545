import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The selection's reference and count over the selection toolbar and its More sheet. In the sheet
// the reference is not cut and a tuning button opens the action customizer.
RowLayout {
    id: header

    property string referenceText
    property string countText
    property bool inSheet: false

    signal closeRequested()
    signal customizeRequested()

    spacing: 4

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: "selectionReference"
            Layout.fillWidth: true
            text: header.referenceText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: header.inSheet ? 1000 : 4
            elide: Text.ElideRight
            font: AppTheme.text.titleMedium.fontWith(0, 700)
            color: AppTheme.colors.onSurface
            ToolTip.text: header.referenceText
            ToolTip.visible: referenceHover.hovered && truncated
            HoverHandler { id: referenceHover }
        }
        Label {
            objectName: "selectionCount"
            text: header.countText
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    IconToolButton {
        objectName: "customizeActionsButton"
        visible: header.inSheet
        iconName: "tune"
        tip: AppMessages.t("customize_actions")
        onClicked: header.customizeRequested()
    }
    IconToolButton {
        objectName: header.inSheet ? "closeActions" : "clearSelection"
        iconName: "close"
        tip: header.inSheet ? AppMessages.t("selection_close_actions") : AppMessages.t("selection_clear")
        onClicked: header.closeRequested()
    }

    component IconToolButton: ToolButton {
        id: button
        property string iconName
        property string tip
        Layout.alignment: Qt.AlignTop
        implicitWidth: 40
        implicitHeight: 40
        Accessible.name: tip
        ToolTip.visible: ButtonTip.shown
        ToolTip.text: tip
        contentItem: AppIcon { name: button.iconName; size: 22; color: AppTheme.colors.onSurfaceVariant }
        background: null
    }
}
