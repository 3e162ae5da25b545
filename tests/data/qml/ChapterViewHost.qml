import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A chapter view alone in a window, with a sheet that can be opened over it.
Item {
    width: 480
    height: 720

    ChapterView {
        objectName: "chapterView"
        anchors.fill: parent
    }

    Popup {
        objectName: "sheet"
        modal: true
        width: 300
        height: 200
    }
}
