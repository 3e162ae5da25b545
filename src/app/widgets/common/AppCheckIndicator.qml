import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The box of a check box or a check row in the theme: filled in the accent colour with a tick in the
// colour that reads on it when checked, an outline in the muted text colour when not, faded when the
// control takes no input.
Rectangle {
    required property Item button

    implicitWidth: 20
    implicitHeight: 20
    radius: 4
    readonly property color tone: !button.enabled ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.38)
                                  : button.checked ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
    color: button.checked ? tone : "transparent"
    border.width: button.checked ? 0 : 2
    border.color: tone
    AppIcon {
        anchors.centerIn: parent
        visible: button.checked
        name: "check"
        size: 16
        color: AppTheme.onColor(AppTheme.colors.primary)
    }
}
