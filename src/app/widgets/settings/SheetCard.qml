import QtQuick
import QtQuick.Layouts
import Veltrane

// The rounded card of a settings sheet: its items in one column, 20 pixels from each side of the
// sheet, with a thin divider between items (inset 16 from the left, none after the last).
Rectangle {
    id: card

    default property alias items: column.data
    property real innerPadding: 0

    Layout.fillWidth: true
    Layout.leftMargin: 20
    Layout.rightMargin: 20
    Layout.bottomMargin: 20
    implicitHeight: column.implicitHeight + 2 * innerPadding
    radius: 16
    color: AppTheme.isDark ? "#252527" : "white"
    border.width: 1
    border.color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06)

    ColumnLayout {
        id: column
        x: card.innerPadding
        y: card.innerPadding
        width: card.width - 2 * card.innerPadding
        spacing: 0
    }
}
