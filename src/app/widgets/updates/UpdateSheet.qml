import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Update Available": a newer release with its notes, and the one action of its stage (download,
// open the installer again, try again), with the progress of a download. "Later" closes it, except
// while a download or the installer start runs. Made for one showing: it goes away once closed.
Drawer {
    id: sheet
    objectName: "updateSheet"

    // An AppUpdateInfo as a map (UpdateSheetState.toMap).
    property var release: ({})
    readonly property alias sheetState: updateState

    UpdateSheetState {
        id: updateState
        release: sheet.release
    }

    onOpened: forceActiveFocus()
    onClosed: {
        updateState.sheetClosed()
        destroy()
    }

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 32, parent ? parent.height * 0.92 : column.implicitHeight)
    modal: true
    focus: true
    interactive: true
    dragMargin: 0
    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: Math.max(20, (parent.width - 600) / 2)
        anchors.rightMargin: Math.max(20, (parent.width - 600) / 2)
        anchors.bottomMargin: 20
        anchors.topMargin: 10
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: AppTheme.colors.outlineVariant
        }

        RowLayout {
            spacing: 14
            Rectangle {
                implicitWidth: 52
                implicitHeight: 52
                radius: 26
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                AppIcon { anchors.centerIn: parent; name: "system_update"; size: 28; color: AppTheme.colors.primary }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("update_title")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "updateSubtitle"
                    Layout.fillWidth: true
                    text: updateState.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: updateState.body
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
        }

        // "What's New", only with notes; it takes the height that is left.
        Rectangle {
            objectName: "updateNotesBox"
            visible: updateState.releaseNotes.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            Layout.preferredHeight: notesText.implicitHeight + 48
            radius: 14
            color: AppTheme.colors.surfaceContainerHighest
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                Label {
                    text: AppMessages.t("update_whats_new")
                    font: AppTheme.text.titleSmall.fontWith(0, 600)
                    color: AppTheme.colors.onSurface
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    Label {
                        id: notesText
                        width: parent ? parent.width - 16 : 0
                        text: updateState.releaseNotes
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
        }

        // The action area of the stage.
        AppDialogButton {
            objectName: "updateNowButton"
            visible: updateState.stage === UpdateSheetState.Idle
            Layout.fillWidth: true
            filled: true
            text: AppMessages.t("update_now")
            onClicked: updateState.startDownload()
        }
        ColumnLayout {
            visible: updateState.stage === UpdateSheetState.Downloading
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                spacing: 10
                ProgressBar {
                    objectName: "updateProgressBar"
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    indeterminate: updateState.progress < 0
                    value: Math.max(0, updateState.progress)
                }
                Label {
                    objectName: "updatePercent"
                    text: updateState.percentText
                    color: AppTheme.colors.onSurface
                }
            }
            Label {
                objectName: "updateProgressLabel"
                text: updateState.progressLabel
                font: AppTheme.text.labelMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        AppDialogButton {
            objectName: "updateOpenAgainButton"
            visible: updateState.stage === UpdateSheetState.Done
            Layout.fillWidth: true
            filled: true
            fillColor: "#2E7D32"
            text: AppMessages.t("update_open_again")
            onClicked: updateState.installApk()
        }
        RowLayout {
            visible: updateState.stage === UpdateSheetState.Installing
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            BusyIndicator { running: parent.visible; Layout.preferredWidth: 24; Layout.preferredHeight: 24 }
            Label {
                objectName: "updateOpeningLabel"
                text: AppMessages.t("update_opening")
                color: AppTheme.colors.onSurface
            }
        }
        ColumnLayout {
            visible: updateState.stage === UpdateSheetState.Error
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: errorRow.implicitHeight + 20
                radius: 12
                color: BibleGlass.withOpacity(AppTheme.colors.error, 0.12)
                border.color: AppTheme.colors.error
                RowLayout {
                    id: errorRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8
                    AppIcon { name: "error"; size: 20; color: AppTheme.colors.error }
                    Label {
                        objectName: "updateErrorText"
                        Layout.fillWidth: true
                        text: updateState.errorMessage
                        wrapMode: Text.Wrap
                        color: AppTheme.colors.error
                    }
                }
            }
            AppDialogButton {
                objectName: "updateTryAgainButton"
                Layout.fillWidth: true
                filled: true
                text: AppMessages.t("studio_try_again")
                onClicked: updateState.tryAgain()
            }
        }

        AppDialogButton {
            objectName: "updateLaterButton"
            Layout.alignment: Qt.AlignHCenter
            enabled: updateState.laterEnabled
            text: AppMessages.t("update_later")
            onClicked: sheet.close()
        }
    }
}
