import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A row of filter chips behind a leading icon. Chips that do not fit go on to a second line: in the
// search panel beside the reader (about 400 wide) a sideways-scrolling row left its last chip cut at
// the edge with nothing to say that more lay beyond it.
Item {
    id: row

    property string icon
    default property alias chips: chipFlow.data

    implicitHeight: Math.max(44, chipFlow.implicitHeight + 10)

    AppIcon {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        // Beside the first line of chips.
        y: chipFlow.y + (34 - height) / 2
        name: row.icon
        size: 18
        color: AppTheme.colors.onSurfaceVariant
    }
    Flow {
        id: chipFlow
        anchors { left: leading.right; leftMargin: 8; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 6
    }
}
