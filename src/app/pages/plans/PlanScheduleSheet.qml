import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Full Plan Schedule": every day of a plan with its readings, done days in green; it follows the
// reading plans while open. A tap on a day closes it and asks for that day's sheet. Opened at 80 % of
// the height, dragged between 50 % and 95 %; made for one showing (it goes away once closed).
DraggableSheet {
    id: sheet
    objectName: "planScheduleSheet"

    property string planId

    signal dayRequested(string planId, int day)

    // The day tapped: its sheet opens once this one has closed (and let the keys go).
    property int tappedDay: 0
    onClosed: if (tappedDay > 0) dayRequested(planId, tappedDay)

    readonly property alias scheduleState: scheduleState

    initialFraction: 0.8
    minFraction: 0.5
    maxFraction: 0.95
    cornerRadius: 24

    PlanScheduleState {
        id: scheduleState
        provider: ReadingPlanProvider
        planId: sheet.planId
    }
    PlanPalette { id: planColors }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 10
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 36; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: AppMessages.t("plan_schedule_title")
                    font: AppTheme.text.titleLarge.fontWith(20, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "planScheduleSubtitle"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: scheduleState.subtitle
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            AppIconButton {
                objectName: "planScheduleClose"
                iconName: "close"
                iconSize: 22
                tip: AppMessages.t("plan_close")
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }

        ListView {
            id: list
            objectName: "planScheduleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            topMargin: 12
            bottomMargin: 16
            model: scheduleState.days
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: dayRow
                required property int day
                required property bool completed
                required property string readingsLabel
                objectName: "planScheduleDay-" + day
                x: 16
                width: list.width - 32
                implicitHeight: Math.max(56, labels.implicitHeight + 20)
                radius: 14
                color: completed ? planColors.doneTint : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.04)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        sheet.tappedDay = dayRow.day
                        sheet.close()
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 12
                    Rectangle {
                        width: 34; height: 34; radius: 17
                        color: dayRow.completed ? planColors.done : BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                        AppIcon { visible: dayRow.completed; anchors.centerIn: parent; name: "check"; size: 20; color: "white" }
                        Label {
                            visible: !dayRow.completed
                            anchors.centerIn: parent
                            text: dayRow.day
                            font: AppTheme.text.labelMedium.fontWith(13, 700)
                            color: AppTheme.colors.primary
                        }
                    }
                    ColumnLayout {
                        id: labels
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            text: AppMessages.t("plan_day_title", { day: dayRow.day })
                            font: AppTheme.text.titleSmall.fontWith(15, 600)
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: dayRow.readingsLabel
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                    AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                }
            }
        }
    }
}
