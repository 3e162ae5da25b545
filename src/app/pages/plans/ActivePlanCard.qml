import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Veltrane

// One active plan: progress ring, today's reading with the button that marks the day, the next open
// day once today is done, the figures, and the strip of day chips that opens any day. A finished plan
// shows the celebration and "Restart Plan"; a plan the catalogue no longer has shows only its header
// with "Abandon". The card asks its page to open readings, sheets and the abandon question.
Rectangle {
    id: card
    objectName: "activePlanCard-" + planId

    required property string planId

    signal readingRequested(string reading)
    signal dayRequested(int day)
    signal scheduleRequested()
    signal abandonRequested(string title)
    signal restartRequested()

    readonly property alias cardState: cardState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool open: !cardState.missing && !cardState.finished

    ActivePlanCardState {
        id: cardState
        provider: ReadingPlanProvider
        planId: card.planId
    }
    PlanPalette { id: planColors }

    component StatItem: ColumnLayout {
        property string icon
        property string label
        property string value
        property color tint
        spacing: 2
        // Children that fill the width let the figure grow to its share of the row.
        AppIcon { Layout.fillWidth: true; name: parent.icon; size: 20; color: AppTheme.legibleAccent(parent.tint, card.ground, 3) }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: parent.value
            font: AppTheme.text.titleMedium.fontWith(17, 700)
            color: AppTheme.legibleAccent(parent.tint, card.ground)
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: parent.label
            font: AppTheme.text.labelSmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    component ReadingRow: Rectangle {
        id: row
        required property int index
        required property string reading
        required property string label
        property bool done: false
        width: parent ? parent.width : 0
        implicitHeight: 48
        radius: 12
        color: done ? planColors.doneTint : BibleGlass.withOpacity(AppTheme.colors.primary, 0.06)
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.readingRequested(row.reading)
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 10
            AppIcon {
                name: row.done ? "check_circle" : "menu_book"
                size: 20
                color: row.done ? AppTheme.legibleAccent(planColors.done, Qt.tint(card.ground, row.color), 3) : AppTheme.colors.primary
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

    implicitHeight: content.implicitHeight + 32
    radius: 20
    color: glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
    // What the card shows under its texts: in glass its translucent fill over the page.
    readonly property color ground: Qt.tint(AppTheme.scaffoldBackground, color)
    border.width: 1
    border.color: glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant

    // Columns, not layouts, stack the sections: a column places its children by their heights as they
    // are, so sections that appear, and wrapped texts that change height, never leave it stale.
    Column {
        id: content
        x: 16
        y: 16
        width: Math.max(0, card.width - 32)
        spacing: 12

        // ---- header ----
        RowLayout {
            width: parent.width
            spacing: 8
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Label {
                    objectName: "planCardTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: cardState.title
                    font: AppTheme.text.titleMedium.fontWith(18, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    visible: cardState.titleAm !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: cardState.titleAm
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
                PlanPill {
                    objectName: "planGroupBadge"
                    visible: cardState.groupKind !== ""
                    icon: cardState.groupKind === "community" ? "public" : "group"
                    text: cardState.groupBadge
                    tint: cardState.groupKind === "community" ? planColors.community : planColors.friends
                    ground: card.ground
                }
            }
            PlanPill {
                objectName: "planCompletedPill"
                visible: cardState.finished
                Layout.alignment: Qt.AlignTop
                icon: "check"
                text: AppMessages.t("plan_completed")
                tint: planColors.done
                ground: card.ground
            }
            AppButton {
                id: abandonButton
                objectName: "planAbandon"
                visible: !cardState.finished
                Layout.alignment: Qt.AlignTop
                implicitHeight: 32
                leftPadding: 10
                rightPadding: 10
                text: AppMessages.t("plan_abandon")
                onClicked: card.abandonRequested(cardState.title)
                background: Rectangle {
                    radius: 16
                    color: abandonButton.hovered ? BibleGlass.withOpacity(planColors.abandon, 0.1) : "transparent"
                }
                contentItem: Label {
                    text: abandonButton.text
                    font: AppTheme.text.labelMedium.fontWith(13, 600)
                    color: planColors.abandon
                }
            }
        }

        // ---- progress ring ----
        Item {
            visible: card.open
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 120
            implicitHeight: 120
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: BibleGlass.withOpacity(AppTheme.colors.primary, 0.15)
                    strokeWidth: 10
                    fillColor: "transparent"
                    PathAngleArc { centerX: 60; centerY: 60; radiusX: 54; radiusY: 54; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: AppTheme.colors.primary
                    strokeWidth: 10
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 60; centerY: 60; radiusX: 54; radiusY: 54
                        startAngle: -90
                        sweepAngle: 360 * Math.min(1, Math.max(0, cardState.fraction))
                    }
                }
            }
            Column {
                anchors.centerIn: parent
                Label {
                    objectName: "planPercentage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppMessages.t("plan_percent", { percent: cardState.percentage })
                    font: AppTheme.text.headlineSmall.fontWith(24, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "planDayProgress"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppMessages.t("plan_day_progress", { day: cardState.currentDay, total: cardState.totalDays })
                    font: AppTheme.text.labelMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }

        // ---- finished ----
        Column {
            visible: cardState.finished
            width: parent.width
            spacing: 8
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64; height: 64; radius: 32
                color: planColors.doneTint
                AppIcon { anchors.centerIn: parent; name: "celebration"; size: 34; color: planColors.done }
            }
            Label {
                objectName: "planCongratulations"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppMessages.t("plan_congratulations")
                font: AppTheme.text.titleLarge.fontWith(20, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: AppMessages.t("plan_completed_message", { title: cardState.title })
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
            PlanWideButton {
                objectName: "planRestart"
                width: parent.width
                outlined: true
                iconName: "refresh"
                text: AppMessages.t("plan_restart")
                onClicked: card.restartRequested()
            }
        }

        // ---- today's reading ----
        Column {
            visible: card.open && cardState.hasToday
            width: parent.width
            spacing: 8
            PlanHeading { width: parent.width; topPadding: 8; text: AppMessages.t("plan_today_heading") }
            Repeater {
                model: cardState.todayReadings
                ReadingRow { objectName: "planTodayReading-" + index; done: cardState.todayDone }
            }
            PlanWideButton {
                objectName: "planMarkToday"
                visible: !cardState.todayDone
                width: parent.width
                iconName: "check"
                text: AppMessages.t("plan_mark_day_complete", { day: cardState.currentDay })
                onClicked: cardState.markDay(cardState.currentDay)
            }
        }

        // ---- the next open day ----
        Column {
            visible: card.open && cardState.nextDay > 0
            width: parent.width
            spacing: 8
            RowLayout {
                width: parent.width
                spacing: 6
                AppIcon { name: "skip_next"; size: 20; color: AppTheme.colors.primary }
                PlanHeading {
                    objectName: "planNextHeading"
                    Layout.topMargin: 0
                    text: AppMessages.t("plan_next_day_heading", { day: cardState.nextDay })
                }
            }
            Repeater {
                model: cardState.nextReadings
                ReadingRow { objectName: "planNextReading-" + index }
            }
            PlanWideButton {
                objectName: "planMarkNext"
                width: parent.width
                iconName: "check"
                text: AppMessages.t("plan_mark_day_complete", { day: cardState.nextDay })
                onClicked: cardState.markDay(cardState.nextDay)
            }
        }

        // ---- figures ----
        RowLayout {
            visible: card.open
            width: parent.width
            StatItem {
                objectName: "planStatDone"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: "check_circle"; label: AppMessages.t("plan_stat_done"); value: cardState.doneCount; tint: planColors.done
            }
            StatItem {
                objectName: "planStatPace"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: "trending_up"; label: AppMessages.t("plan_stat_pace")
                value: AppMessages.t("plan_percent", { percent: cardState.percentage }); tint: AppTheme.colors.primary
            }
            StatItem {
                objectName: "planStatRemaining"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: "local_cafe"; label: AppMessages.t("plan_stat_remaining"); value: cardState.remaining; tint: planColors.undo
            }
        }

        // ---- progress strip ----
        RowLayout {
            visible: !cardState.missing
            width: parent.width
            PlanHeading {
                Layout.fillWidth: true
                Layout.topMargin: 0
                text: AppMessages.t("plan_progress_heading")
            }
            AppButton {
                id: allDaysButton
                objectName: "planViewAllDays"
                implicitHeight: 32
                leftPadding: 8
                rightPadding: 10
                onClicked: card.scheduleRequested()
                background: Rectangle {
                    radius: 16
                    color: allDaysButton.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.08) : "transparent"
                }
                contentItem: Row {
                    spacing: 4
                    AppIcon { name: "calendar_month"; size: 16; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("plan_view_all_days")
                        font: AppTheme.text.labelMedium.fontWith(13, 600)
                        color: AppTheme.colors.primary
                    }
                }
            }
        }
        ListView {
            id: chips
            objectName: "planDayChips"
            visible: !cardState.missing
            width: parent.width
            implicitHeight: 52
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: cardState.days
            currentIndex: Math.max(0, cardState.currentDay - 1)
            // The current day in view once the strip has its width (the card is sized after it is made).
            onWidthChanged: if (width > 0) positionViewAtIndex(currentIndex, ListView.Center)
            delegate: Item {
                id: chip
                required property int day
                required property bool completed
                required property bool current
                required property string weekLabel
                objectName: "planDayChip-" + day
                width: 34
                height: 52
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    text: chip.weekLabel
                    font: AppTheme.text.labelSmall.fontWith(9, 600)
                    color: AppTheme.colors.onSurfaceVariant
                }
                Rectangle {
                    id: dayDisc
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                    radius: 16
                    color: chip.completed ? planColors.done
                           : chip.current ? AppTheme.colors.primary
                           : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08)
                    border.width: !chip.completed && chip.current ? 2 : 0
                    border.color: AppTheme.colors.primary
                    Label {
                        anchors.centerIn: parent
                        text: chip.day
                        font: AppTheme.text.labelMedium.fontWith(12, 600)
                        color: chip.completed || chip.current ? AppTheme.onColor(dayDisc.color) : AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.dayRequested(chip.day)
                    }
                }
            }
        }
    }
}
