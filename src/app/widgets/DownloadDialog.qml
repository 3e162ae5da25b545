import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Veltrane

// The modal download dialog of one data file: progress with Cancel and Background, or after a
// failure Close and Retry. It cannot be dismissed by a tap outside. `finished` comes once, with the
// finished file's path or null, after the dialog has closed.
//
//     DownloadDialog { fileName: "strongs.sqlite"; title: "Strong's Concordance"; onFinished: (path) => ... }
Popup {
    id: dialog
    objectName: "downloadDialog"

    property alias fileName: dialogState.fileName
    property alias title: dialogState.title
    readonly property DownloadDialogState dialogState: DownloadDialogState {
        id: dialogState
        shown: dialog.visible
        onFinishedWith: (path) => {
            dialog.close()
            dialog.finished(path)
        }
    }

    signal finished(var path)

    // Icon outlines on a 24-unit grid.
    readonly property string cloudDownloadPath: "M19.35 10.04C18.67 6.59 15.64 4 12 4 9.11 4 6.6 5.64 5.35 8.04 2.34 8.36 0 10.91 0 14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96zM17 13l-5 5-5-5h3V9h4v4h3z"
    readonly property string arrowDownPath: "M20 12l-1.41-1.41L13 16.17V4h-2v12.17l-5.58-5.59L4 12l8 8 8-8z"
    readonly property string closePath: "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z"

    component PathIcon: Shape {
        id: icon
        property string path
        property color color
        property real size: 24
        width: size
        height: size
        ShapePath {
            fillColor: icon.color
            strokeWidth: -1
            scale: Qt.size(icon.size / 24, icon.size / 24)
            PathSvg { path: icon.path }
        }
    }

    component DialogButton: Button {
        id: button
        property string iconPath
        property bool prominent: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        contentItem: RowLayout {
            spacing: 6
            Item { Layout.fillWidth: true }
            PathIcon {
                visible: button.iconPath !== ""
                path: button.iconPath
                size: 18
                color: button.prominent ? dialog.palette.highlightedText : dialog.palette.highlight
            }
            Label {
                text: button.text
                font.weight: Font.DemiBold
                color: button.prominent ? dialog.palette.highlightedText : dialog.palette.highlight
            }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: button.prominent ? dialog.palette.highlight : "transparent"
            border.width: button.prominent ? 0 : 1
            border.color: dialog.palette.mid
            opacity: button.down ? 0.8 : 1
        }
    }

    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(380, (parent ? parent.width : 380) - 48)
    padding: 24

    background: Rectangle {
        radius: 20
        color: dialog.palette.window
    }

    contentItem: ColumnLayout {
        spacing: 12

        PathIcon {
            Layout.alignment: Qt.AlignHCenter
            path: dialog.cloudDownloadPath
            size: 48
            color: dialog.palette.highlight
        }

        Label {
            objectName: "downloadDialogHeading"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialogState.heading
            font.bold: true
            font.pixelSize: 18
            color: dialog.palette.windowText
        }

        Label {
            objectName: "downloadDialogSubtitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialogState.subtitle
            font.pixelSize: 13
            color: dialog.palette.placeholderText
        }

        ColumnLayout {
            objectName: "downloadDialogProgressForm"
            visible: !dialogState.failed
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8

            ProgressBar {
                objectName: "downloadDialogProgress"
                Layout.fillWidth: true
                indeterminate: dialogState.indeterminate
                value: dialogState.fraction
            }

            Label {
                objectName: "downloadDialogLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: dialogState.label
                font.pixelSize: 13
                color: dialog.palette.placeholderText
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12
                DialogButton {
                    objectName: "downloadDialogCancel"
                    text: AppMessages.t("common_cancel")
                    iconPath: dialog.closePath
                    onClicked: dialogState.cancel()
                }
                DialogButton {
                    objectName: "downloadDialogBackground"
                    text: AppMessages.t("download_background")
                    iconPath: dialog.arrowDownPath
                    prominent: true
                    onClicked: dialogState.background()
                }
            }
        }

        RowLayout {
            objectName: "downloadDialogFailureForm"
            visible: dialogState.failed
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            DialogButton {
                objectName: "downloadDialogClose"
                text: AppMessages.t("common_close")
                onClicked: dialogState.closeAfterFailure()
            }
            DialogButton {
                objectName: "downloadDialogRetry"
                text: AppMessages.t("common_retry")
                prominent: true
                onClicked: dialogState.retry()
            }
        }
    }
}
