import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One prayer: its title (with "Answered" for an answered one) and menu, the body in up to three lines,
// the linked verses, the answer note, the confession in English and Amharic, and the date line.
Rectangle {
    id: card

    required property int index
    required property string entryId
    required property string title
    required property string body
    required property var linkedVerses
    required property string answerNote
    required property bool isAnswered
    required property string dateLine
    required property string editLabel

    signal editRequested()
    signal answerRequested()
    signal deleteRequested()

    readonly property bool glass: ColorProvider.glassUiEnabled

    implicitHeight: content.implicitHeight + 28
    radius: 16
    color: glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        anchors.rightMargin: 6
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "prayerCardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: AppTheme.text.titleMedium.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Rectangle {
                visible: card.isAnswered
                implicitWidth: badge.implicitWidth + 14
                implicitHeight: badge.implicitHeight + 6
                radius: 8
                color: BibleGlass.withOpacity(AppTheme.colors.tertiary, 0.15)
                Label {
                    id: badge
                    anchors.centerIn: parent
                    text: AppMessages.t("prayer_answered_badge")
                    font: AppTheme.text.labelSmall.fontWith(0, 600)
                    color: AppTheme.colors.tertiary
                }
            }
            AppIconButton {
                id: menuButton
                objectName: "prayerMenu"
                iconName: "more_vert"
                iconSize: 20
                tip: AppMessages.t("prayer_more_tip")
                onClicked: menu.popup(menuButton, 0, menuButton.height)
            }
        }

        Label {
            objectName: "prayerCardBody"
            visible: card.body !== ""
            Layout.fillWidth: true
            Layout.rightMargin: 8
            text: card.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }

        Flow {
            objectName: "prayerCardVerses"
            visible: card.linkedVerses.length > 0
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: card.linkedVerses
                Rectangle {
                    required property string modelData
                    objectName: "prayerVerse-" + modelData
                    implicitWidth: verseLabel.implicitWidth + 16
                    implicitHeight: verseLabel.implicitHeight + 8
                    radius: 8
                    color: AppTheme.colors.secondaryContainer
                    Label {
                        id: verseLabel
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font: AppTheme.text.labelSmall.font
                        color: AppTheme.colors.onSecondaryContainer
                    }
                }
            }
        }

        Rectangle {
            objectName: "prayerCardAnswerNote"
            visible: card.isAnswered && card.answerNote !== ""
            Layout.fillWidth: true
            Layout.rightMargin: 8
            implicitHeight: noteColumn.implicitHeight + 20
            radius: 10
            color: BibleGlass.withOpacity(AppTheme.colors.tertiary, 0.1)
            Column {
                id: noteColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                spacing: 4
                Label {
                    text: AppMessages.t("prayer_answer_note")
                    font: AppTheme.text.labelMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    width: parent.width
                    text: card.answerNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppTheme.text.bodySmall.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
        }

        // The confession, in both languages whatever the interface language.
        Rectangle {
            Layout.fillWidth: true
            Layout.rightMargin: 8
            implicitHeight: confession.implicitHeight + 20
            radius: 10
            color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.08)
            Column {
                id: confession
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                spacing: 4
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.isAnswered ? AppMessages.t("prayer_confession_answered")
                                          : AppMessages.t("prayer_confession_active")
                    font: AppTheme.text.bodySmall.fontWith(0, 600)
                    color: AppTheme.colors.primary
                }
                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.isAnswered ? AppMessages.t("prayer_confession_answered_amharic")
                                          : AppMessages.t("prayer_confession_active_amharic")
                    font: AppTheme.text.bodySmall.font
                    color: AppTheme.colors.primary
                }
            }
        }

        Label {
            objectName: "prayerCardDate"
            text: card.dateLine
            font: AppTheme.text.labelSmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Menu {
        id: menu
        MenuItem {
            objectName: "prayerEdit"
            text: card.editLabel
            onTriggered: card.editRequested()
        }
        MenuItem {
            objectName: "prayerMarkAnswered"
            visible: !card.isAnswered
            height: visible ? implicitHeight : 0
            text: AppMessages.t("prayer_mark_answered")
            onTriggered: card.answerRequested()
        }
        MenuItem {
            objectName: "prayerDelete"
            text: AppMessages.t("common_delete")
            onTriggered: card.deleteRequested()
            contentItem: Label {
                text: AppMessages.t("common_delete")
                verticalAlignment: Text.AlignVCenter
                color: AppTheme.colors.error
                font: AppTheme.text.bodyMedium.font
            }
        }
    }
}
