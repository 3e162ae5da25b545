import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The interface's push button, where a view takes the toolkit's look: a rounded face with an edge, so
// that an enabled button reads as one and not as a grey bar. Plain: the raised surface colour with
// an outline; highlighted: filled in the accent colour; flat: only a tint while hovered or pressed.
// Its colours come from the theme's palette (AppTheme.palette), which fades a disabled one.
Button {
    id: control

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: 20
        visible: !control.flat || control.down || control.checked || control.highlighted || control.hovered
        color: control.highlighted || control.checked ? control.palette.dark
             : control.flat ? BibleGlass.withOpacity(AppTheme.colors.primary, control.down ? 0.12 : 0.08)
             : control.palette.button
        border.width: control.flat || control.highlighted || control.checked ? 0 : 1
        border.color: control.enabled ? AppTheme.colors.outline : control.palette.mid
        // Pressed: a shade darker (lighter on a dark theme).
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: control.down && !control.flat
            color: AppTheme.isDark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
        }
    }
}
