import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Privacy Policy": a fixed statement of what leaves the device and what does not.
SheetShell {
    id: sheet
    objectName: "privacyPolicySheet"
    title: AppMessages.t("privacy_policy")
    icon: "privacy_tip"
    scrollable: true

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 20
        implicitHeight: intro.implicitHeight + 28
        radius: 14
        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.08)
        Label {
            id: intro
            x: 14; y: 14
            width: parent.width - 28
            wrapMode: Text.Wrap
            lineHeight: 1.5
            text: AppMessages.t("privacy_intro")
            color: AppTheme.colors.onSurface
        }
    }

    SheetLabel { text: AppMessages.t("privacy_data_collection") }
    SheetCard {
        innerPadding: 16
        Repeater {
            model: ["privacy_bullet_account", "privacy_bullet_services", "privacy_bullet_no_tracking", "privacy_bullet_local"]
            RowLayout {
                required property string modelData
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 10
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 7
                    width: 5; height: 5; radius: 2.5
                    color: AppTheme.colors.primary
                }
                Label {
                    objectName: "privacyBullet-" + parent.modelData
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    text: AppMessages.t(parent.modelData)
                    font: AppTheme.text.bodySmall.font
                    color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.65)
                }
            }
        }
    }

    SheetLabel { text: AppMessages.t("privacy_other") }
    SheetCard {
        innerPadding: 16
        Repeater {
            model: [["privacy_minors", "privacy_minors_text"], ["privacy_updates", "privacy_updates_text"]]
            ColumnLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                Layout.topMargin: index > 0 ? 12 : 0
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t(parent.modelData[0])
                    font: AppTheme.text.bodyMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "privacyText-" + parent.modelData[1]
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    text: AppMessages.t(parent.modelData[1])
                    font: AppTheme.text.bodySmall.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }
    }
}
