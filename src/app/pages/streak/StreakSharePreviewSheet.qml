import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The share preview of the reading streak: the share card scaled to the sheet, "Cancel" and "Share"
// ("Sharing..." while the card is drawn, written and handed over). A bottom sheet as high as it
// needs; the close button, "Cancel", a click outside or a drag down close it, as does a share.
Drawer {
    id: sheet
    objectName: "streakShareSheet"

    property int currentStreak: 0
    property int longestStreak: 0
    property int totalReadDays: 0
    property bool readToday: false

    readonly property alias sheetState: shareState
    readonly property alias card: card
    readonly property real panelWidth: Math.min(width, 480)
    // The card fills the panel's width, and no more than the window's height allows.
    readonly property real cardScale: Math.max(0.2, Math.min((panelWidth - 40) / card.width,
                                                             ((parent ? parent.height : 800) - 190) / card.height))

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: panel.implicitHeight
    modal: true
    dim: true
    background: Item {}

    StreakSharePreviewSheetState {
        id: shareState
        currentStreak: sheet.currentStreak
        shown: sheet.visible
        onCloseRequested: sheet.close()
    }

    contentItem: Item {
        implicitHeight: panel.implicitHeight
        // Nothing of a closed sheet is drawn (the software renderer would draw its card's gradient).
        visible: sheet.position > 0
        Rectangle {
            id: panel
            objectName: "streakSharePanel"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: sheet.panelWidth
            implicitHeight: panelColumn.implicitHeight + 32
            height: implicitHeight
            radius: 24
            color: ColorProvider.isDarkMode ? "#1C1C1E" : "white"
            // Square at the window's edge.
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }

            ColumnLayout {
                id: panelColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20; topMargin: 10 }
                spacing: 14

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 40; height: 4; radius: 2
                    color: ColorProvider.isDarkMode ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.2)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: AppMessages.t("streak_share_preview")
                        font: AppTheme.text.titleLarge.fontWith(0, 700)
                        color: ColorProvider.isDarkMode ? "white" : "#1C1C1E"
                    }
                    AppIconButton {
                        objectName: "streakShareClose"
                        iconName: "close"
                        iconSize: 22
                        tint: ColorProvider.isDarkMode ? "white" : "#1C1C1E"
                        tip: AppMessages.t("action_close")
                        onClicked: sheet.close()
                    }
                }
                // The card at its own size, scaled into the panel.
                Item {
                    objectName: "streakSharePreview"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: card.width * sheet.cardScale
                    Layout.preferredHeight: card.height * sheet.cardScale
                    StreakShareCard {
                        id: card
                        transformOrigin: Item.TopLeft
                        scale: sheet.cardScale
                        currentStreak: sheet.currentStreak
                        longestStreak: sheet.longestStreak
                        totalReadDays: sheet.totalReadDays
                        readToday: sheet.readToday
                        verseLine: shareState.verseLine
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    AppDialogButton {
                        objectName: "streakShareCancel"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: AppMessages.t("streak_cancel")
                        onClicked: sheet.close()
                    }
                    AppButton {
                        id: shareButton
                        objectName: "streakShareConfirm"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        implicitHeight: 44
                        enabled: !shareState.sharing
                        text: AppMessages.t(shareState.sharing ? "streak_sharing" : "streak_share")
                        Accessible.name: text
                        onClicked: shareState.captureAndShare(card)
                        background: Rectangle {
                            radius: 22
                            color: shareButton.enabled ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.primary, 0.5)
                        }
                        contentItem: Item {
                            implicitWidth: shareRow.implicitWidth
                            implicitHeight: shareRow.implicitHeight
                            Row {
                                id: shareRow
                                anchors.centerIn: parent
                                spacing: 8
                                BusyIndicator {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: shareState.sharing
                                    running: visible
                                    width: 20
                                    height: 20
                                }
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !shareState.sharing
                                    name: "share"
                                    size: 20
                                    color: AppTheme.colors.onPrimary
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: shareButton.text
                                    font: AppTheme.text.labelLarge.fontWith(15, 700)
                                    color: AppTheme.colors.onPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
