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

            // The saturation-value square of the hue, 260 wide and 60 % as high.
            Item {
                id: palette
                objectName: "colorPalette"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 260
                implicitHeight: 156
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: Qt.hsva(picker.hue, 1, 1, 1)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "white" }
                        GradientStop { position: 1; color: "#00FFFFFF" }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#00000000" }
                        GradientStop { position: 1; color: "black" }
                    }
                }
                Rectangle {
                    x: picker.saturation * palette.width - width / 2
                    y: (1 - picker.value) * palette.height - height / 2
                    width: 20
                    height: 20
                    radius: 10
                    color: Qt.hsva(picker.hue, picker.saturation, picker.value, 1)
                    border.width: 3
                    border.color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    function follow(mouse) {
                        picker.pick(picker.hue, Math.max(0, Math.min(1, mouse.x / width)),
                                    1 - Math.max(0, Math.min(1, mouse.y / height)))
                    }
                    onPressed: mouse => follow(mouse)
                    onPositionChanged: mouse => follow(mouse)
                }
            }

            // The hue strip.
            Item {
                id: hueStrip
                objectName: "colorHueStrip"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 260
                implicitHeight: 18
                Rectangle {
                    anchors.fill: parent
                    radius: 9
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0 / 6; color: "#FF0000" }
                        GradientStop { position: 1 / 6; color: "#FFFF00" }
                        GradientStop { position: 2 / 6; color: "#00FF00" }
                        GradientStop { position: 3 / 6; color: "#00FFFF" }
                        GradientStop { position: 4 / 6; color: "#0000FF" }
                        GradientStop { position: 5 / 6; color: "#FF00FF" }
                        GradientStop { position: 6 / 6; color: "#FF0000" }
                    }
                }
                Rectangle {
                    x: picker.hue * hueStrip.width - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: Qt.hsva(picker.hue, 1, 1, 1)
                    border.width: 3
                    border.color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    function follow(mouse) {
                        picker.pick(Math.max(0, Math.min(0.9999, mouse.x / width)), picker.saturation, picker.value)
                    }
                    onPressed: mouse => follow(mouse)
                    onPositionChanged: mouse => follow(mouse)
                }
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
