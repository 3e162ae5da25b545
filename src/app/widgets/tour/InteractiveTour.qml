import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The tour over the reader: while its controller is active, the coach mark of the current step lies
// over the whole window (the sidebar too) and takes every pointer event, the wheel and the keys. The
// overlay is made when the tour first runs.
Item {
    id: tour

    property TourController controller: null
    property MainProvider mainProvider: null
    readonly property bool running: controller !== null && controller.isActive

    InteractiveTourState {
        id: stepState
        controller: tour.controller
        provider: tour.mainProvider
        host: tour
        cardContentHeight: overlay.item && overlay.item.contentItem.item ? overlay.item.contentItem.item.cardContentHeight : 0
    }

    onRunningChanged: if (running) overlay.made()
    Component.onCompleted: if (running) overlay.made()

    OnFirstUse {
        id: overlay
        sourceComponent: Popup {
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
            contentItem: Loader {
                Component.onCompleted: setSource("CoachMarkOverlay.qml", { tourState: stepState, controller: tour.controller })
                onLoaded: item.controller = Qt.binding(() => tour.controller)
            }
        }
    }
}
