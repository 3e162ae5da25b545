import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A slider of the reading settings, drawn in the app colour, with a bubble showing `bubbleText` while
// it is pressed.
Slider {
    id: slider

    property string bubbleText
    readonly property color seed: ColorProvider.colorSchemeSeed

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: BibleGlass.withOpacity(slider.seed, 0.2)
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.seed
        }
    }

    handle: Item {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 20
        height: 20
        Rectangle {
            anchors.centerIn: parent
            width: 40; height: 40; radius: 20
            visible: slider.pressed || slider.hovered
            color: BibleGlass.withOpacity(slider.seed, 0.1)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: slider.seed
        }
        Rectangle {
            objectName: "sliderBubble"
            visible: slider.pressed
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.top
            anchors.bottomMargin: 8
            width: Math.max(36, bubbleLabel.implicitWidth + 16)
            height: 28
            radius: 14
            color: slider.seed
            Label {
                id: bubbleLabel
                anchors.centerIn: parent
                text: slider.bubbleText
                color: "white"
                font: AppTheme.text.labelMedium.font
            }
        }
    }
}
