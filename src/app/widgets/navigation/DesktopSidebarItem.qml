import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One row of the desktop sidebar: an icon in a 48 x 48 cell and, in the full sidebar, its label.
AbstractButton {
    id: item

    property string label
    property string tooltip: label
    property string iconName
    property bool highlighted: false
    property bool compact: false

    objectName: "sidebar-button-" + label
    height: 48
    text: label
    Accessible.name: tooltip
    Accessible.selected: highlighted
    ToolTip.visible: ButtonTip.shown
    ToolTip.text: tooltip
    ToolTip.delay: 450

    readonly property bool filled: highlighted && !compact

    background: Rectangle {
        radius: item.filled ? 12 : 0
        color: item.filled ? AppTheme.colors.primary
               : item.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06) : "transparent"
    }

    contentItem: Row {
        spacing: 0
        AppIcon {
            objectName: "sidebar-icon-" + item.label
            width: 48
            height: 48
            name: item.iconName
            size: 21
            color: item.filled ? AppTheme.colors.onPrimary
                   : item.highlighted ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
        Label {
            visible: !item.compact
            anchors.verticalCenter: parent.verticalCenter
            width: item.width - 48 - 8
            text: item.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTheme.text.bodyMedium.fontWith(14, item.filled ? 600 : 400)
            color: item.filled ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
        }
    }
}
