import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The compared verses in every version on the device, one card per version, the current one first.
// It loads the versions on the device when shown. Close calls `closeHandler` where a host embeds the
// view (the host's own close; never the reader page), else asks the sheet around it to close.
ListView {
    id: content
    objectName: "compareVersionsContent"

    property MainProvider mainProvider
    // The compared verses, of the current version.
    property var verses: []
    // The embedding host's close, or null in a sheet of its own.
    property var closeHandler: null
    signal dismissRequested()

    readonly property CompareVersionsContentState contentState: CompareVersionsContentState {
        mainProvider: content.mainProvider
        verses: content.verses
    }
    readonly property bool severalVerses: content.verses.length > 1

    function close() {
        if (typeof closeHandler === "function")
            closeHandler()
        else
            dismissRequested()
    }

    Component.onCompleted: contentState.start()

    clip: true
    spacing: 10
    leftMargin: 16
    rightMargin: 16
    bottomMargin: 24
    boundsBehavior: Flickable.StopAtBounds
    model: contentState.isLoading ? null : contentState.entries

    header: Column {
        width: content.width - content.leftMargin - content.rightMargin
        bottomPadding: 10

        Item {
            width: parent.width
            height: 200
            visible: content.contentState.isLoading
            BusyIndicator {
                objectName: "compareLoading"
                anchors.centerIn: parent
                running: parent.visible
            }
        }

        Column {
            width: parent.width
            visible: !content.contentState.isLoading
            spacing: 8
            topPadding: 8

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 4
                radius: 2
                color: AppTheme.colors.outlineVariant
            }
            RowLayout {
                width: parent.width
                spacing: 8
                AppIcon { name: "compare_arrows"; size: 22; color: AppTheme.colors.primary }
                Label {
                    objectName: "compareTitle"
                    Layout.fillWidth: true
                    text: content.contentState.title
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                }
                AppIconButton {
                    objectName: "compareScrollTop"
                    visible: content.count > 0
                    iconName: "arrow_upward"
                    tip: AppMessages.t("compare_scroll_top")
                    onClicked: content.positionViewAtBeginning()
                }
                AppIconButton {
                    objectName: "compareClose"
                    iconName: "close"
                    tip: AppMessages.t("common_close")
                    onClicked: content.close()
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppTheme.colors.outlineVariant }

            Column {
                objectName: "compareEmpty"
                width: parent.width
                visible: content.count === 0
                spacing: 8
                topPadding: 32
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "compare_arrows"
                    size: 56
                    color: AppTheme.colors.onSurfaceVariant
                    opacity: 0.5
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppMessages.t("compare_none")
                    font.pixelSize: 16
                    color: AppTheme.colors.onSurface
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppMessages.t("compare_download_hint")
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }
    }

    delegate: Rectangle {
        id: card
        objectName: "compareCard_" + model.versionId
        required property var model
        width: content.width - content.leftMargin - content.rightMargin
        implicitHeight: cardColumn.implicitHeight + 28
        radius: 14
        color: AppTheme.colors.surfaceContainerLow
        border.width: model.isCurrent ? 1.5 : 0
        border.color: AppTheme.colors.primary

        // A raised card: a soft shadow, deeper for the current version.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: card.model.isCurrent ? 3 : 1
            anchors.bottomMargin: card.model.isCurrent ? -3 : -1
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, card.model.isCurrent ? 0.12 : 0.06)
        }

        ColumnLayout {
            id: cardColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    implicitWidth: pillText.implicitWidth + 20
                    implicitHeight: pillText.implicitHeight + 8
                    Layout.maximumWidth: cardColumn.width * 0.6
                    radius: height / 2
                    color: card.model.isCurrent ? AppTheme.colors.primary : AppTheme.colors.secondaryContainer
                    Label {
                        id: pillText
                        objectName: "compareVersionName"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 20)
                        text: card.model.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                        font.pixelSize: 13
                        color: card.model.isCurrent ? AppTheme.colors.onPrimary : AppTheme.colors.onSecondaryContainer
                    }
                }
                Label {
                    text: card.model.languageLabel
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
                Label {
                    objectName: "compareCurrentNote"
                    visible: card.model.isCurrent
                    text: AppMessages.t("compare_current")
                    font.italic: true
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
                Item { Layout.fillWidth: true }
                AppIcon {
                    objectName: card.model.allFound ? "compareAllFound" : "compareSomeMissing"
                    name: card.model.allFound ? "check_circle" : "remove_circle_outline"
                    size: 20
                    color: card.model.allFound ? "#2E7D32" : "#EF6C00"
                }
            }

            Repeater {
                model: card.model.blocks
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        visible: content.severalVerses && modelData.found
                        text: modelData.reference
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        color: AppTheme.colors.primary
                    }
                    Label {
                        objectName: modelData.found ? "compareText" : "compareMissing"
                        Layout.fillWidth: true
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        font.italic: !modelData.found
                        lineHeight: modelData.found ? 1.4 : 1.0
                        color: modelData.found ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
