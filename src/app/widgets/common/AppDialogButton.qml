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
    // The text of a filled button; a translucent fill says what its text stands on.
    property color labelOnFill: AppTheme.onColor(button.fillColor)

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
