import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A check box in the theme: filled in the accent colour with a tick in the colour that reads on it when
// checked, an outline in the muted text colour when not; its label in the theme's text.
CheckBox {
    id: control

    spacing: 12
    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        readonly property color tone: !control.enabled ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.38)
                                      : control.checked ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        color: control.checked ? tone : "transparent"
        border.width: control.checked ? 0 : 2
        border.color: tone
        AppIcon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 16
            color: AppTheme.onColor(AppTheme.colors.primary)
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
