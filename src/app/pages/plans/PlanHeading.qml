import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A section heading of the reading-plan views.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 8
    wrapMode: Text.Wrap
    font: AppTheme.text.titleMedium.fontWith(18, 700)
    color: AppTheme.colors.onSurface
}
