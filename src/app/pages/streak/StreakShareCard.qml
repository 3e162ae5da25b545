import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reading streak as a card to share, 400 wide: a diagonal gradient (teal to orange when today is
// counted, dark grey otherwise) with two faint circles, the header with today's status, the level
// icon and the current streak, a strip of best streak, total days and level, the verse line and the
// footer. Plain items and shapes only, so that a grab draws it the same at any size.
Item {
    id: card
    objectName: "streakShareCard"

    property int currentStreak: 0
    property int longestStreak: 0
    property int totalReadDays: 0
    property bool readToday: false
    // The verse line in Amharic (the sheet gives it).
    property string verseLine

    readonly property real radius: 24

    width: 400
    height: column.implicitHeight + 56

    StreakLevel { id: level; currentStreak: card.currentStreak }

    // Background: the rounded card filled with its gradient from the top left to the bottom right.
    DiagonalGradientBox {
        anchors.fill: parent
        radius: card.radius
        colors: card.readToday ? ["#004D60", "#006773", "#FF8C00"] : ["#2C2C2E", "#333335", "#3A3A3C"]
    }

    // Two faint circles partly outside the card, kept clear of its rounded corners.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            x: card.width - 100 - 80; y: -30 - 80
            width: 160; height: 160; radius: 80
            color: Qt.rgba(1, 1, 1, 0.05)
        }
        Rectangle {
            x: 85 - 60; y: card.height + 20 - 60
            width: 120; height: 120; radius: 60
            color: Qt.rgba(1, 1, 1, 0.05)
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
        spacing: 22

        // Header.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.15)
                AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 24; color: "white" }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("streak_card_app_name")
                    font: AppTheme.text.titleMedium.fontWith(18, 800)
                    color: "white"
                }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("streak_card_subtitle")
                    font: AppTheme.text.bodySmall.fontWith(12, 500)
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
            }
            Rectangle {
                id: statusChip
                objectName: "streakCardStatus"
                implicitWidth: statusRow.implicitWidth + 20
                implicitHeight: 28
                radius: 14
                color: card.readToday ? "#4CAF50" : "#E53935"
                Row {
                    id: statusRow
                    anchors.centerIn: parent
                    spacing: 4
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.readToday
                        name: "check"
                        size: 16
                        color: AppTheme.onColor(statusChip.color)
                    }
                    Label {
                        objectName: "streakCardStatusText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t(card.readToday ? "streak_active" : "streak_pending")
                        font: AppTheme.text.labelMedium.fontWith(12, 700)
                        color: AppTheme.onColor(statusChip.color)
                    }
                }
            }
        }

        // The level icon and the current streak.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 88
            Layout.preferredHeight: 88
            radius: 44
            color: Qt.rgba(1, 1, 1, 0.15)
            AppIcon { objectName: "streakCardLevelIcon"; anchors.centerIn: parent; name: level.icon; size: 52; color: "white" }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "streakCardCurrent"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: card.currentStreak
                font: AppTheme.text.headlineMedium.fontWith(72, 900)
                color: "white"
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("streak_card_day_streak")
                font.family: AppTheme.text.labelLarge.font.family
                font.pixelSize: 15
                font.weight: Font.Bold
                font.letterSpacing: 4
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }

        // Best, total days and level.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 86
            radius: 16
            // Darkening, as the verse line's box: white reads on it over the gradient's light orange end.
            color: Qt.rgba(0, 0, 0, 0.22)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 0
                Repeater {
                    model: [
                        { icon: "emoji_events", value: String(card.longestStreak), label: AppMessages.t("streak_card_best") },
                        { icon: "calendar_today", value: String(card.totalReadDays), label: AppMessages.t("streak_card_total_days") },
                        { icon: level.icon, value: level.name, label: AppMessages.t("streak_card_level") }
                    ]
                    Item {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Rectangle {
                            visible: index > 0
                            width: 1
                            height: parent.height * 0.6
                            anchors.verticalCenter: parent.verticalCenter
                            color: Qt.rgba(1, 1, 1, 0.25)
                        }
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: modelData.icon; size: 20; color: "white" }
                            Label {
                                objectName: "streakCardStat" + index
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.value
                                font: AppTheme.text.titleMedium.fontWith(17, 800)
                                color: "white"
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.label
                                font: AppTheme.text.labelSmall.fontWith(11, 500)
                                color: Qt.rgba(1, 1, 1, 0.85)
                            }
                        }
                    }
                }
            }
        }

        // The verse line.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: verse.implicitHeight + 24
            radius: 12
            color: Qt.rgba(0, 0, 0, 0.22)
            Label {
                id: verse
                objectName: "streakCardVerse"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: card.verseLine
                font.family: "Abyssinica SIL"
                font.pixelSize: 14
                font.italic: true
                color: "white"
            }
        }

        // Footer.
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Rectangle { Layout.preferredWidth: 24; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.5) }
            Label {
                text: AppMessages.t("streak_card_footer")
                font: AppTheme.text.labelMedium.fontWith(12, 600)
                color: Qt.rgba(1, 1, 1, 0.9)
                // The gradient's middle, where the footer lies, is too light for white and too dark for black.
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                background: Rectangle { radius: height / 2; color: Qt.rgba(0, 0, 0, 0.22) }
            }
            Rectangle { Layout.preferredWidth: 24; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.5) }
        }
    }
}
