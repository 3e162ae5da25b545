import QtQuick
import QtQuick.Layouts
import Veltrane

// The divider between two items of a SheetCard.
Rectangle {
    Layout.fillWidth: true
    Layout.leftMargin: 16
    implicitHeight: 0.5
    color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.1)
}
