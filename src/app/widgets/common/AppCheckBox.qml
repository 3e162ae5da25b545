import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A check box in the theme: filled in the accent colour with a tick in the colour that reads on it when
// checked, an outline in the muted text colour when not; its label in the theme's text.
CheckBox {
    id: control

    spacing: 12
    indicator: AppCheckIndicator {
        button: control
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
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
