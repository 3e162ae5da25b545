import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reading streak: the current streak with today's status, four counts, the progress to the next
// goal, six achievements and a motivational panel, with the restore of a lost streak. Embedded (the
// library's Streak tab) the content alone; as a page, an app bar titled "Reading Streak" with share
// and refresh, and the bottom bar on the Bible destination.
Item {
    id: page
    objectName: "streakStatsPage"

    property bool embedded: false
    // The navigator that shows the page as a page of its own.
    property AppNavigator navigator: null

    readonly property alias pageState: statsState
    readonly property alias shareSheet: shareSheet
    readonly property alias restoreDialog: restoreDialog
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floatingBar: ColorProvider.floatingNavBar

    StreakStatsPageState { id: statsState }
    Component.onCompleted: statsState.loadStreakStats()

    function showSharePreview() {
        if (statsState.hasStats)
            shareSheet.open()
    }

    BibleGlassBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: page.glass && !page.embedded
    }

    Loader {
        anchors.fill: parent
        sourceComponent: page.embedded ? content : framed
    }

    Component {
        id: framed
        DestinationScaffold {
            navigator: page.navigator
            backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
            extendBody: page.floatingBar || page.glass
            bottomNavigationBar: ownBar.createObject(null)
            appBar: ToolBar {
                implicitHeight: 56
                background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
                AppIconButton {
                    objectName: "streakBack"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("streak_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    objectName: "streakTitle"
                    anchors.centerIn: parent
                    text: AppMessages.t("reading_streak")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    AppIconButton {
                        objectName: "streakShare"
                        enabled: !statsState.loading
                        opacity: enabled ? 1 : 0.4
                        iconName: "share"
                        iconSize: 22
                        tint: AppTheme.components.appBar.foreground
                        tip: AppMessages.t("streak_share_tooltip")
                        onClicked: page.showSharePreview()
                    }
                    AppIconButton {
                        objectName: "streakRefresh"
                        iconName: "refresh"
                        iconSize: 22
                        tint: AppTheme.components.appBar.foreground
                        tip: AppMessages.t("streak_refresh_tooltip")
                        onClicked: statsState.refresh()
                    }
                }
            }
            Loader {
                anchors.fill: parent
                sourceComponent: content
            }
        }
    }

    Component {
        id: ownBar
        CustomBottomNavigationBar {
            selectedIndex: 1
            floating: page.floatingBar
            blurSource: backdrop
            navigator: page.navigator
        }
    }

    Component {
        id: content
        Item {
            BusyIndicator {
                objectName: "streakLoading"
                anchors.centerIn: parent
                visible: statsState.loading
                running: visible
            }
            StreakStatsContent {
                anchors.fill: parent
                visible: !statsState.loading
                pageState: statsState
                embedded: page.embedded
                bottomSpace: page.embedded ? 24 : page.floatingBar ? 96 : 16
                onRestoreRequested: restoreDialog.open()
            }
        }
    }

    StreakRestoreDialog {
        id: restoreDialog
        onRestored: statsState.loadStreakStats()
        onCompleted: restored => { if (restored) statsState.loadStreakStats() }
    }

    StreakSharePreviewSheet {
        id: shareSheet
        currentStreak: statsState.currentStreak
        longestStreak: statsState.longestStreak
        totalReadDays: statsState.totalReadDays
        readToday: statsState.readToday
    }
}
