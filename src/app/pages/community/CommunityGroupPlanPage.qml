import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A reading plan shared with a group: the progress, joining it (it is taken into the reading plans),
// and the days to tick off once joined; "Open in Reading Plans" once joined.
CommunitySubpage {
    id: page
    objectName: "communityGroupPlanPage"

    property string groupId
    property string planTitle

    title: planTitle
    readonly property alias pageState: planState

    CommunityGroupPlanPageState {
        id: planState
        community: CommunityProvider
        plans: ReadingPlanProvider
        groupId: page.groupId
        onMessage: (text, durationMs) => MessageHost.showSnackBar(text, durationMs)
        onOpenPlans: if (page.navigator) page.navigator.openReadingPlans()
    }
    Component.onCompleted: Qt.callLater(planState.startLoad)

    ListView {
        id: list
        objectName: "groupPlanDays"
        anchors.fill: parent
        clip: true
        spacing: 10
        model: planState.days
        readonly property real side: CommunityFormat.sidePadding(width)
        // The header grows above the days once the plan's detail comes in: a list resting at its top
        // stays there instead of showing the growth as if scrolled past it.
        property bool restsAtTop: true
        onContentYChanged: restsAtTop = contentY <= originY + 0.5
        onOriginYChanged: if (restsAtTop && !moving) contentY = originY
        header: ColumnLayout {
            x: list.side
            width: list.width - 2 * list.side
            spacing: 10
            Item { Layout.preferredHeight: 8 }
            Label {
                objectName: "groupPlanError"
                Layout.fillWidth: true
                visible: planState.error.length > 0
                text: planState.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            ProgressBar {
                Layout.fillWidth: true
                visible: !planState.hasDetail && planState.error.length === 0
                indeterminate: true
            }
            Label {
                objectName: "groupPlanProgress"
                Layout.fillWidth: true
                visible: planState.hasDetail
                text: AppMessages.t("community_group_progress", { done: String(planState.completedCount), total: String(planState.dayCount) })
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            AppButton {
                objectName: "groupPlanOpenInPlans"
                visible: planState.hasDetail && planState.joined
                highlighted: true
                text: AppMessages.t("community_group_open")
                onClicked: planState.openInPlans()
            }
            AppButton {
                objectName: "groupPlanJoin"
                visible: planState.hasDetail && !planState.joined
                enabled: !planState.busy
                highlighted: true
                text: AppMessages.t("community_group_join")
                onClicked: planState.startJoin()
            }
        }
        delegate: Rectangle {
            id: dayCard
            required property var modelData
            required property int index
            objectName: "groupPlanDay" + index
            x: list.side
            width: list.width - 2 * list.side
            implicitHeight: dayColumn.implicitHeight + 24
            radius: 14
            color: AppTheme.colors.surfaceContainerLow
            ColumnLayout {
                id: dayColumn
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 4
                Label {
                    text: AppMessages.t("community_group_day", { day: String(dayCard.modelData.day) })
                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: dayCard.modelData.readings
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.onSurfaceVariant
                }
                AppCheckBox {
                    objectName: "groupPlanDayCheck" + dayCard.index
                    text: AppMessages.t("community_group_day_done")
                    checked: dayCard.modelData.completed
                    enabled: planState.joined && !planState.busy
                    onToggled: planState.startMarkDay(dayCard.modelData.day, checked)
                }
            }
        }
        footer: Item { width: 1; height: 40 }
    }
}
