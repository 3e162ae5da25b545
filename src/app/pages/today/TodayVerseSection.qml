import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The verse of the day on the Today page: "Verse of the day" over the loading bar until the verse is
// there (and until the reading state has loaded), the error with "Try again", or the compact verse
// card with "Share in Community" below it. The card is built afresh only when its identity changes
// (another verse, the theme's brightness, a return to the page).
ColumnLayout {
    id: section
    required property TodayPageState pageState
    property AppNavigator navigator: null
    signal shareRequested()

    spacing: 8

    ColumnLayout {
        Layout.fillWidth: true
        visible: section.pageState.verseStatus === TodayPageState.Loading
        spacing: 10
        Label {
            objectName: "todayVerseTitle"
            Layout.fillWidth: true
            text: AppMessages.t("today_verse")
            font: AppTheme.text.titleMedium.fontWith(0, 700)
            color: AppTheme.colors.onSurface
        }
        TodayLoadingBar {
            objectName: "todayVerseLoading"
            Layout.fillWidth: true
        }
    }

    DashboardError {
        objectName: "todayVerseError"
        Layout.fillWidth: true
        visible: section.pageState.verseStatus === TodayPageState.Failed
        onRetry: section.pageState.refresh()
    }

    DashboardCard {
        objectName: "todayVerseCard"
        Layout.fillWidth: true
        visible: section.pageState.verseStatus === TodayPageState.Ready
        implicitHeight: cardHolder.implicitHeight + 32

        Item {
            id: cardHolder
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            implicitHeight: childrenRect.height
            readonly property string cardKey: section.pageState.verseCardKey
            Repeater {
                model: cardHolder.cardKey !== "" ? [cardHolder.cardKey] : []
                VerseOfTheDayPage {
                    objectName: "todayVersePoster"
                    width: cardHolder.width
                    height: implicitHeight
                    compact: true
                    text: section.pageState.verseText
                    reference: section.pageState.verseReference
                    defaultPresetIndex: section.pageState.versePresetIndex
                    navigator: section.navigator
                }
            }
        }
    }

    DashboardTextButton {
        objectName: "todayShareCommunity"
        Layout.alignment: Qt.AlignRight
        visible: section.pageState.verseStatus === TodayPageState.Ready
        iconName: "people"
        text: AppMessages.t("today_share_community")
        onClicked: section.shareRequested()
    }
}
