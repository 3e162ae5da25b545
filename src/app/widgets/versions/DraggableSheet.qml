import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// A modal bottom sheet over the window's root view that opens at `initialFraction` of the height
// and can be dragged by its top between `minFraction` and `maxFraction`; dragged well below the
// minimum it closes. Rounded top corners, the plain surface or glass. It goes away once closed.
Popup {
    id: sheet

    // The window's root view (size, and what glass blurs).
    property Item root
    property real initialFraction: 0.78
    property real minFraction: 0.40
    property real maxFraction: 0.95
    property real fraction: initialFraction
    property real cornerRadius: 28
    readonly property bool glass: ColorProvider.glassUiEnabled
    // Whether the sheet is still shown: late answers change nothing once it is not.
    property bool shown: true
    default property alias content: holder.data

    parent: root
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: root ? root.width : 0
    height: root ? root.height * fraction : 0
    x: 0
    y: root ? root.height - height : 0

    T.Overlay.modal: Rectangle {
        color: sheet.glass ? BibleGlass.modalBarrier : AppTheme.components.bottomSheet.barrierColor
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: !sheet.glass
            color: AppTheme.colors.surface
            radius: sheet.cornerRadius
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: sheet.cornerRadius
                color: parent.color
            }
        }
        GlassModalSurface {
            anchors.fill: parent
            visible: sheet.glass
            borderRadius: sheet.cornerRadius
            topCornersOnly: true
            blurSource: sheet.root
        }
    }

    // The keys are the sheet's while it is open (Escape closes it), even when nothing in the window
    // held them before. Once closed, the popup hands them back to what held them; clearing the focus
    // here instead would leave the window without any, and the next sheet deaf to Escape.
    onOpened: forceActiveFocus(Qt.PopupFocusReason)
    onClosed: {
        shown = false
        destroy()
    }

    contentItem: Item {
        clip: true

        Item {
            id: holder
            anchors.fill: parent
        }

        MouseArea {
            objectName: "sheetDragArea"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 22
            cursorShape: Qt.SizeVerCursor
            property real startY: 0
            property real startFraction: 0
            onPressed: mouse => {
                startY = mapToItem(null, 0, mouse.y).y
                startFraction = sheet.fraction
            }
            onPositionChanged: mouse => {
                const y = mapToItem(null, 0, mouse.y).y
                const next = startFraction - (y - startY) / sheet.root.height
                sheet.fraction = Math.min(sheet.maxFraction, Math.max(sheet.minFraction, next))
                if (next < sheet.minFraction - 0.15)
                    sheet.close()
            }
        }
    }
}
