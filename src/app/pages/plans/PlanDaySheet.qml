import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// One day of a plan: "Day 3 of 30", "Completed" once done, its readings (a tap closes the sheet and
// opens the reading) and the button that marks the day complete or incomplete; the sheet stays open
// and follows the reading plans.
Drawer {
    id: sheet
    objectName: "planDaySheet"

    signal readingRequested(string reading)

    readonly property alias dayState: dayState
    // Read by the rows (also while the sheet goes away with its page).
    readonly property bool dayDone: dayState ? dayState.done : false

    function openFor(planId, day) {
        dayState.planId = planId
        dayState.day = day
        open()
    }

    // Escape closes it, whatever held the keys before.
    onOpened: forceActiveFocus()

    PlanDaySheetState {
        id: dayState
        provider: ReadingPlanProvider
    }
    PlanPalette { id: planColors }

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 36, parent ? parent.height : column.implicitHeight)
    modal: true
    focus: true
    interactive: true
    dragMargin: 0
    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    ColumnLayout {
        id: column
        x: Math.max(20, (parent.width - 640) / 2)
        y: 12
        width: Math.min(parent.width - 40, 640)
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 36; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "planDayTitle"
                Layout.fillWidth: true
                text: dayState.title
                font: AppTheme.text.titleLarge.fontWith(20, 700)
                color: AppTheme.colors.onSurface
            }
            PlanPill {
                objectName: "planDayCompleted"
                visible: sheet.dayDone
                icon: "check"
                text: AppMessages.t("plan_completed")
                tint: planColors.done
            }
        }
        Label {
            text: AppMessages.t("plan_assigned_readings")
            font: AppTheme.text.labelLarge.fontWith(14, 600)
            color: AppTheme.colors.onSurfaceVariant
        }
        Repeater {
            model: dayState.readings
            Rectangle {
                id: row
                required property string reading
                required property string label
                required property int index
                objectName: "planDayReading-" + index
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: sheet.dayDone ? rowColors.doneTint : BibleGlass.withOpacity(AppTheme.colors.primary, 0.06)
                // The row's own: the rows are let go after the sheet's objects, and a colour read from
                // one already gone would be read from null.
                PlanPalette { id: rowColors }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        const reading = row.reading
                        sheet.close()
                        sheet.readingRequested(reading)
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 10
                    AppIcon {
                        name: sheet.dayDone ? "check_circle" : "menu_book"
                        size: 20
                        color: sheet.dayDone ? AppTheme.legibleAccent(rowColors.done, Qt.tint(AppTheme.colors.surface, row.color), 3)
                                             : AppTheme.colors.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: row.label
                        font: AppTheme.text.bodyLarge.fontWith(15, 500)
                        color: AppTheme.colors.onSurface
                    }
                    AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                }
            }
        }
        PlanWideButton {
            objectName: "planDayToggle"
            Layout.fillWidth: true
            Layout.topMargin: 4
            iconName: sheet.dayDone ? "undo" : "check"
            fillColor: sheet.dayDone ? planColors.undo : AppTheme.colors.primary
            text: sheet.dayDone ? AppMessages.t("plan_mark_day_incomplete", { day: dayState.day })
                                : AppMessages.t("plan_mark_day_complete", { day: dayState.day })
            onClicked: dayState.toggle()
        }
    }
}
