import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Reading Plans": the daily reminder, the active plans (a card each) and the whole catalogue with a
// start button per plan. Everything shown comes from the reading plans and follows them. The page
// holds the sheets its cards open: the start options, the day sheet, the full schedule and the
// abandon question.
Item {
    id: page
    objectName: "readingPlanPage"

    // The navigator that shows the page.
    property AppNavigator navigator: null
    property RouteHost route: null

    readonly property alias pageState: planState
    readonly property bool glass: ColorProvider.glassUiEnabled

    ReadingPlanPageState {
        id: planState
        provider: ReadingPlanProvider
        onRestarted: planId => page.showStartOptions(planId)
    }

    // ---- the operations of the cards and sheets ----
    function showStartOptions(planId) {
        optionsSheet.createObject(page, { planId: planId }).open()
    }
    function openDay(planId, day) {
        daySheet.openFor(planId, day)
    }
    function openSchedule(planId) {
        scheduleSheet.createObject(page, { root: page, planId: planId }).open()
    }
    function confirmAbandon(planId, title) {
        abandonDialog.planId = planId
        abandonDialog.planTitle = title
        abandonDialog.open()
    }
    // The reader becomes the only page, opened at the reading's chapter.
    function openReading(reading) {
        const verse = PlanReadings.verseFor(reading)
        if (verse && navigator && navigator.pages)
            navigator.replaceAll("HomePage", navigator.pages.routePage(1), { startTour: false, initialVerse: verse }, 0)
    }
    function pickReminderTime() {
        timePicker.openAt(ReadingPlanProvider.reminderHour, ReadingPlanProvider.reminderMinute)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }
    BibleGlassBackdrop {
        anchors.fill: parent
        visible: page.glass
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 8
                AppIconButton {
                    objectName: "readingPlanBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("plan_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    objectName: "readingPlanTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("plan_title")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        ResponsiveCenter {
            Layout.fillWidth: true
            Layout.fillHeight: true
            maxWidth: 760

            Flickable {
                id: scroller
                objectName: "readingPlanList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight + 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    x: 16
                    y: 16
                    width: scroller.width - 32
                    spacing: 12

                    AppButton {
                        id: createButton
                        objectName: "planCreateOwn"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        onClicked: if (page.navigator) page.navigator.pushPage(createPage)
                        background: Rectangle {
                            radius: 24
                            color: createButton.down ? Qt.darker(AppTheme.colors.primary, 1.1) : AppTheme.colors.primary
                        }
                        contentItem: Row {
                            spacing: 8
                            anchors.centerIn: parent
                            AppIcon { name: "add"; size: 22; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: AppMessages.t("plan_create_own")
                                font: AppTheme.text.labelLarge.fontWith(15, 600)
                                color: AppTheme.colors.onPrimary
                            }
                        }
                    }

                    SettingsSwitchRow {
                        objectName: "planReminderSwitch"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        icon: "notifications"
                        title: AppMessages.t("plan_reminder_title")
                        note: planState.reminderSubtitle
                        checked: ReadingPlanProvider.reminderEnabled
                        glass: page.glass
                        onToggled: on => ReadingPlanProvider.startSetReminder(on, ReadingPlanProvider.reminderHour,
                                                                                ReadingPlanProvider.reminderMinute)
                    }

                    AppDialogButton {
                        objectName: "planReminderChange"
                        Layout.alignment: Qt.AlignLeft
                        text: AppMessages.t("plan_reminder_change")
                        onClicked: page.pickReminderTime()
                    }

                    PlanHeading {
                        objectName: "planActiveHeading"
                        visible: ReadingPlanProvider.hasActivePlans
                        text: AppMessages.t("plan_active_heading")
                    }

                    Repeater {
                        model: planState.activePlans
                        ActivePlanCard {
                            Layout.fillWidth: true
                            onReadingRequested: reading => page.openReading(reading)
                            onDayRequested: day => page.openDay(planId, day)
                            onScheduleRequested: page.openSchedule(planId)
                            onAbandonRequested: title => page.confirmAbandon(planId, title)
                            onRestartRequested: planState.restartPlan(planId)
                        }
                    }

                    PlanHeading {
                        text: AppMessages.t("plan_all_heading")
                    }
                    Label {
                        objectName: "planCatalogueHint"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: ReadingPlanProvider.hasActivePlans ? AppMessages.t("plan_all_hint_more")
                                                                 : AppMessages.t("plan_all_hint_first")
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        objectName: "planLoadError"
                        visible: planState.loadError !== ""
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: planState.loadError
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.error
                    }

                    Repeater {
                        model: planState.catalogue
                        PlanCatalogueCard {
                            Layout.fillWidth: true
                            onStartRequested: page.showStartOptions(planId)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: createPage
        CreateReadingPlanPage {}
    }

    Component {
        id: scheduleSheet
        PlanScheduleSheet {
            // Once the schedule has let the keys go.
            onDayRequested: (planId, day) => Qt.callLater(page.openDay, planId, day)
        }
    }

    Component {
        id: optionsSheet
        StartPlanOptionsSheet {}
    }

    PlanDaySheet {
        id: daySheet
        onReadingRequested: reading => page.openReading(reading)
    }

    PlanTimePicker {
        id: timePicker
        onPicked: (hour, minute) => ReadingPlanProvider.startSetReminder(true, hour, minute)
    }

    PlanAbandonDialog {
        id: abandonDialog
    }
}
