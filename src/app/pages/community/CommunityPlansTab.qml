import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Reading Plans": the reading plans shared with friends or a community, each with its progress and
// members, under an introduction that leads to the reading plans.
ListView {
    id: list
    objectName: "communityPlansList"

    property Item page
    property CommunityPageState pageState

    clip: true
    spacing: 12
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    onDragEnded: if (contentY < originY - 70) pageState.refresh()
    model: CommunityProvider.groups.groupPlans

    header: ColumnLayout {
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        spacing: 12
        Item { Layout.preferredHeight: 4 }
        CommunityIntro {
            Layout.fillWidth: true
            icon: "menu_book"
            eyebrow: AppMessages.t("community_plans_eyebrow")
            title: AppMessages.t("community_plans_title")
            message: AppMessages.t("community_plans_message")
            action: Component {
                AppButton {
                    objectName: "communityExplorePlans"
                    text: AppMessages.t("community_plans_explore")
                    onClicked: if (list.page.navigator) list.page.navigator.openReadingPlans()
                }
            }
        }
        Label {
            text: AppMessages.t("community_plans_heading")
            font: AppTheme.text.titleSmall.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        CommunityEmptyState {
            objectName: "communityPlansEmpty"
            Layout.fillWidth: true
            visible: list.count === 0
            icon: "menu_book"
            title: AppMessages.t("community_plans_empty_title")
            message: AppMessages.t("community_plans_empty_message")
        }
        Item { Layout.preferredHeight: 0 }
    }
    delegate: Rectangle {
        id: planCard
        required property var model
        readonly property string rowId: model.id
        required property string planTitle
        required property string creatorName
        required property var memberNames
        required property real totalDays
        required property real completedDays
        required property string type
        required property int index
        objectName: "groupPlanCard" + index
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        implicitHeight: planColumn.implicitHeight + 32
        radius: 18
        color: AppTheme.colors.surfaceContainerLow
        ColumnLayout {
            id: planColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: planCard.planTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.text.titleSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Rectangle {
                    readonly property bool cohort: planCard.type === "community"
                    implicitWidth: kindLabel.implicitWidth + 14
                    implicitHeight: kindLabel.implicitHeight + 6
                    radius: 8
                    color: cohort ? "#EDE9FE" : "#CCFBF1"
                    Label {
                        id: kindLabel
                        anchors.centerIn: parent
                        text: AppMessages.t(parent.cohort ? "community_plan_cohort" : "community_plan_friends")
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: parent.cohort ? "#5B21B6" : "#115E59"
                    }
                }
            }
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_plan_progress", {
                    name: planCard.creatorName, done: String(planCard.completedDays), total: String(planCard.totalDays)
                })
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ProgressBar {
                Layout.fillWidth: true
                implicitHeight: 8
                value: planCard.totalDays < 1 ? 0 : planCard.completedDays / planCard.totalDays
            }
            AppButton {
                objectName: "groupPlanOpen" + planCard.index
                text: AppMessages.t("community_plan_open")
                onClicked: list.page.openGroupPlan(planCard.rowId, planCard.planTitle)
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: planCard.memberNames
                    Rectangle {
                        required property string modelData
                        implicitWidth: chipRow.implicitWidth + 12
                        implicitHeight: chipRow.implicitHeight + 6
                        radius: 10
                        color: AppTheme.colors.surfaceContainerHigh
                        RowLayout {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            AppIcon { name: "person"; size: 12; color: AppTheme.colors.onSurfaceVariant }
                            Label { text: modelData; textFormat: Text.PlainText; font.pixelSize: 11; color: AppTheme.colors.onSurface }
                        }
                    }
                }
            }
        }
    }
    footer: Item { width: 1; height: list.page.footRoom }
}
