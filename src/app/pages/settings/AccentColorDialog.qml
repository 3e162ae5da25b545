import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Pick a color" for the accent: a hue, saturation and value field with a swatch of the colour.
// "Select" hands the colour over (picked); "Cancel", Escape or a tap outside change nothing.
Dialog {
    id: dialog
    objectName: "accentColorDialog"

    signal picked(color color)

    function openWith(start) {
        field.show(start)
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
    header: Label {
        topPadding: 20
        leftPadding: 24
        rightPadding: 24
        text: AppMessages.t("theme_pick_color")
        font: AppTheme.text.titleMedium.fontWith(16, 600)
        color: AppTheme.colors.onSurface
    }

    contentItem: ColumnLayout {
        spacing: 14
        HsvColorField {
            id: field
            Layout.alignment: Qt.AlignHCenter
            onMoved: (h, s, v) => { field.hue = h; field.saturation = s; field.value = v }
        }
        Rectangle {
            objectName: "accentColorSwatch"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 260
            implicitHeight: 32
            radius: 16
            color: field.color
            border.width: 1
            border.color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.2)
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppDialogButton {
            objectName: "accentColorCancel"
            Layout.bottomMargin: 20
            text: AppMessages.t("common_cancel")
            onClicked: dialog.reject()
        }
        AppDialogButton {
            objectName: "accentColorSelect"
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            filled: true
            text: AppMessages.t("theme_pick_color_select")
            onClicked: dialog.accept()
        }
    }

    // Escape closes it, whatever held the keys before.
    onOpened: forceActiveFocus()

    onAccepted: picked(field.color)
}
