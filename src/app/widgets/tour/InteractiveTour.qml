import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The tour over the reader: while its controller is active, the coach mark of the current step lies
// over the whole window (the sidebar too) and takes every pointer event, the wheel and the keys.
Item {
    id: tour

    property TourController controller: null
    property MainProvider mainProvider: null
    readonly property bool running: controller !== null && controller.isActive

    InteractiveTourState {
        id: tourState
        controller: tour.controller
        provider: tour.mainProvider
        host: tour
        cardContentHeight: coach.cardContentHeight
    }

    Popup {
        id: popup
        objectName: "interactiveTour"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.NoAutoClose
        visible: tour.running
        background: null
        contentItem: CoachMarkOverlay {
            id: coach
            tourState: tourState
            controller: tour.controller
        }
    }
}
