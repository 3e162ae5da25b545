import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reading plans on the Today page: the heading with "Browse plans", then one card per active plan
// (title, group badge, the day, today's readings with "Start today’s reading" or "Today’s reading
// complete", the progress), or "Start a daily reading rhythm" without one, or the error line when the
// plans could not be read. A card's tap opens the reading plans.
ColumnLayout {
    id: section
    required property TodayPageState pageState
    signal browseRequested()
    signal readingRequested(string planId)

    spacing: 12

    PlanPalette { id: planColors }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Label {
            id: plansTitle
            objectName: "todayPlansTitle"
            width: Math.min(implicitWidth, section.width)
            height: browse.height
            verticalAlignment: Text.AlignVCenter
            text: AppMessages.t("today_plan")
            wrapMode: Text.Wrap
            font: AppTheme.text.titleMedium.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        Item {
            // Pushes "Browse plans" to the end of the line while both fit.
            width: Math.max(0, section.width - plansTitle.width - browse.width - 16)
            height: 1
        }
        DashboardTextButton {
            id: browse
            objectName: "todayBrowsePlans"
            text: AppMessages.t("today_browse_plans")
            onClicked: section.browseRequested()
        }
    }

    Label {
        objectName: "todayPlansError"
        Layout.fillWidth: true
        visible: section.pageState.plansFailed
        text: AppMessages.t("today_load_error")
        wrapMode: Text.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }

    DashboardActionCard {
        objectName: "todayPlanEmpty"
        Layout.fillWidth: true
        visible: !section.pageState.plansFailed && section.pageState.activePlans.count === 0
        icon: "calendar_month"
        title: AppMessages.t("today_plan_empty")
        subtitle: AppMessages.t("today_plan_empty_hint")
        onTapped: section.browseRequested()
    }

    Repeater {
        model: section.pageState.activePlans
        DashboardCard {
            id: planCard
            required property string planId
            required property string title
            required property string groupKind
            required property string badgeText
            required property string dayLabel
            required property bool todayDone
            required property string readingsText
            required property bool hasReadings
            required property real progress
            required property string progressLabel

            objectName: "todayPlan-" + planId
            Layout.fillWidth: true
            tappable: true
            implicitHeight: planColumn.implicitHeight + 32
            onTapped: section.browseRequested()

            ColumnLayout {
                id: planColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                spacing: 8
                Label {
                    objectName: "todayPlanTitle-" + planCard.planId
                    Layout.fillWidth: true
                    text: planCard.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                PlanPill {
                    objectName: "todayPlanBadge-" + planCard.planId
                    visible: planCard.groupKind !== ""
                    icon: planCard.groupKind === "community" ? "public" : "people"
                    text: planCard.badgeText
                    tint: planCard.groupKind === "community" ? planColors.community : planColors.friends
                    ground: planCard.ground
                }
                Label {
                    objectName: "todayPlanDay-" + planCard.planId
                    Layout.fillWidth: true
                    text: planCard.dayLabel
                    font: AppTheme.text.labelLarge.font
                    color: AppTheme.colors.primary
                }
                Label {
                    objectName: "todayPlanDone-" + planCard.planId
                    Layout.fillWidth: true
                    visible: planCard.todayDone
                    text: AppMessages.t("today_plan_done")
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.fontWith(0, 600)
                    color: AppTheme.colors.onSurfaceVariant
                }
                Label {
                    objectName: "todayPlanReadings-" + planCard.planId
                    Layout.fillWidth: true
                    visible: !planCard.todayDone
                    text: planCard.readingsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurface
                }
                DashboardTextButton {
                    objectName: "todayPlanRead-" + planCard.planId
                    visible: !planCard.todayDone
                    iconName: "menu_book"
                    text: AppMessages.t("today_plan_read")
                    onClicked: if (planCard.hasReadings) section.readingRequested(planCard.planId)
                }
                ProgressBar {
                    objectName: "todayPlanProgress-" + planCard.planId
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    value: planCard.progress
                    Accessible.name: planCard.progressLabel
                }
            }
        }
    }
}
