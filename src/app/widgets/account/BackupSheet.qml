import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Backup & Restore": export the whole store to a backup file, or restore one picked by the user; the
// outcome in a tinted box below the buttons. A bottom sheet over the current page.
Drawer {
    id: sheet
    objectName: "backupSheet"

    readonly property alias sheetState: backupState

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    modal: true
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    BackupSheetState {
        id: backupState
    }

    contentItem: Item {
        implicitHeight: column.implicitHeight + 36

        ColumnLayout {
            id: column
            width: Math.min(560, parent.width - 40)
            x: (parent.width - width) / 2
            y: 10
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 36
                height: 4
                radius: 2
                color: AppTheme.colors.outlineVariant
            }
            Label {
                objectName: "backupTitle"
                Layout.fillWidth: true
                text: AppMessages.t("backup_restore")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("backup_sheet_text")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
            BusyIndicator {
                objectName: "backupBusy"
                Layout.alignment: Qt.AlignHCenter
                visible: backupState.busy
                running: visible
            }
            AppButton {
                id: exportButton
                objectName: "exportBackupButton"
                Layout.fillWidth: true
                visible: !backupState.busy
                text: AppMessages.t("backup_export")
                onClicked: backupState.exportBackup()
                background: Rectangle {
                    implicitHeight: 48
                    radius: 24
                    color: exportButton.down ? Qt.darker(AppTheme.colors.primary, 1.15) : AppTheme.colors.primary
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { name: "upload_file"; size: 20; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: exportButton.text
                            font: AppTheme.text.labelLarge.fontWith(0, 700)
                            color: AppTheme.colors.onPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            AppButton {
                id: restoreButton
                objectName: "restoreBackupButton"
                Layout.fillWidth: true
                visible: !backupState.busy
                text: AppMessages.t("backup_import")
                onClicked: backupState.restoreFromFile()
                background: Rectangle {
                    implicitHeight: 48
                    radius: 24
                    color: restoreButton.down ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.12) : "transparent"
                    border.width: 1
                    border.color: AppTheme.colors.outline
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { name: "file_download"; size: 20; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            text: restoreButton.text
                            font: AppTheme.text.labelLarge.fontWith(0, 700)
                            color: AppTheme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            Rectangle {
                objectName: "backupMessageBox"
                Layout.fillWidth: true
                visible: backupState.message.length > 0
                implicitHeight: messageLabel.implicitHeight + 24
                radius: 12
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.1)
                Label {
                    id: messageLabel
                    objectName: "backupMessage"
                    x: 12
                    y: 12
                    width: parent.width - 24
                    text: backupState.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurface
                }
            }
        }
    }
}

