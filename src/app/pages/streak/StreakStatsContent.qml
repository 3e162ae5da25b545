import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The content of the streak statistics page, scrolling, at most 900 wide: the main card, the four
// counts, the progress to the next goal, the achievements and the motivational panel. It slides up
// and fades in once, after the first load.
Flickable {
    id: flick
    objectName: "streakStatsContent"

    property StreakStatsPageState pageState: null
    property bool embedded: false
    property real bottomSpace: 16
    signal restoreRequested()

    readonly property color accent: pageState && pageState.readToday ? AppTheme.colors.primary : "#FF9800"
    // What a panel shows behind its texts: its surface, or in glass the page (its faint white tint
    // lies over the backdrop's wash, which is darker than the page).
    readonly property color panelColor: ColorProvider.glassUiEnabled ? AppTheme.scaffoldBackground : AppTheme.colors.surfaceContainerLow
    // How much more than the ratio an accent's shade asks for: in glass the backdrop's wash and light
    // bleeds under a panel shift from place to place, so the page's colour is only near what lies there.
    readonly property real inkMargin: ColorProvider.glassUiEnabled ? 1.15 : 1
    // The accent as text and icons on its own tint over the main card.
    readonly property color accentInk: AppTheme.legibleAccent(accent, Qt.tint(panelColor, BibleGlass.withOpacity(accent, 0.14)), 4.5 * inkMargin)

    contentWidth: width
    contentHeight: column.implicitHeight + 16 + bottomSpace
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    StreakLevel { id: level; currentStreak: flick.pageState ? flick.pageState.currentStreak : 0 }

    // The entrance: from 50 below its place and transparent, over 1 s.
    property real slide: 1
    NumberAnimation on slide { from: 1; to: 0; duration: 1000; easing.type: Easing.OutCubic; running: flick.visible }

    ColumnLayout {
        id: column
        objectName: "streakStatsColumn"
        x: (flick.width - width) / 2
        y: 16 + 50 * flick.slide
        opacity: 1 - flick.slide
        width: Math.min(flick.width, 900) - 32
        spacing: 20

        // Main card.
        Item {
            objectName: "streakMainCard"
            Layout.fillWidth: true
            implicitHeight: mainColumn.implicitHeight + 40
            StreakPanel { anchors.fill: parent; radius: 20 }
            ColumnLayout {
                id: mainColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 12
                Rectangle {
                    objectName: "streakLevelIcon"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    radius: 48
                    color: BibleGlass.withOpacity(flick.accent, 0.14)
                    AppIcon { objectName: "streakLevelGlyph"; anchors.centerIn: parent; name: level.icon; size: 60; color: flick.accentInk }
                }
                Label {
                    objectName: "streakText"
                    Layout.alignment: Qt.AlignHCenter
                    text: flick.pageState ? flick.pageState.streakText : ""
                    font: AppTheme.text.headlineMedium.fontWith(36, 800)
                    color: AppTheme.colors.onSurface
                }
                Rectangle {
                    objectName: "streakTodayChip"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: chipRow.implicitWidth + 28
                    implicitHeight: 34
                    radius: 17
                    color: BibleGlass.withOpacity(flick.accent, 0.14)
                    border.color: BibleGlass.withOpacity(flick.accent, 0.4)
                    Behavior on color { ColorAnimation { duration: 400 } }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: flick.pageState && flick.pageState.readToday ? "check_circle" : "schedule"
                            size: 18
                            color: flick.accentInk
                        }
                        Label {
                            objectName: "streakTodayStatus"
                            anchors.verticalCenter: parent.verticalCenter
                            text: flick.pageState ? flick.pageState.todayStatus : ""
                            font: AppTheme.text.labelLarge.fontWith(0, 700)
                            color: flick.accentInk
                        }
                    }
                }
                StreakRestoreButton {
                    objectName: "streakRestore"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: flick.pageState !== null && flick.pageState.showRestoreButton
                    onClicked: flick.restoreRequested()
                }
            }
        }

        // Counts, scrolling sideways when the row is wider than the page.
        Flickable {
            objectName: "streakCounts"
            Layout.fillWidth: true
            implicitHeight: 72
            contentWidth: countsRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: countsRow
                spacing: 10
                Repeater {
                    model: flick.pageState ? [
                        { name: "streakCountCurrent", label: AppMessages.t("streak_current"), value: flick.pageState.currentStreak },
                        { name: "streakCountLongest", label: AppMessages.t("streak_longest"), value: flick.pageState.longestStreak },
                        { name: "streakCountTotal", label: AppMessages.t("streak_total"), value: flick.pageState.totalReadDays },
                        { name: "streakCountSinceStart", label: AppMessages.t("streak_since_start"), value: flick.pageState.daysSinceFirstRead }
                    ] : []
                    Item {
                        id: pill
                        required property var modelData
                        objectName: modelData.name
                        width: Math.max(96, pillColumn.implicitWidth + 32)
                        height: 72
                        StreakPanel { anchors.fill: parent; radius: 36 }
                        Column {
                            id: pillColumn
                            anchors.centerIn: parent
                            spacing: 2
                            Label {
                                objectName: pill.objectName + "Value"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: pill.modelData.value
                                font: AppTheme.text.titleLarge.fontWith(0, 800)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: pill.modelData.label
                                font: AppTheme.text.labelMedium.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }

        // Progress to the next goal.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "streakProgressTitle"
                Layout.fillWidth: true
                text: flick.pageState ? flick.pageState.progressTitle : ""
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Rectangle {
                id: progressBar
                objectName: "streakProgressBar"
                Layout.fillWidth: true
                implicitHeight: 18
                radius: 9
                color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.1)
                Rectangle {
                    id: progressFill
                    objectName: "streakProgressFill"
                    width: parent.width * (flick.pageState ? flick.pageState.progress : 0)
                    height: parent.height
                    radius: 9
                    color: flick.accent
                }
                // The percentage, centred: its part over the fill in the fill's own text colour, the rest
                // in the page's, so that past half way it still reads.
                Item {
                    x: fillPart.width
                    width: parent.width - fillPart.width
                    height: parent.height
                    clip: true
                    Label {
                        id: percent
                        objectName: "streakProgressPercent"
                        x: (progressBar.width - width) / 2 - parent.x
                        anchors.verticalCenter: parent.verticalCenter
                        text: flick.pageState ? flick.pageState.percentText : ""
                        font: AppTheme.text.labelSmall.fontWith(11, 800)
                        color: AppTheme.colors.onSurface
                    }
                }
                Item {
                    id: fillPart
                    width: progressFill.width
                    height: parent.height
                    clip: true
                    Label {
                        objectName: "streakProgressPercentOnFill"
                        x: (progressBar.width - width) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        text: percent.text
                        font: percent.font
                        color: AppTheme.onColor(flick.accent)
                    }
                }
            }
        }

        // Achievements.
        Label {
            Layout.fillWidth: true
            text: AppMessages.t("streak_achievements")
            font: AppTheme.text.titleMedium.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        Flow {
            objectName: "streakAchievements"
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: flick.pageState ? flick.pageState.achievements : null
                Item {
                    id: tile
                    required property string name
                    required property string description
                    required property string icon
                    required property color colour
                    required property bool achieved
                    required property int index
                    // What the tile shows behind its texts: the panel, with the achievement's tint.
                    readonly property color behind: Qt.tint(flick.panelColor, achieved ? BibleGlass.withOpacity(colour, 0.1) : "transparent")
                    readonly property color shade: achieved ? AppTheme.legibleAccent(colour, behind, 4.5 * flick.inkMargin) : AppTheme.colors.onSurfaceVariant
                    objectName: "streakAchievement" + index
                    width: 150
                    height: tileColumn.implicitHeight + 24
                    StreakPanel { anchors.fill: parent; radius: 14; highlight: tile.achieved ? tile.colour : "transparent" }
                    Rectangle {
                        anchors.fill: parent
                        visible: tile.achieved
                        radius: 14
                        color: BibleGlass.withOpacity(tile.colour, 0.1)
                    }
                    ColumnLayout {
                        id: tileColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                        spacing: 4
                        AppIcon { Layout.alignment: Qt.AlignHCenter; name: tile.icon; size: 30; color: tile.shade }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: tile.name
                            font: AppTheme.text.labelLarge.fontWith(0, 700)
                            color: tile.shade
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: tile.description
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        AppIcon {
                            objectName: "streakAchieved" + tile.index
                            Layout.alignment: Qt.AlignHCenter
                            visible: tile.achieved
                            name: "check_circle"
                            size: 18
                            color: AppTheme.legibleAccent("#4CAF50", tile.behind, 3 * flick.inkMargin)
                        }
                    }
                }
            }
        }

        // Motivational panel.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: panelColumn.implicitHeight + 32
            radius: 16
            color: BibleGlass.withOpacity(flick.accent, 0.1)
            border.color: BibleGlass.withOpacity(flick.accent, 0.3)
            ColumnLayout {
                id: panelColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                spacing: 8
                Label {
                    objectName: "streakPanelText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: flick.pageState ? flick.pageState.panelText : ""
                    font: AppTheme.text.bodyLarge.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "streakMotivation"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: flick.pageState ? flick.pageState.motivationalMessage : ""
                    font.family: AppTheme.text.bodyMedium.font.family
                    font.pixelSize: AppTheme.text.bodyMedium.font.pixelSize
                    font.italic: true
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }
    }
}
