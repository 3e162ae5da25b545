import QtQuick
import Veltrane

// A window with the file picker's host, which the test can take away (hostActive: false).
Item {
    width: 900
    height: 700

    property alias hostActive: hostLoader.active

    Loader {
        id: hostLoader
        anchors.fill: parent
        sourceComponent: Component {
            FilePickerHost {}
        }
    }
}
