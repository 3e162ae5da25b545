import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The reading settings as shown by ReadingSettingsLauncher.show: on a window at least 1000 wide a
// dialog 560 wide and 80 % of the window high with a close button; elsewhere a modal bottom sheet
// that starts at 65 % of the height and can be dragged between 30 % and 92 %.
Popup {
    id: popup
    objectName: "readingSettingsPopup"

    // The window's root view (positioning, and what glass blurs).
    property Item root
    readonly property bool wide: Destinations.isWide(root ? root.width : 0)
    readonly property bool glass: ColorProvider.glassUiEnabled
    property real sheetFraction: 0.65

    parent: root
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: wide ? 560 : (root ? root.width : 0)
    height: root ? root.height * (wide ? 0.8 : sheetFraction) : 0
    x: root ? (root.width - width) / 2 : 0
    y: root ? (wide ? (root.height - height) / 2 : root.height - height) : 0

    T.Overlay.modal: Rectangle {
        color: popup.glass ? BibleGlass.modalBarrier : AppTheme.components.bottomSheet.barrierColor
    }

    background: Item {}

    onClosed: {
        modal_.shown = false
        destroy()
    }

    contentItem: Item {
        clip: true

        SettingsModal {
            id: modal_
            anchors.fill: parent
            anchors.topMargin: popup.wide ? 0 : 0
            blurSource: popup.root
            topCornersOnly: !popup.wide
            onCloseRequested: popup.close()
        }

        // The dialog's close button.
        ToolButton {
            objectName: "settingsCloseButton"
            visible: popup.wide
            anchors { top: parent.top; right: parent.right; margins: 8 }
            Accessible.name: AppMessages.t("common_close")
            ToolTip.visible: ButtonTip.shown
            ToolTip.text: AppMessages.t("common_close")
            contentItem: AppIcon { name: "close"; size: 22; color: AppTheme.colors.onSurfaceVariant }
            onClicked: popup.close()
        }

        // The sheet's drag area over its handle.
        MouseArea {
            objectName: "settingsSheetDrag"
            visible: !popup.wide
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 34
            cursorShape: Qt.SizeVerCursor
            property real startY: 0
            property real startFraction: 0
            onPressed: mouse => {
                startY = mapToItem(null, 0, mouse.y).y
                startFraction = popup.sheetFraction
            }
            onPositionChanged: mouse => {
                const y = mapToItem(null, 0, mouse.y).y
                const fraction = startFraction - (y - startY) / popup.root.height
                popup.sheetFraction = Math.min(0.92, Math.max(0.3, fraction))
                if (fraction < 0.22)
                    popup.close()
            }
        }
    }
}
