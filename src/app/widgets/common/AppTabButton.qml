import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A tab of a page's tab bar under its app bar: the label, in the accent colour with a line under it
// when selected.
TabButton {
    id: tab

    implicitHeight: 46
    Accessible.name: text
    contentItem: Label {
        text: tab.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font: AppTheme.text.labelLarge.fontWith(14, tab.checked ? 700 : 500)
        color: tab.checked ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
    }
    background: Item {
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 16, 120)
            height: 3
            radius: 1.5
            visible: tab.checked
            color: AppTheme.colors.primary
        }
    }
}
