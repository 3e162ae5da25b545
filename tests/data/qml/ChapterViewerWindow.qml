import QtQuick
import Veltrane

// Two chapter views side by side on the page background.
Rectangle {
    width: 1280
    height: 800
    color: AppTheme.scaffoldBackground

    Row {
        anchors.fill: parent
        ChapterView {
            objectName: "left"
            width: parent.width / 2
            height: parent.height
            paneId: "left"
        }
        ChapterView {
            objectName: "right"
            width: parent.width / 2
            height: parent.height
            paneId: "right"
        }
    }
}
