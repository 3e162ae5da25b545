import QtQuick
import Veltrane

// An empty window for verse rows the test makes (a row needs its verse when it is made).
Item {
    id: host
    width: 480
    height: 400

    function makeRow(properties) {
        const made = Qt.createComponent("qrc:/qt/qml/Veltrane/widgets/reader/VerseRow.qml")
        return made.createObject(host, properties)
    }
}
