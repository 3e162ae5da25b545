import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// Today's guided session, one step at a time: the verse of the day to read, the active reading plans
// to keep up, a prayer to write, the verses due for review. A step done or skipped is recorded for
// the day and the next open step fades in; when all are recorded the completion card shows. Opened
// from the Today page's guided-session card, closed by back or the close button.
Item {
    id: page
    objectName: "guidedTodayPage"

    property AppNavigator navigator: null
    property RouteHost route: null

    readonly property alias pageState: guided
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool amharic: ColorProvider.appLanguage === "am"
    // The prayer step's fields, kept while the step is rebuilt.
    property string prayerTitle
    property string prayerBody
    property bool awaitingReturn: false

    GuidedTodayPageState {
        id: guided
        provider: MainProvider
        planProvider: ReadingPlanProvider
        onPrayerSaved: {
            page.prayerTitle = ""
            page.prayerBody = ""
        }
    }

    // Pushes a page above this one; its return reloads the session.
    function open(component, properties) {
        if (!page.navigator)
            return
        page.awaitingReturn = true
        page.navigator.pushPage(component, properties || {})
    }
    onVisibleChanged: {
        if (visible && awaitingReturn) {
            awaitingReturn = false
            guided.loadData()
        }
    }
    function openReader() {
        const verse = guided.scriptureVerse()
        if (verse && page.navigator && page.navigator.pages)
            page.open(page.navigator.pages.routePage(1), { initialVerse: verse, startTour: false })
    }
    // The reader becomes the only route, at the first of today's readings.
    function startTodaysReading() {
        const verse = guided.readingVerse()
        if (verse && page.navigator && page.navigator.pages)
            page.navigator.replaceAll("HomePage", page.navigator.pages.routePage(1), { startTour: false, initialVerse: verse }, 0)
    }

    Component { id: prayerPage; PrayerJournalPage {} }
    Component { id: memorizationPage; MemorizationPage {} }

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
                anchors.leftMargin: 20
                anchors.rightMargin: 8
                Label {
                    objectName: "guidedTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("today_session_title")
                    elide: Text.ElideRight
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
                AppIconButton {
                    objectName: "guidedClose"
                    iconName: "close"
                    iconSize: 24
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("common_cancel")
                    onClicked: if (page.navigator && page.navigator.depth > 1) page.navigator.pop()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "guidedLoading"
                anchors.centerIn: parent
                visible: guided.status === TodayPageState.Loading
                running: visible
            }

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: guided.status === TodayPageState.Failed
                spacing: 16
                Label {
                    objectName: "guidedError"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: AppMessages.t("today_load_error")
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodyLarge.font
                    color: AppTheme.colors.onSurface
                }
                GuidedButton {
                    objectName: "guidedRetry"
                    Layout.alignment: Qt.AlignHCenter
                    kind: GuidedButton.Tonal
                    text: AppMessages.t("today_retry")
                    onClicked: guided.loadData()
                }
            }

            Flickable {
                id: list
                objectName: "guidedList"
                anchors.fill: parent
                visible: guided.status === TodayPageState.Ready
                contentWidth: width
                contentHeight: column.implicitHeight + 48
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    width: Math.min(list.width - 32, 720)
                    x: (list.width - width) / 2
                    y: 16
                    spacing: 20

                    // ---- progress ----
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "guidedProgressTitle"
                                Layout.fillWidth: true
                                text: guided.sessionComplete ? AppMessages.t("today_session_complete")
                                                      : AppMessages.t("today_session_progress", { done: guided.done, total: guided.total })
                                wrapMode: Text.Wrap
                                font: AppTheme.text.titleMedium.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                objectName: "guidedPercent"
                                text: guided.percent + "%"
                                font: AppTheme.text.titleMedium.fontWith(0, 700)
                                color: AppTheme.colors.primary
                            }
                        }
                        ProgressBar {
                            objectName: "guidedProgressBar"
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            value: guided.fraction
                            Accessible.name: AppMessages.t("today_session_progress", { done: guided.done, total: guided.total })
                        }
                    }

                    // ---- the current step, or the completion ----
                    Loader {
                        id: stepLoader
                        objectName: "guidedStepLoader"
                        Layout.fillWidth: true
                        readonly property string step: guided.sessionComplete ? "" : guided.currentStep
                        visible: step !== ""
                        sourceComponent: step === "" ? null : stepCard
                        onStepChanged: if (step !== "") fadeIn.restart()
                        NumberAnimation { id: fadeIn; target: stepLoader; property: "opacity"; from: 0; to: 1; duration: 220 }
                    }
                    Rectangle {
                        objectName: "guidedCompleteCard"
                        Layout.fillWidth: true
                        visible: guided.sessionComplete
                        implicitHeight: doneRow.implicitHeight + 40
                        radius: 18
                        color: AppTheme.colors.primaryContainer
                        RowLayout {
                            id: doneRow
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 20 }
                            spacing: 14
                            AppIcon {
                                name: "check_circle"
                                size: 32
                                color: AppTheme.colors.onPrimaryContainer
                            }
                            Label {
                                objectName: "guidedCompleteHint"
                                Layout.fillWidth: true
                                text: AppMessages.t("today_session_complete_hint")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.bodyLarge.font
                                color: AppTheme.colors.onPrimaryContainer
                            }
                        }
                    }
                }
            }
        }
    }

    // The frame of every step: icon, label in capitals, title, then the step's content.
    Component {
        id: stepCard
        DashboardCard {
            id: card
            objectName: "guidedStep-" + step
            readonly property string step: stepLoader.step
            readonly property var look: ({
                "scripture": { icon: "menu_book", labelKey: "today_session_step_scripture", titleKey: "today_session_read_title" },
                "plan": { icon: "calendar_month", labelKey: "today_session_step_plan", titleKey: "today_session_plan_title" },
                "prayer": { icon: "favorite_border", labelKey: "today_session_step_prayer", titleKey: "today_session_prayer_title" },
                "review": { icon: "psychology", labelKey: "today_session_step_review", titleKey: "today_session_review_title" }
            })[step]
            implicitHeight: cardColumn.implicitHeight + 48

            ColumnLayout {
                id: cardColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                spacing: 12
                AppIcon {
                    name: card.look.icon
                    size: 40
                    color: AppTheme.colors.primary
                }
                Label {
                    objectName: "guidedStepLabel"
                    Layout.fillWidth: true
                    text: AppMessages.t(card.look.labelKey).toUpperCase()
                    font.family: AppTheme.text.labelLarge.font.family
                    font.pixelSize: AppTheme.text.labelLarge.font.pixelSize
                    font.weight: Font.Bold
                    font.letterSpacing: 1.2
                    color: AppTheme.colors.primary
                }
                Label {
                    objectName: "guidedStepTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t(card.look.titleKey)
                    wrapMode: Text.Wrap
                    font: AppTheme.text.headlineSmall.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    sourceComponent: card.step === "scripture" ? scriptureContent
                                   : card.step === "plan" ? planContent
                                   : card.step === "prayer" ? prayerContent : reviewContent
                }
            }
        }
    }

    Component {
        id: scriptureContent
        ColumnLayout {
            spacing: 14
            Label {
                objectName: "guidedVerseText"
                Layout.fillWidth: true
                text: guided.verseText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: FontProvider.fontStyle.font.family !== "" ? FontProvider.fontStyle.font.family : "Abyssinica"
                font.pixelSize: 22
                lineHeight: 1.65
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: "guidedVerseReference"
                Layout.fillWidth: true
                text: guided.verseReference
                textFormat: Text.PlainText
                font: AppTheme.text.titleSmall.fontWith(0, 600)
                color: AppTheme.colors.primary
            }
            GuidedButton {
                objectName: "guidedOpenBible"
                kind: GuidedButton.Outlined
                iconName: "open_in_new"
                text: AppMessages.t("today_session_open_bible")
                onClicked: page.openReader()
            }
            GuidedButton {
                objectName: "guidedMarkRead"
                Layout.fillWidth: true
                iconName: "check"
                enabled: !guided.busy
                text: AppMessages.t("today_session_mark_read")
                onClicked: guided.complete("scripture")
            }
        }
    }

    Component {
        id: planContent
        ColumnLayout {
            spacing: 14
            Repeater {
                model: guided.activePlans
                ColumnLayout {
                    id: planEntry
                    required property int index
                    required property string planId
                    required property string title
                    required property string dayLabel
                    required property string readingsText
                    objectName: "guidedPlan-" + planId
                    Layout.fillWidth: true
                    spacing: 4
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        visible: planEntry.index > 0
                        implicitHeight: 1
                        color: AppTheme.colors.outlineVariant
                    }
                    Label {
                        Layout.fillWidth: true
                        text: planEntry.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppTheme.text.titleMedium.fontWith(0, 700)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        objectName: "guidedPlanDay-" + planEntry.planId
                        Layout.fillWidth: true
                        text: planEntry.dayLabel
                        font: AppTheme.text.labelLarge.font
                        color: AppTheme.colors.primary
                    }
                    Label {
                        objectName: "guidedPlanReadings-" + planEntry.planId
                        Layout.fillWidth: true
                        text: planEntry.readingsText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
            GuidedButton {
                objectName: "guidedStartReading"
                kind: GuidedButton.Outlined
                iconName: "open_in_new"
                text: AppMessages.t("today_plan_read")
                onClicked: page.startTodaysReading()
            }
            GuidedButton {
                objectName: "guidedMarkPlan"
                Layout.fillWidth: true
                iconName: "check"
                enabled: !guided.busy
                text: AppMessages.t("today_session_mark_plan")
                onClicked: guided.markPlanStep()
            }
        }
    }

    Component {
        id: prayerContent
        ColumnLayout {
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("today_session_prayer_hint")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodyMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
            OutlinedTextField {
                id: subjectField
                objectName: "guidedPrayerSubject"
                Layout.fillWidth: true
                label: AppMessages.t("today_session_prayer_subject")
                text: page.prayerTitle
                onTextChanged: page.prayerTitle = text
                Keys.onReturnPressed: bodyField.forceActiveFocus()
                Keys.onEnterPressed: bodyField.forceActiveFocus()
                Connections {
                    target: page
                    function onPrayerTitleChanged() { if (subjectField.text !== page.prayerTitle) subjectField.text = page.prayerTitle }
                }
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(bodyField.implicitHeight, 4 * 24 + 16), 7 * 24 + 16)
                TextArea {
                    id: bodyField
                    objectName: "guidedPrayerText"
                    placeholderText: AppMessages.t("today_session_prayer_text")
                    topPadding: 24 // room for the label once typed into
                    wrapMode: TextEdit.Wrap
                    font: AppTheme.text.bodyLarge.font
                    color: AppTheme.colors.onSurface
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    text: page.prayerBody
                    onTextChanged: page.prayerBody = text
                    background: FieldOutline {
                        objectName: "guidedPrayerTextOutline"
                        field: bodyField
                        label: bodyField.placeholderText
                    }
                    Connections {
                        target: page
                        function onPrayerBodyChanged() { if (bodyField.text !== page.prayerBody) bodyField.text = page.prayerBody }
                    }
                }
            }
            GuidedButton {
                objectName: "guidedSavePrayer"
                Layout.fillWidth: true
                iconName: "save"
                enabled: !guided.busy
                text: AppMessages.t("today_session_save_prayer")
                onClicked: guided.savePrayer(page.prayerTitle, page.prayerBody)
            }
            DashboardTextButton {
                objectName: "guidedSkipPrayer"
                Layout.alignment: Qt.AlignHCenter
                enabled: !guided.busy
                text: AppMessages.t("today_session_skip")
                onClicked: guided.complete("prayer")
            }
            DashboardTextButton {
                objectName: "guidedOpenJournal"
                iconName: "history"
                text: AppMessages.t("today_session_open_journal")
                onClicked: page.open(prayerPage, { initialLinkedVerses: [], embedded: false })
            }
        }
    }

    Component {
        id: reviewContent
        ColumnLayout {
            spacing: 12
            readonly property int due: guided.memorizationDue
            Label {
                objectName: "guidedReviewText"
                Layout.fillWidth: true
                text: parent.due > 0 ? AppMessages.t("today_session_review_count", { count: parent.due })
                                     : AppMessages.t("today_session_review_empty")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodyLarge.font
                color: AppTheme.colors.onSurface
            }
            GuidedButton {
                objectName: "guidedOpenReview"
                visible: parent.due > 0
                iconName: "play_arrow"
                enabled: !guided.busy
                text: AppMessages.t("today_session_open_review")
                onClicked: page.open(memorizationPage)
            }
            DashboardTextButton {
                objectName: "guidedReviewComplete"
                visible: parent.due > 0
                iconName: "check"
                enabled: !guided.busy
                text: AppMessages.t("today_session_review_complete")
                onClicked: guided.complete("review")
            }
            DashboardTextButton {
                objectName: "guidedSkipReview"
                visible: parent.due > 0
                enabled: !guided.busy
                text: AppMessages.t("today_session_skip")
                onClicked: guided.complete("review")
            }
            GuidedButton {
                objectName: "guidedReviewContinue"
                visible: parent.due === 0
                iconName: "check"
                enabled: !guided.busy
                text: AppMessages.t("today_session_review_done")
                onClicked: guided.complete("review")
            }
        }
    }
}
