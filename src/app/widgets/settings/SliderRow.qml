import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A slider of a settings sheet: its label, its value in a small pill, and the slider below showing the
// value text as its label. The slider shows `value` within its range (a value outside it shows at the
// end it lies past); only a move by the user hands a value to `moved`, so nothing is written for a
// value the slider had to clamp.
ColumnLayout {
    id: row

    property string label
    property real value
    property string valueText
    property real from: 0
    property real to: 1
    property int divisions: 10
    signal moved(real value)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
        Label {
            Layout.fillWidth: true
            text: row.label
            font: AppTheme.text.bodyLarge.fontWith(15, 500)
            color: AppTheme.colors.onSurface
        }
        Rectangle {
            implicitWidth: pill.implicitWidth + 20
            implicitHeight: 26
            radius: 13
            color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
            Label {
                id: pill
                objectName: row.objectName + "Value"
                anchors.centerIn: parent
                text: row.valueText
                font: AppTheme.text.labelMedium.fontWith(13, 700)
                color: AppTheme.colors.primary
            }
        }
    }
    SettingsSlider {
        id: slider
        objectName: row.objectName + "Slider"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        from: row.from
        to: row.to
        stepSize: (row.to - row.from) / row.divisions
        snapMode: Slider.SnapAlways
        value: row.value
        bubbleText: row.valueText
        onMoved: row.moved(value)
    }
}
