import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The small heading above a card of a settings sheet.
Label {
    Layout.fillWidth: true
    Layout.leftMargin: 24
    Layout.rightMargin: 24
    Layout.bottomMargin: 8
    font.family: AppTheme.text.labelMedium.font.family
    font.pixelSize: 12
    font.weight: Font.Bold
    font.letterSpacing: 0.4
    color: AppTheme.colors.primary
}
