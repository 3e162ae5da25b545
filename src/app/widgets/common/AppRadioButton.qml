import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A radio button in the theme: a ring in the accent colour around a dot when checked, in the muted
// text colour when not; its label in the theme's text.
RadioButton {
    id: control

    spacing: 12
    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: !control.enabled ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.38)
                      : control.checked ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: parent.border.color
            visible: control.checked
        }
    }
    contentItem: Label {
        leftPadding: !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: control.text
        font: AppTheme.text.bodyLarge.font
        color: AppTheme.colors.onSurface
    }
}
