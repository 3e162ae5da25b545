import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// Destination 0: a dashboard of the day. The date and a greeting, the verse of the day as a compact
// card with "Share in Community", the guided session's card, the active reading plans with today's
// readings, and the prayer, review and streak cards; each card leads to the page of its subject.
// The page keeps itself fresh (TodayPageState): at midnight, when the application becomes active,
// on pull-to-refresh, on the return from a page opened here and when it is shown again.
AppExitScope {
    id: page
    objectName: "todayPage"
    isAmharic: ColorProvider.appLanguage === "am"

    readonly property alias pageState: todayState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar

    TodayPageState {
        id: todayState
        provider: MainProvider
        planProvider: ReadingPlanProvider
        language: ColorProvider.appLanguage
        geezNumerals: FontProvider.useGeezNumbers
        darkTheme: AppTheme.isDark
        shown: page.visible
    }

    // Pushes a page above this one; its return refreshes the day.
    function open(component, properties) {
        if (!page.navigator)
            return
        todayState.pageOpened()
        page.navigator.pushPage(component, properties || {})
    }
    function openReadingPlans() {
        if (page.navigator && page.navigator.pages)
            page.open(page.navigator.pages.readingPlans())
    }
    // The reader becomes the only route, at the plan's first reading of today.
    function startReading(planId) {
        const verse = todayState.readingVerse(planId)
        if (verse && page.navigator && page.navigator.pages)
            page.navigator.replaceAll("HomePage", page.navigator.pages.routePage(1), { startTour: false, initialVerse: verse }, 0)
    }

    Component { id: guidedPage; GuidedTodayPage {} }
    Component { id: communityPage; CommunityPage {} }
    Component { id: prayerPage; PrayerJournalPage {} }
    Component { id: memorizationPage; MemorizationPage {} }
    Component { id: streakPage; StreakStatsPage { embedded: false } }

    BibleGlassBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: page.glass
    }

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        selectedIndex: 0
        navigator: page.navigator
        backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
        extendBody: page.glass || page.floating
        appBar: ToolBar {
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            Label {
                objectName: "todayTitle"
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: AppMessages.t("nav_today")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.components.appBar.foreground
            }
        }
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: 0
            floating: page.floating
            blurSource: backdrop
            navigator: page.navigator
            route: page.route
            insideDestinationPage: true
        }

        Flickable {
            id: list
            objectName: "todayList"
            anchors.fill: parent
            // Short content can be pulled too.
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            contentWidth: width
            contentHeight: content.implicitHeight + 20 + list.footRoom
            clip: true
            ScrollBar.vertical: ScrollBar {}

            // The floating bar covers the page's foot.
            readonly property real footRoom: frame.extendBody && frame.barShown ? 110 : 28
            readonly property real pullDistance: 72
            property bool pullArmed: false
            property bool pulling: false
            onContentYChanged: if (dragging && contentY < -pullDistance) pullArmed = true
            onDragEnded: {
                if (!pullArmed)
                    return
                pullArmed = false
                pulling = true
                todayState.refresh()
            }
            Connections {
                target: todayState
                function onChanged() { if (!todayState.refreshing) list.pulling = false }
            }

            BusyIndicator {
                objectName: "todayPullIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: -list.contentY - height - 8 > 0 ? -list.contentY - height - 8 : 8
                width: 32
                height: 32
                visible: list.pullArmed || (list.pulling && todayState.refreshing)
                running: visible
            }

            ColumnLayout {
                id: content
                width: Math.min(list.width - 32, 820)
                x: (list.width - width) / 2
                y: 12
                spacing: 18

                // ---- the day ----
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        objectName: "todayDateLine"
                        Layout.fillWidth: true
                        text: todayState.dateLine
                        wrapMode: Text.Wrap
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: AppTheme.colors.primary
                    }
                    DashboardHeading {
                        Layout.fillWidth: true
                        namePrefix: "todayGreeting"
                        title: AppMessages.t(todayState.greetingKey)
                        subtitle: AppMessages.t("today_welcome")
                    }
                }

                // ---- the verse of the day ----
                TodayVerseSection {
                    Layout.fillWidth: true
                    pageState: todayState
                    navigator: page.navigator
                    onShareRequested: page.open(communityPage, {
                        initialPassage: { "reference": todayState.verseReference, "text": todayState.verseText }
                    })
                }

                // ---- the guided session ----
                TodaySessionCard {
                    Layout.fillWidth: true
                    visible: todayState.sessionShown
                    pageState: todayState
                    onTapped: page.open(guidedPage)
                }

                // ---- the reading plans ----
                TodayPlansSection {
                    Layout.fillWidth: true
                    pageState: todayState
                    onBrowseRequested: page.openReadingPlans()
                    onReadingRequested: planId => page.startReading(planId)
                }

                // ---- the activity ----
                Label {
                    objectName: "todayRhythmTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: AppMessages.t("today_rhythm")
                    wrapMode: Text.Wrap
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                TodayLoadingBar {
                    objectName: "todayActivityLoading"
                    Layout.fillWidth: true
                    visible: todayState.activityStatus === TodayPageState.Loading
                }
                DashboardError {
                    objectName: "todayActivityError"
                    Layout.fillWidth: true
                    visible: todayState.activityStatus === TodayPageState.Failed
                    onRetry: todayState.refresh()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    visible: todayState.activityStatus === TodayPageState.Ready
                    DashboardActionCard {
                        objectName: "todayPrayerCard"
                        Layout.fillWidth: true
                        icon: "favorite_border"
                        title: AppMessages.t("today_pray")
                        subtitle: todayState.activePrayers > 0
                                  ? AppMessages.t("today_prayer_count", { count: todayState.activePrayers })
                                  : AppMessages.t("today_prayer_empty")
                        onTapped: page.open(prayerPage, { initialLinkedVerses: [], embedded: false })
                    }
                    DashboardActionCard {
                        objectName: "todayReviewCard"
                        Layout.fillWidth: true
                        icon: "psychology"
                        title: AppMessages.t("today_review")
                        subtitle: todayState.memorizationSaved === 0 ? AppMessages.t("today_review_empty")
                                  : todayState.memorizationDue > 0
                                    ? AppMessages.t("today_review_count", { count: todayState.memorizationDue })
                                    : AppMessages.t("today_review_done")
                        onTapped: page.open(memorizationPage)
                    }
                    DashboardActionCard {
                        objectName: "todayStreakCard"
                        Layout.fillWidth: true
                        icon: "local_fire_department"
                        title: AppMessages.t("today_streak")
                        subtitle: todayState.currentStreak > 0
                                  ? AppMessages.t("today_streak_count", { count: todayState.currentStreak })
                                  : AppMessages.t("today_streak_empty")
                        onTapped: page.open(streakPage)
                    }
                }
            }
        }
    }
}
