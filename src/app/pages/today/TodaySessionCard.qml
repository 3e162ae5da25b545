import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The guided session's card on the Today page: where today's session stands ("Start today’s
// session", "Continue today’s session", "Today’s session complete") and its progress; a tap opens
// the session.
DashboardCard {
    id: card
    objectName: "todaySessionCard"
    required property TodayPageState pageState

    tappable: true
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                AppIcon {
                    anchors.centerIn: parent
                    name: "auto_awesome"
                    size: 24
                    color: AppTheme.colors.primary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "todaySessionTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("today_session_title")
                    wrapMode: Text.Wrap
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "todaySessionStatus"
                    Layout.fillWidth: true
                    text: card.pageState.sessionStatusKey !== "" ? AppMessages.t(card.pageState.sessionStatusKey) : ""
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            AppIcon {
                name: "chevron_right"
                size: 22
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        ProgressBar {
            objectName: "todaySessionBar"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: card.pageState.sessionTotal > 0 ? card.pageState.sessionDone / card.pageState.sessionTotal : 0
            Accessible.name: hint.text
        }
        Label {
            id: hint
            objectName: "todaySessionHint"
            Layout.fillWidth: true
            text: AppMessages.t("today_session_card_hint", { done: card.pageState.sessionDone, total: card.pageState.sessionTotal })
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
