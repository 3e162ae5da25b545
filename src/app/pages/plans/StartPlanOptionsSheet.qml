import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Start <title>": read the plan alone, with friends or with a community. Friends and communities
// come from the community state, refreshed when the sheet opens. Starting closes the sheet; a
// failure is shown in it and the user may try again. Leaving it starts nothing. Made for one showing:
// it goes away once closed.
Drawer {
    id: sheet
    objectName: "startPlanOptionsSheet"

    property string planId

    readonly property alias optionsState: optionsState

    StartPlanOptionsSheetState {
        id: optionsState
        provider: ReadingPlanProvider
        community: CommunityProvider
        planId: sheet.planId
        onStarted: sheet.close()
    }

    onOpened: {
        forceActiveFocus() // Escape closes it, whatever held the keys before
        optionsState.syncCommunities()
    }
    onClosed: destroy()

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 40, parent ? parent.height : column.implicitHeight)
    modal: true
    focus: true
    interactive: true
    dragMargin: 0
    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    // Checked by the state alone (a click asks the state), so the modes and the communities do not
    // share one exclusive group.
    component Choice: AppRadioButton {
        Layout.fillWidth: true
        enabled: !optionsState.busy
        checkable: false
        autoExclusive: false
    }
    component Note: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Math.max(20, (parent.width - 640) / 2)
            y: 12
            width: Math.min(parent.width - 40, 640)
            spacing: 6

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 36; height: 4; radius: 2
                color: AppTheme.colors.outlineVariant
            }
            Label {
                objectName: "planOptionsHeading"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: optionsState.heading
                font: AppTheme.text.titleLarge.fontWith(20, 700)
                color: AppTheme.colors.onSurface
            }

            Choice {
                objectName: "planModeSolo"
                text: AppMessages.t("plan_mode_solo")
                checked: optionsState.mode === "solo"
                onClicked: optionsState.mode = "solo"
            }
            Choice {
                objectName: "planModeFriends"
                text: AppMessages.t("plan_mode_friends")
                checked: optionsState.mode === "friends"
                onClicked: optionsState.mode = "friends"
            }
            Choice {
                objectName: "planModeCommunity"
                text: AppMessages.t("plan_mode_community")
                checked: optionsState.mode === "community"
                onClicked: optionsState.mode = "community"
            }

            Note {
                objectName: "planOptionsSignIn"
                visible: optionsState.needsProfile
                text: AppMessages.t("plan_options_sign_in")
            }

            Note {
                objectName: "planOptionsNoFriends"
                visible: optionsState.mode === "friends" && optionsState.friends.count === 0
                text: AppMessages.t("plan_options_no_friends")
            }
            Repeater {
                model: optionsState.mode === "friends" ? optionsState.friends : null
                AppCheckBox {
                    required property string partnerId
                    required property string name
                    required property bool selected
                    objectName: "planFriend-" + partnerId
                    Layout.fillWidth: true
                    enabled: !optionsState.busy
                    checkable: false
                    text: name
                    checked: selected
                    onClicked: optionsState.toggleFriend(partnerId)
                }
            }

            Note {
                objectName: "planOptionsNoCommunity"
                visible: optionsState.mode === "community" && optionsState.communities.count === 0
                text: AppMessages.t("plan_options_no_community")
            }
            Repeater {
                model: optionsState.mode === "community" ? optionsState.communities : null
                Choice {
                    required property string partnerId
                    required property string name
                    required property bool selected
                    objectName: "planCommunity-" + partnerId
                    text: name
                    checked: selected
                    onClicked: optionsState.selectCommunity(partnerId)
                }
            }

            Label {
                objectName: "planOptionsError"
                visible: optionsState.errorText !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: optionsState.errorText
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.error
            }
            PlanWideButton {
                objectName: "planOptionsStart"
                Layout.fillWidth: true
                Layout.topMargin: 8
                enabled: !optionsState.busy
                text: optionsState.busy ? AppMessages.t("plan_options_starting") : AppMessages.t("plan_options_start")
                onClicked: optionsState.start()
            }
        }
    }
}
