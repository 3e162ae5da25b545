import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reader's bar until the reader chrome lands: where the reader is, the version, previous and next
// chapter, reading history, split view and reading settings, calling what the real bars will call.
ToolBar {
    id: bar

    property string chapterTitle
    property string versionId
    property bool splitOn: false
    signal previous()
    signal next()
    signal history()
    signal splitView()
    signal version()
    signal readingSettings()

    implicitHeight: 56
    background: Rectangle { color: AppTheme.components.appBar.background }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        ToolButton {
            objectName: "previousChapter"
            text: "‹"
            font.pixelSize: 22
            onClicked: bar.previous()
            ToolTip.visible: hovered
            ToolTip.text: "Previous chapter"
        }
        Label {
            objectName: "readerTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: bar.chapterTitle
            font: AppTheme.components.appBar.titleStyle.font
            color: AppTheme.components.appBar.foreground
        }
        ToolButton {
            objectName: "nextChapter"
            text: "›"
            font.pixelSize: 22
            onClicked: bar.next()
            ToolTip.visible: hovered
            ToolTip.text: "Next chapter"
        }
        ToolButton {
            objectName: "versionButton"
            text: bar.versionId
            onClicked: bar.version()
        }
        ToolButton {
            objectName: "historyButton"
            text: "History"
            onClicked: bar.history()
        }
        ToolButton {
            objectName: "splitViewButton"
            text: "Split"
            checkable: true
            checked: bar.splitOn
            onClicked: bar.splitView()
        }
        ToolButton {
            objectName: "readingSettingsButton"
            text: "Aa"
            onClicked: bar.readingSettings()
            ToolTip.visible: hovered
            ToolTip.text: AppMessages.t("reader_settings")
        }
    }
}
