import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The sync button of the account header: "Sync now" (with the time of the last sync), a spinner while
// a cycle runs, a crossed-out cloud after a failure (tap to retry), and "Sign in" without a session.
Item {
    id: action
    objectName: "syncAction"

    property color foregroundColor: AppTheme.colors.onSurface
    property MoreOptionsPageState pageState: null

    signal signInRequested()

    readonly property bool signedIn: AuthService.hasToken
    readonly property bool syncing: signedIn && SyncService.state === "syncing"
    readonly property string tip: !signedIn ? AppMessages.t("profile_sign_in")
                                  : syncing ? AppMessages.t("sync_syncing")
                                  : SyncService.state === "error" ? AppMessages.t("sync_failed_retry")
                                  : pageState && !isNaN(SyncService.lastSyncedAt.getTime())
                                    ? AppMessages.t("sync_now_last_synced", { when: pageState.relativeTime(SyncService.lastSyncedAt) })
                                    : AppMessages.t("sync_now")

    implicitWidth: 40
    implicitHeight: 40

    AppIconButton {
        objectName: "syncActionButton"
        anchors.fill: parent
        iconName: action.signedIn && SyncService.state === "error" ? "cloud_off" : "sync"
        iconSize: 21
        tint: action.foregroundColor
        tip: action.tip
        visible: !action.syncing
        enabled: !AuthService.isBusy
        onClicked: {
            if (!action.signedIn)
                action.signInRequested()
            else if (action.pageState)
                action.pageState.handleSyncNow()
        }
    }
    BusyIndicator {
        objectName: "syncActionSpinner"
        anchors.centerIn: parent
        width: 18
        height: 18
        padding: 0
        visible: action.syncing
        running: visible
        Accessible.name: action.tip
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: BibleGlass.withOpacity(action.foregroundColor, 0.3)
            }
            Rectangle {
                width: 6
                height: 6
                radius: 3
                color: action.foregroundColor
                x: parent.width / 2 - 3 + (parent.width / 2 - 1) * Math.cos(spin.angle)
                y: parent.height / 2 - 3 + (parent.height / 2 - 1) * Math.sin(spin.angle)
            }
            QtObject {
                id: spin
                property real angle: 0
            }
            NumberAnimation {
                target: spin
                property: "angle"
                from: 0
                to: 2 * Math.PI
                duration: 900
                loops: Animation.Infinite
                running: action.syncing
            }
        }
    }
}
