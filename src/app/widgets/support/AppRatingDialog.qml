import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Rate Veltrane": five stars and "Rate on Google Play" run the rating action (rated for good, then
// the store page); "Not now" or a tap outside only closes it.
Dialog {
    id: dialog
    objectName: "appRatingDialog"

    property int filledStars: 5
    property ReaderPrompts prompts

    function rate() {
        if (prompts)
            prompts.rateApp()
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: filledStars = 5
    // The stars' amber, darkened where the sheet is light enough to swallow it.
    readonly property color starColor: AppTheme.legibleAccent("#F59E0B", AppTheme.colors.surfaceContainerHigh, 3)

    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }

    header: RowLayout {
        spacing: 10
        AppIcon { Layout.leftMargin: 20; Layout.topMargin: 20; name: "star"; size: 24; color: dialog.starColor }
        Label {
            Layout.topMargin: 20
            Layout.fillWidth: true
            text: AppMessages.t("rating_title")
            font: AppTheme.text.titleLarge.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
    }

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            Layout.fillWidth: true
            Layout.maximumWidth: 400
            text: AppMessages.t("rating_text")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Repeater {
                model: 5
                delegate: AppIconButton {
                    required property int index
                    objectName: "ratingStar" + (index + 1)
                    iconName: index < dialog.filledStars ? "star" : "star_border"
                    iconSize: 30
                    implicitWidth: 44
                    implicitHeight: 44
                    tint: index < dialog.filledStars ? dialog.starColor : AppTheme.colors.outline
                    tip: AppMessages.t(index === 0 ? "rating_star" : "rating_stars", { count: index + 1 })
                    onClicked: {
                        dialog.filledStars = index + 1
                        dialog.rate()
                    }
                }
            }
        }
    }

    footer: Flow {
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        AppDialogButton {
            objectName: "ratingRateButton"
            filled: true
            text: AppMessages.t("rating_rate")
            onClicked: dialog.rate()
        }
        AppDialogButton {
            objectName: "ratingNotNowButton"
            text: AppMessages.t("rating_not_now")
            onClicked: dialog.close()
        }
    }
}
