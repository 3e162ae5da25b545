import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Select Color": the six quick colours and an HSV picker (a saturation-value square and a hue strip)
// whose colour the card follows live. "Select" keeps it; "Cancel", a tap outside or Escape puts the
// design back as it was when the picker opened.
Drawer {
    id: picker
    objectName: "verseCardColorPicker"

    property VerseCardSheetState sheetState: null
    property VerseOfTheDayPageState pageState: null

    // The colour being picked, as hue, saturation and value (0 .. 1).
    property real hue: 0
    property real saturation: 0
    property real value: 0
    property bool selected: false

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.7 : 0
    modal: true

    onAboutToShow: {
        selected = false
        sheetState.beginColorPick()
        const start = pageState.customColor.valid ? pageState.customColor : pageState.baseColor
        hue = Math.max(0, start.hsvHue)
        saturation = start.hsvSaturation
        value = start.hsvValue
    }
    onClosed: sheetState.endColorPick(selected)

    function pick(h, s, v) {
        hue = h
        saturation = s
        value = v
        sheetState.pickColor(Qt.hsva(h, s, v, 1))
    }

    background: Rectangle {
        radius: 28
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 28; color: parent.color }
    }

    contentItem: Flickable {
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 14

            Label {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                text: AppMessages.t("studio_select_color")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }

            Row {
                Layout.leftMargin: 20
                spacing: 12
                Repeater {
                    model: picker.sheetState ? picker.sheetState.basicColors : []
                    AbstractButton {
                        required property var modelData
                        required property int index
                        objectName: "basicColor" + index
                        width: 40
                        height: 40
                        readonly property bool current: picker.pageState && picker.pageState.customColor.valid
                                                        && Qt.colorEqual(picker.pageState.customColor, modelData)
                        background: Rectangle {
                            radius: 20
                            color: modelData
                            border.width: parent.current ? 3 : 2
                            border.color: parent.current ? AppTheme.colors.primary : "white"
                        }
                        onClicked: picker.pick(Math.max(0, modelData.hsvHue), modelData.hsvSaturation, modelData.hsvValue)
                    }
                }
            }

            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }

            HsvColorField {
                id: colorField
                Layout.alignment: Qt.AlignHCenter
                hue: picker.hue
                saturation: picker.saturation
                value: picker.value
                onMoved: (h, s, v) => picker.pick(h, s, v)
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.rightMargin: 20
                spacing: 8
                Item { Layout.fillWidth: true }
                StudioButton {
                    objectName: "colorCancel"
                    kind: "text"
                    text: AppMessages.t("studio_cancel")
                    onClicked: picker.close()
                }
                StudioButton {
                    objectName: "colorSelect"
                    kind: "filled"
                    text: AppMessages.t("studio_select")
                    onClicked: {
                        picker.selected = true
                        picker.close()
                    }
                }
            }
        }
    }
}
