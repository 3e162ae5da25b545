import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// An action of a dialog: filled in `fillColor`, or a text button in the accent colour.
Button {
    id: button

    property bool filled: false
    property color fillColor: AppTheme.colors.primary
    // The text of a button that is not filled.
    property color textColor: AppTheme.colors.primary
    // The text on the fill: the theme's own colour on its primary and error colours (dark on the dark
    // theme's light ones), else white, or near-black on a light fill.
    readonly property color labelOnFill: {
        if (Qt.colorEqual(button.fillColor, AppTheme.colors.primary))
            return AppTheme.colors.onPrimary
        if (Qt.colorEqual(button.fillColor, AppTheme.colors.error))
            return AppTheme.colors.onError
        const lightness = 0.299 * button.fillColor.r + 0.587 * button.fillColor.g + 0.114 * button.fillColor.b
        return lightness > 0.6 ? Qt.rgba(0.106, 0.106, 0.122, 1) : Qt.rgba(1, 1, 1, 1)
    }

    implicitHeight: 40
    leftPadding: 20
    rightPadding: 20
    background: Rectangle {
        radius: 20
        color: button.filled ? (button.down ? Qt.darker(button.fillColor, 1.15) : button.fillColor)
               : button.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.08) : "transparent"
    }
    contentItem: Label {
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: AppTheme.text.labelLarge.fontWith(0, 600)
        color: button.filled ? button.labelOnFill : button.textColor
    }
}
