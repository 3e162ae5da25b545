import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// Bringing a lost streak back: the lost length and the chances left (three hearts) with "Cancel" and
// "Restore Streak", or why no restore is possible with "Got It". Modal; a click outside does not
// close it. Each opening reads the restore information afresh. `restored` runs after a restore,
// before the dialog closes; `completed` tells how it closed (true: restored).
Popup {
    id: dialog
    objectName: "streakRestoreDialog"

    signal restored()
    signal completed(bool restored)

    readonly property alias dialogState: restoreState
    property bool wasRestored: false

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 360, 360)
    modal: true
    // It takes the keys: Escape closes it and does not also go back from the page under it.
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surfaceContainerHigh
        border.width: ColorProvider.glassUiEnabled ? 1 : 0
        border.color: BibleGlass.rim(0.2)
    }

    StreakRestoreDialogState {
        id: restoreState
        onRestored: {
            dialog.wasRestored = true
            dialog.restored()
            dialog.close()
        }
    }

    onAboutToShow: {
        wasRestored = false
        restoreState.loadRestoreInfo()
    }
    onClosed: completed(wasRestored)

    contentItem: Item {
        implicitWidth: 312
        implicitHeight: restoreState.loading ? loadingColumn.implicitHeight : body.implicitHeight

        ColumnLayout {
            id: loadingColumn
            objectName: "streakRestoreLoading"
            anchors.centerIn: parent
            visible: restoreState.loading
            spacing: 12
            BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: parent.visible }
            Label {
                text: AppMessages.t("streak_restore_loading")
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }

        ColumnLayout {
            id: body
            objectName: "streakRestoreBody"
            width: parent.width
            visible: !restoreState.loading
            spacing: 14
            // Grows into place once loaded.
            scale: restoreState.loading ? 0.8 : 1
            Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: restoreState.canRestore ? "restore" : "block"
                size: 48
                color: restoreState.canRestore ? AppTheme.legibleAccent("#FF9800", AppTheme.colors.surfaceContainerHigh, 3)
                                               : AppTheme.colors.error
            }
            Label {
                objectName: "streakRestoreTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: AppMessages.t(restoreState.canRestore ? "streak_restore_title" : "streak_restore_unavailable")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }

            // Restorable: the lost streak and the chances.
            Rectangle {
                visible: restoreState.canRestore
                Layout.fillWidth: true
                implicitHeight: offerRows.implicitHeight + 24
                radius: 12
                color: BibleGlass.withOpacity("#FF9800", 0.1)
                border.color: BibleGlass.withOpacity("#FF9800", 0.35)
                GridLayout {
                    id: offerRows
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                    columns: 2
                    rowSpacing: 10
                    Label {
                        Layout.fillWidth: true
                        text: AppMessages.t("streak_restore_lost_label")
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        objectName: "streakRestoreLostDays"
                        text: AppMessages.t("streak_restore_lost_days", { count: restoreState.streakBeforeLoss })
                        font: AppTheme.text.bodyMedium.fontWith(0, 700)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        text: AppMessages.t("streak_restore_chances_label")
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Row {
                        objectName: "streakRestoreHearts"
                        spacing: 2
                        Repeater {
                            model: 3
                            AppIcon {
                                required property int index
                                objectName: "streakRestoreHeart" + index
                                readonly property bool filled: index < restoreState.restoreChances
                                name: filled ? "favorite" : "favorite_border"
                                size: 20
                                // On the offer's orange tint.
                                color: filled ? AppTheme.legibleAccent("#E53935", Qt.tint(AppTheme.colors.surfaceContainerHigh, BibleGlass.withOpacity("#FF9800", 0.1)), 3)
                                              : AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "streakRestoreOffer"
                visible: restoreState.canRestore
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: AppMessages.t("streak_restore_offer", { count: restoreState.streakBeforeLoss,
                                                              chances: restoreState.restoreChances })
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }

            // Unavailable: why.
            RowLayout {
                visible: !restoreState.canRestore
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                AppIcon {
                    name: restoreState.windowExpired ? "schedule" : "heart_broken"
                    size: 22
                    color: AppTheme.colors.onSurfaceVariant
                }
                Label {
                    objectName: "streakRestoreReason"
                    text: AppMessages.t(restoreState.windowExpired ? "streak_restore_expired" : "streak_restore_no_chances")
                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
            }
            Label {
                objectName: "streakRestoreReasonHint"
                visible: !restoreState.canRestore
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: AppMessages.t(restoreState.windowExpired ? "streak_restore_expired_hint" : "streak_restore_no_chances_hint")
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }

            RowLayout {
                visible: restoreState.canRestore
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 10
                AppDialogButton {
                    objectName: "streakRestoreCancel"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: AppMessages.t("streak_cancel")
                    enabled: !restoreState.restoring
                    onClicked: dialog.close()
                }
                AppButton {
                    id: confirm
                    objectName: "streakRestoreConfirm"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 42
                    enabled: !restoreState.restoring
                    text: AppMessages.t("streak_restore_confirm")
                    Accessible.name: text
                    onClicked: restoreState.restoreStreak()
                    background: Rectangle { radius: 12; color: confirm.enabled ? "#FF9800" : BibleGlass.withOpacity("#FF9800", 0.5) }
                    contentItem: Item {
                        implicitHeight: 20
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: restoreState.restoring
                            running: visible
                            width: 20
                            height: 20
                        }
                        Label {
                            anchors.centerIn: parent
                            visible: !restoreState.restoring
                            text: confirm.text
                            font: AppTheme.text.labelLarge.fontWith(0, 700)
                            color: AppTheme.onColor("#FF9800")
                        }
                    }
                }
            }
            AppButton {
                id: gotIt
                objectName: "streakRestoreGotIt"
                visible: !restoreState.canRestore
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 42
                text: AppMessages.t("streak_restore_got_it")
                Accessible.name: text
                onClicked: dialog.close()
                background: Rectangle { radius: 12; color: gotIt.down ? Qt.darker(AppTheme.colors.primary, 1.1) : AppTheme.colors.primary }
                contentItem: Label {
                    text: gotIt.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: AppTheme.text.labelLarge.fontWith(0, 700)
                    color: AppTheme.colors.onPrimary
                }
            }
        }
    }
}
