import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Support this App": the Ethiopian giving channels on cards (when the build has them), the
// international links (when it has them), other ways to help (rate and feedback only when the build
// has a store address and a support e-mail address, share, pray), the Telegram bot (when the build has
// one) and the closing verse. A tap beside it or the close button closes it. Made for one showing: it
// goes away once closed.
Popup {
    id: sheet
    objectName: "supportSheet"

    readonly property alias sheetState: supportState

    SupportSheetState { id: supportState }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height * 0.85 : implicitHeight)
    modal: true
    focus: true // Escape closes it
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: destroy()
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }
    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 260 }
            NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: 260; easing.type: Easing.OutBack }
        }
    }
    background: Rectangle { radius: 24; color: AppTheme.colors.surface }

    component SectionLabel: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        font: AppTheme.text.labelLarge.fontWith(0, 700)
        color: AppTheme.colors.onSurfaceVariant
    }
    component LinkButton: Rectangle {
        id: link
        property string title
        property string subtitle
        property string icon
        property color accent
        signal activated()
        Layout.fillWidth: true
        implicitHeight: 60
        radius: 14
        color: Qt.rgba(accent.r, accent.g, accent.b, 0.1)
        readonly property color iconColor: AppTheme.legibleAccent(accent, Qt.tint(AppTheme.colors.surface, color), 3)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            AppIcon { name: link.icon; size: 26; color: link.iconColor }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { Layout.fillWidth: true; text: link.title; elide: Text.ElideRight; font: AppTheme.text.titleSmall.fontWith(0, 600); color: AppTheme.colors.onSurface }
                Label { Layout.fillWidth: true; text: link.subtitle; elide: Text.ElideRight; textFormat: Text.PlainText; color: AppTheme.colors.onSurfaceVariant }
            }
            AppIcon { name: "open_in_new"; size: 18; color: AppTheme.colors.onSurfaceVariant }
        }
        TapHandler { onTapped: link.activated() }
    }
    component HelpTile: Rectangle {
        id: tile
        property string title
        property string icon
        property color accent
        signal activated()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 72
        radius: 14
        color: Qt.rgba(accent.r, accent.g, accent.b, 0.1)
        readonly property color iconColor: AppTheme.legibleAccent(accent, Qt.tint(AppTheme.colors.surface, color), 3)
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 4
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: tile.icon; size: 24; color: tile.iconColor }
            Label { Layout.alignment: Qt.AlignHCenter; text: tile.title; font: AppTheme.text.labelMedium.fontWith(0, 600); color: AppTheme.colors.onSurface }
        }
        TapHandler { onTapped: tile.activated() }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: column.implicitHeight + 40
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 10

            // 1. Header.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 56
                implicitHeight: 56
                radius: 28
                color: Qt.rgba(0.94, 0.27, 0.27, 0.12)
                AppIcon { anchors.centerIn: parent; name: "favorite"; size: 30; color: "#EF4444" }
            }
            Label {
                objectName: "supportTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("support_title")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("support_intro")
                color: AppTheme.colors.onSurfaceVariant
            }

            // 2. Giving from Ethiopia.
            SectionLabel {
                objectName: "supportLocalSection"
                visible: supportState.hasLocal
                text: AppMessages.t("support_give_ethiopia").toUpperCase()
            }
            PaymentCard {
                objectName: "telebirrCard"
                visible: supportState.hasTelebirr
                sheetState: supportState
                title: AppMessages.t("support_telebirr")
                value: supportState.telebirrNumber
                fallbackIcon: "phone_iphone"
                accent: "#0A6CB8"
            }
            PaymentCard {
                objectName: "cbeCard"
                visible: supportState.hasCbe
                sheetState: supportState
                title: AppMessages.t("support_cbe")
                value: supportState.bankAccountNumber
                fallbackIcon: "account_balance"
                accent: "#8A6D1A"
            }
            RowLayout {
                visible: supportState.hasLocal && supportState.accountHolderName.length > 0
                spacing: 6
                AppIcon { name: "person"; size: 16; color: AppTheme.colors.onSurfaceVariant }
                Label { objectName: "supportAccountHolder"; text: supportState.accountHolderName; textFormat: Text.PlainText; color: AppTheme.colors.onSurfaceVariant }
            }

            // 3. Giving internationally.
            SectionLabel {
                objectName: "supportInternationalSection"
                visible: supportState.hasInternational
                text: AppMessages.t("support_give_international").toUpperCase()
            }
            LinkButton {
                objectName: "supportBuyMeACoffee"
                visible: supportState.hasBuyMeACoffee
                title: AppMessages.t("support_bmac")
                subtitle: AppMessages.t("support_bmac_subtitle")
                icon: "local_cafe"
                accent: "#FFB300"
                onActivated: supportState.openBuyMeACoffee()
            }
            LinkButton {
                objectName: "supportPaypal"
                visible: supportState.hasPaypal
                title: AppMessages.t("support_paypal")
                subtitle: AppMessages.t("support_paypal_subtitle")
                icon: "payments"
                accent: "#0070BA"
                onActivated: supportState.openPaypal()
            }

            // 4. Other ways to help.
            SectionLabel { text: AppMessages.t("support_other_ways").toUpperCase() }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                HelpTile { objectName: "supportRateTile"; visible: supportState.hasStore; title: AppMessages.t("support_rate"); icon: "star"; accent: "#F59E0B"; onActivated: supportState.rate() }
                HelpTile { objectName: "supportShareTile"; title: AppMessages.t("support_share"); icon: "share"; accent: "#3B82F6"; onActivated: supportState.share() }
                HelpTile { objectName: "supportPrayTile"; title: AppMessages.t("support_pray"); icon: "volunteer_activism"; accent: "#EF4444"; onActivated: prayer.open() }
                HelpTile { objectName: "supportFeedbackTile"; visible: supportState.hasSupportEmail; title: AppMessages.t("support_feedback"); icon: "mail"; accent: "#14B8A6"; onActivated: supportState.feedback() }
            }

            // 5. Telegram.
            LinkButton {
                objectName: "supportTelegram"
                visible: supportState.hasTelegram
                title: AppMessages.t("support_telegram")
                subtitle: supportState.telegramSubtitle
                icon: "send"
                accent: "#229ED9"
                onActivated: supportState.openTelegram()
            }

            // 6. The closing verse.
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.italic: true
                text: AppMessages.t("support_verse")
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }

    AppIconButton {
        objectName: "supportCloseButton"
        parent: sheet.contentItem
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        iconName: "close"
        onClicked: sheet.close()
    }

    Dialog {
        id: prayer
        objectName: "supportPrayerDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 380, 380)
        modal: true
        padding: 20
        background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
        header: RowLayout {
            spacing: 10
            AppIcon { Layout.leftMargin: 20; Layout.topMargin: 20; name: "volunteer_activism"; size: 24; color: "#EF4444" }
            Label { Layout.topMargin: 20; Layout.fillWidth: true; text: AppMessages.t("support_prayer_title"); font: AppTheme.text.titleMedium.fontWith(0, 700); color: AppTheme.colors.onSurface }
        }
        contentItem: Label { text: AppMessages.t("support_prayer_text"); wrapMode: Text.Wrap; color: AppTheme.colors.onSurfaceVariant }
        footer: Flow {
            leftPadding: 16
            rightPadding: 16
            bottomPadding: 16
            layoutDirection: Qt.RightToLeft
            AppDialogButton { objectName: "supportAmenButton"; filled: true; text: AppMessages.t("support_amen"); onClicked: prayer.close() }
        }
    }
}
