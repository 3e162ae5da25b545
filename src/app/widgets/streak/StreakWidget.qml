import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The streak summary card: the current streak with its level icon, the longest streak, the total of
// reading days and today's status; right after a streak was lost, "Restore Lost Streak". It reads
// the streak once when made and again after a restore. `tap` runs when the card is tapped.
Item {
    id: card
    objectName: "streakWidget"

    signal tap()

    readonly property alias widgetState: widgetState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property color accent: widgetState.readToday ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant

    implicitWidth: 360
    implicitHeight: widgetState.loading ? 80 : content.implicitHeight

    StreakWidgetState { id: widgetState }
    StreakLevel { id: level; currentStreak: widgetState.currentStreak }
    Component.onCompleted: widgetState.loadStreakInfo()

    Rectangle {
        objectName: "streakWidgetPlaceholder"
        anchors.fill: parent
        visible: widgetState.loading
        radius: 16
        color: ColorProvider.isDarkMode ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04)
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }

    ColumnLayout {
        id: content
        width: parent.width
        visible: !widgetState.loading
        spacing: 10
        // Scales and fades in once loaded.
        scale: 0.8
        opacity: 0
        transformOrigin: Item.Center

        states: State {
            name: "shown"
            when: !widgetState.loading
            PropertyChanges { target: content; scale: 1; opacity: 1 }
        }
        transitions: Transition {
            to: "shown"
            NumberAnimation { property: "scale"; duration: 800; easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.4 }
            NumberAnimation { property: "opacity"; duration: 800; easing.type: Easing.InQuad }
        }

        AbstractButton {
            id: summary
            objectName: "streakWidgetCard"
            Layout.fillWidth: true
            implicitHeight: summaryColumn.implicitHeight + 32
            Accessible.name: AppMessages.t("streak_current_streak") + " " + widgetState.currentStreak
            onClicked: card.tap()
            background: StreakPanel { highlight: widgetState.readToday ? AppTheme.colors.primary : "transparent" }
            contentItem: Item {}

            ColumnLayout {
                id: summaryColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                spacing: 14
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: AppMessages.t("streak_current_streak")
                            font: AppTheme.text.labelLarge.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Row {
                            spacing: 6
                            Label {
                                id: currentFigure
                                objectName: "streakWidgetCurrent"
                                text: widgetState.currentStreak
                                font: AppTheme.text.headlineMedium.fontWith(34, 800)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                objectName: "streakWidgetDays"
                                anchors.baseline: currentFigure.baseline
                                text: AppMessages.t("days")
                                font: AppTheme.text.titleMedium.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                    Rectangle {
                        objectName: "streakWidgetLevel"
                        Layout.preferredWidth: 56
                        Layout.preferredHeight: 56
                        radius: 14
                        color: BibleGlass.withOpacity(card.accent, 0.14)
                        AppIcon { objectName: "streakWidgetLevelIcon"; anchors.centerIn: parent; name: level.icon; size: 32; color: card.accent }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: [
                            { name: "streakWidgetLongest", value: String(widgetState.longestStreak), label: AppMessages.t("streak_longest"), icon: "" },
                            { name: "streakWidgetTotal", value: String(widgetState.totalReadDays), label: AppMessages.t("streak_total"), icon: "" },
                            { name: "streakWidgetStatus", value: "", label: AppMessages.t(widgetState.readToday ? "streak_active" : "streak_pending"),
                              icon: widgetState.readToday ? "check_circle" : "schedule" }
                        ]
                        Rectangle {
                            id: tile
                            required property var modelData
                            required property int index
                            readonly property bool status: index === 2
                            objectName: modelData.name
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 58
                            radius: 12
                            color: status ? BibleGlass.withOpacity(card.accent, 0.12)
                                          : BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05)
                            Column {
                                anchors.centerIn: parent
                                spacing: 2
                                Label {
                                    objectName: tile.objectName + "Value"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: !tile.status
                                    text: tile.modelData.value
                                    font: AppTheme.text.titleMedium.fontWith(0, 800)
                                    color: AppTheme.colors.onSurface
                                }
                                AppIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: tile.status
                                    name: tile.modelData.icon
                                    size: 20
                                    color: card.accent
                                }
                                Label {
                                    objectName: tile.objectName + "Label"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: tile.modelData.label
                                    font: AppTheme.text.labelMedium.font
                                    color: tile.status ? card.accent : AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }

        StreakRestoreButton {
            objectName: "streakWidgetRestore"
            Layout.fillWidth: true
            visible: widgetState.showRestoreButton
            onClicked: restoreDialog.open()
        }
    }

    StreakRestoreDialog {
        id: restoreDialog
        onRestored: widgetState.loadStreakInfo()
        onCompleted: restored => { if (restored) widgetState.loadStreakInfo() }
    }
}
