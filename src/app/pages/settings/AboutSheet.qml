import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "About": the application's icon, title and version, the licence of its texts, and "Share This App".
SheetShell {
    id: sheet
    objectName: "aboutSheet"
    title: AppMessages.t("about_title")
    icon: "info"
    scrollable: true

    // The hub's state: the version as the platform reports it (without the build number), and sharing.
    property MoreOptionsPageState pageState: null
    readonly property string version: pageState ? pageState.appVersion : ""

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 20
        implicitHeight: band.height + titles.implicitHeight + 32
        radius: 16
        color: AppTheme.isDark ? "#252527" : "white"
        border.width: 1
        border.color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06)

        Rectangle {
            id: band
            width: parent.width
            height: 100
            radius: 16
            color: AppTheme.colors.primary
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
            Image {
                id: appIcon
                objectName: "aboutIcon"
                anchors.centerIn: parent
                width: 64; height: 64
                source: "qrc:/qt/qml/Veltrane/assets/icon.png"
                sourceSize.width: 128
                sourceSize.height: 128
                visible: status === Image.Ready
                Accessible.ignored: true
            }
            Rectangle {
                anchors.centerIn: parent
                width: 64; height: 64; radius: 16
                visible: appIcon.status !== Image.Ready
                color: BibleGlass.withOpacity("white", 0.15)
                AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 32; color: AppTheme.onColor(Qt.tint(band.color, parent.color)) }
            }
        }
        ColumnLayout {
            id: titles
            anchors.top: band.bottom
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: AppMessages.t("about_app_name")
                font: AppTheme.text.titleLarge.fontWith(20, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: AppMessages.t("about_holy_bible")
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: versionLabel.implicitWidth + 20
                implicitHeight: 24
                radius: 12
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                Label {
                    id: versionLabel
                    objectName: "aboutVersion"
                    anchors.centerIn: parent
                    text: AppMessages.t("about_version", { version: sheet.version })
                    font: AppTheme.text.labelMedium.fontWith(12, 700)
                    color: AppTheme.colors.primary
                }
            }
        }
    }

    SheetLabel { text: AppMessages.t("about_license") }
    SheetCard {
        innerPadding: 16
        Label {
            objectName: "aboutLicense"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: AppMessages.t("about_license_text")
            lineHeight: 1.6
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    SheetLabel { text: AppMessages.t("about_share") }
    SheetCard {
        ItemDelegate {
            objectName: "shareAppRow"
            Layout.fillWidth: true
            padding: 14
            background: Rectangle { radius: 16; color: parent.down ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06) : "transparent" }
            contentItem: RowLayout {
                spacing: 12
                Rectangle {
                    width: 28; height: 28; radius: 8
                    gradient: Gradient {
                        orientation: Gradient.Vertical
                        GradientStop { position: 0; color: Qt.tint(AppTheme.colors.primary, "#8cffffff") }
                        GradientStop { position: 1; color: AppTheme.colors.primary }
                    }
                    // On the gradient's middle.
                    AppIcon { anchors.centerIn: parent; name: "share"; size: 16; color: AppTheme.onColor(Qt.tint(AppTheme.colors.primary, "#46ffffff")) }
                }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("about_share_app")
                    font: AppTheme.text.bodyLarge.fontWith(15, 500)
                    color: AppTheme.colors.onSurface
                }
                AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            }
            onClicked: if (sheet.pageState) sheet.pageState.shareApp()
        }
    }
}
