import QtQuick

// The root view of the application.
Item {
    id: mainApp
    objectName: "mainApp"
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#fbf8ff"
    }

    Text {
        objectName: "mainAppTitle"
        anchors.centerIn: parent
        text: "Veltrane"
        font.pixelSize: 28
        color: "#1b1b21"
    }
}
