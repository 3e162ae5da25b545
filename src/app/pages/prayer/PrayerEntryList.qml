import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// One tab of the prayer journal: its prayers as cards, or its empty state.
Item {
    id: list

    property var model: null
    property bool answeredTab: false

    signal editRequested(string entryId)
    signal answerRequested(string entryId)
    signal deleteRequested(string entryId)

    AppEmptyState {
        objectName: list.answeredTab ? "prayerAnsweredEmpty" : "prayerActiveEmpty"
        anchors.fill: parent
        visible: list.model !== null && list.model.count === 0
        icon: "favorite_border"
        title: AppMessages.t(list.answeredTab ? "prayer_answered_title" : "prayer_empty_title")
        message: AppMessages.t(list.answeredTab ? "prayer_answered_hint" : "prayer_empty_hint")
    }

    ResponsiveCenter {
        anchors.fill: parent
        maxWidth: 900
        visible: list.model !== null && list.model.count > 0
        ListView {
            anchors.fill: parent
            clip: true
            spacing: 12
            topMargin: 12
            bottomMargin: 88
            model: list.model
            delegate: PrayerCard {
                objectName: (list.answeredTab ? "answeredCard" : "activeCard") + index
                width: ListView.view.width - 32
                x: 16
                onEditRequested: list.editRequested(entryId)
                onAnswerRequested: list.answerRequested(entryId)
                onDeleteRequested: list.deleteRequested(entryId)
            }
        }
    }
}
