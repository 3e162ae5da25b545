import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A round icon button of the card studio's action row: outlined, or filled in the primary colour.
AbstractButton {
    id: button

    property string iconName
    property string tip
    property bool filled: false
    readonly property bool tipShown: ButtonTip.shown && tip.length > 0

    implicitWidth: 52
    implicitHeight: 52
    Accessible.name: tip
    ToolTip.visible: tipShown
    ToolTip.text: tip
    background: Rectangle {
        radius: width / 2
        color: button.filled ? (button.down ? Qt.darker(AppTheme.colors.primary, 1.15) : AppTheme.colors.primary)
                             : (button.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.08) : "transparent")
        border.width: button.filled ? 0 : 1
        border.color: AppTheme.colors.outline
    }
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: 22
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
        }
    }
}
