import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Choose your community visibility": shown once to a user without a community profile; it closes
// only by saving (neither a tap outside, a drag nor Escape closes it).
Drawer {
    id: sheet
    objectName: "onboardingModal"

    property CommunityPageState pageState
    // Chosen visibility: undefined until a choice is made.
    property var visibleChoice: undefined
    property bool saving: false
    property string error

    signal saved()

    onClosed: destroy()
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    modal: true
    interactive: false
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    Connections {
        target: sheet.pageState
        function onOnboardingSaved() {
            if (!sheet.saving)
                return
            sheet.saving = false
            sheet.close()
            sheet.saved()
        }
        function onOnboardingFailed(failure) {
            if (!sheet.saving)
                return
            sheet.saving = false
            sheet.error = failure
        }
    }

    contentItem: Item {
        implicitHeight: column.implicitHeight + 40
        ColumnLayout {
            id: column
            width: Math.min(560, parent.width - 40)
            x: (parent.width - width) / 2
            y: 20
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_onboarding_title")
                wrapMode: Text.Wrap
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_onboarding_message")
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
            }
            Repeater {
                model: [
                    { value: true, key: "community_onboarding_visible", detail: "community_onboarding_visible_detail", name: "onboardingVisible" },
                    { value: false, key: "community_onboarding_hidden", detail: "community_onboarding_hidden_detail", name: "onboardingHidden" }
                ]
                AppRadioButton {
                    id: visibilityChoice
                    required property var modelData
                    objectName: modelData.name
                    Layout.fillWidth: true
                    enabled: !sheet.saving
                    text: AppMessages.t(modelData.key)
                    checked: sheet.visibleChoice === modelData.value
                    onClicked: if (!sheet.saving) sheet.visibleChoice = modelData.value
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label {
                            Layout.leftMargin: visibilityChoice.indicator.width + visibilityChoice.spacing
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: visibilityChoice.text
                            font: AppTheme.text.titleSmall.fontWith(0, 700)
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.leftMargin: visibilityChoice.indicator.width + visibilityChoice.spacing
                            Layout.fillWidth: true
                            text: AppMessages.t(visibilityChoice.modelData.detail)
                            wrapMode: Text.Wrap
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
            Label {
                objectName: "onboardingError"
                Layout.fillWidth: true
                visible: sheet.error.length > 0
                text: sheet.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            AppButton {
                objectName: "onboardingSave"
                Layout.fillWidth: true
                enabled: sheet.visibleChoice !== undefined && !sheet.saving
                text: AppMessages.t(sheet.saving ? "community_onboarding_saving" : "community_onboarding_save")
                onClicked: {
                    sheet.error = ""
                    sheet.saving = true
                    sheet.pageState.saveOnboarding(sheet.visibleChoice)
                }
            }
        }
    }
}
