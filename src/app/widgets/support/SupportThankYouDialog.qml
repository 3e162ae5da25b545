import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The certificate of appreciation for a gift the maker recorded: the donor's name, tier badge and
// amount, and "Download & Share Certificate" (the card alone as a PNG at three times its size).
// Opening it tells the server once that the popup was shown.
Popup {
    id: dialog
    objectName: "supportThankYouDialog"

    // ReaderPrompts.popupView
    property var popup: ({})
    readonly property alias thankYouState: thankState
    readonly property alias certificate: card

    SupportThankYouState {
        id: thankState
        popupId: dialog.popup.id !== undefined ? dialog.popup.id : ""
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    modal: true
    padding: 0
    focus: true // Escape closes it, not what lies under it
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: thankState.acknowledge()
    onClosed: thankState.dialogClosed()
    background: Item {}
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.75) }
    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 320 }
            NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 320; easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.6 }
        }
    }

    contentItem: Flickable {
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12

            // The certificate (the image is made of this card alone).
            Rectangle {
                id: card
                objectName: "supportCertificate"
                Layout.fillWidth: true
                implicitHeight: lines.implicitHeight + 48
                radius: 18
                color: "#0F3D2E"
                border.color: "#D4AF37"
                border.width: 3
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 8
                    radius: 12
                    color: "transparent"
                    border.color: Qt.rgba(0.83, 0.69, 0.22, 0.5)
                }
                ColumnLayout {
                    id: lines
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 6
                    component Gold: Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "#D4AF37"
                    }
                    Gold { text: AppMessages.t("thanks_bible_title"); font.pixelSize: 18; font.bold: true }
                    Gold { text: AppMessages.t("thanks_bible_app"); font.pixelSize: 12; font.letterSpacing: 3 }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8
                        Rectangle { implicitWidth: 60; implicitHeight: 1; color: "#D4AF37" }
                        AppIcon { name: "star"; size: 14; color: "#D4AF37" }
                        Rectangle { implicitWidth: 60; implicitHeight: 1; color: "#D4AF37" }
                    }
                    Gold { text: AppMessages.t("thanks_certificate"); font.pixelSize: 24; font.bold: true; font.letterSpacing: 4 }
                    Gold { text: AppMessages.t("thanks_of_appreciation"); font.pixelSize: 13; font.letterSpacing: 3 }
                    Gold { text: AppMessages.t("thanks_presented"); font.pixelSize: 12; font.italic: true; color: "#F5E6B8" }
                    Gold {
                        objectName: "certificateDonorName"
                        text: dialog.popup.donorName !== undefined ? dialog.popup.donorName : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 26
                        font.bold: true
                        color: "white"
                    }
                    Rectangle { Layout.alignment: Qt.AlignHCenter; implicitWidth: 80; implicitHeight: 2; color: "#D4AF37" }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: badgeRow.implicitWidth + 20
                        implicitHeight: badgeRow.implicitHeight + 10
                        radius: height / 2
                        color: "transparent"
                        border.color: dialog.popup.badgeColor !== undefined ? dialog.popup.badgeColor : "#D97706"
                        border.width: 2
                        RowLayout {
                            id: badgeRow
                            anchors.centerIn: parent
                            spacing: 6
                            Rectangle {
                                id: badgeDot
                                implicitWidth: 22
                                implicitHeight: 22
                                radius: 11
                                color: dialog.popup.badgeColor !== undefined ? dialog.popup.badgeColor : "#D97706"
                                AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 14; color: AppTheme.onColor(badgeDot.color) }
                            }
                            Label {
                                objectName: "certificateBadge"
                                text: dialog.popup.badge !== undefined ? dialog.popup.badge : ""
                                font.pixelSize: 12
                                font.bold: true
                                color: "white"
                            }
                        }
                    }
                    Gold {
                        objectName: "certificateAmount"
                        visible: text.length > 0
                        text: dialog.popup.amountLine !== undefined ? dialog.popup.amountLine : ""
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: message.implicitHeight + 20
                        radius: 10
                        color: Qt.rgba(1, 1, 1, 0.06)
                        border.color: Qt.rgba(0.83, 0.69, 0.22, 0.6)
                        Label {
                            id: message
                            objectName: "certificateMessage"
                            anchors.centerIn: parent
                            width: parent.width - 20
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: dialog.popup.message !== undefined ? dialog.popup.message : ""
                            color: "#F5E6B8"
                        }
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 6
                        implicitWidth: 86
                        implicitHeight: 86
                        radius: 43
                        color: "transparent"
                        border.color: "#D4AF37"
                        border.width: 2
                        ColumnLayout {
                            anchors.centerIn: parent
                            spacing: 0
                            Label { Layout.alignment: Qt.AlignHCenter; text: AppMessages.t("thanks_verified"); font.pixelSize: 9; font.bold: true; color: "#D4AF37" }
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "church"; size: 22; color: "#D4AF37" }
                            Label { Layout.alignment: Qt.AlignHCenter; text: AppMessages.t("thanks_donor_year"); font.pixelSize: 8; color: "#D4AF37" }
                        }
                    }
                }
            }

            AppDialogButton {
                objectName: "certificateDownloadButton"
                Layout.fillWidth: true
                filled: true
                fillColor: "#D4AF37"
                enabled: !thankState.generating
                text: thankState.generating ? AppMessages.t("thanks_generating") : AppMessages.t("thanks_download")
                onClicked: thankState.downloadCertificate(card)
            }
            AppDialogButton {
                objectName: "certificateCloseButton"
                Layout.alignment: Qt.AlignHCenter
                filled: true
                fillColor: Qt.rgba(1, 1, 1, 0.18)
                labelOnFill: "white" // a veil of white over the dark scrim
                text: AppMessages.t("action_close")
                onClicked: dialog.close()
            }
        }
    }
}
