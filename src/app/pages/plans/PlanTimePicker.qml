import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// A time-of-day picker: hours and minutes on two wheels. "OK" hands the time over (picked);
// "Cancel", Escape or a tap outside change nothing.
Dialog {
    id: picker
    objectName: "planTimePicker"

    signal picked(int hour, int minute)

    function openAt(hour, minute) {
        hours.currentIndex = hour
        minutes.currentIndex = minute
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
    header: Label {
        topPadding: 20
        leftPadding: 24
        rightPadding: 24
        text: AppMessages.t("plan_time_title")
        font: AppTheme.text.titleMedium.fontWith(16, 600)
        color: AppTheme.colors.onSurface
    }

    component Wheel: Tumbler {
        id: wheel
        implicitWidth: 72
        implicitHeight: 180
        visibleItemCount: 5
        delegate: Component {
            Label {
                required property int index
                text: String(index).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
                font: AppTheme.text.headlineSmall.fontWith(24, index === wheel.currentIndex ? 700 : 400)
                color: index === wheel.currentIndex ? AppTheme.colors.primary : AppTheme.colors.onSurface
            }
        }
    }

    contentItem: RowLayout {
        spacing: 4
        Wheel { id: hours; objectName: "planTimeHours"; model: 24 }
        Label {
            text: ":"
            font: AppTheme.text.headlineSmall.fontWith(26, 700)
            color: AppTheme.colors.onSurface
        }
        Wheel { id: minutes; objectName: "planTimeMinutes"; model: 60 }
    }

    footer: DialogButtonBox {
        background: Item {}
        AppDialogButton {
            objectName: "planTimeCancel"
            text: AppMessages.t("plan_cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        AppDialogButton {
            objectName: "planTimeOk"
            text: AppMessages.t("plan_time_ok")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    // Escape closes it, whatever held the keys before.
    onOpened: forceActiveFocus()

    onAccepted: picked(hours.currentIndex, minutes.currentIndex)
}
