import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Add Prayer" / "Edit Prayer": title, prayer, the answer note of an answered prayer, and the linked
// verses. The sheet stores the prayer itself and closes only once it is stored; when the store did not
// take it, the sheet stays open with what was typed and says so. A blank title does nothing.
Drawer {
    id: sheet
    objectName: "addPrayerSheet"

    readonly property alias sheetState: sheetState

    // The prayer was stored.
    signal saved()

    function openForAdding(initialVerses) {
        sheetState.startAdding(initialVerses || [])
        open()
    }
    function openForEditing(entryId) {
        if (sheetState.startEditing(entryId))
            open()
    }
    function save() {
        if (sheetState.save()) {
            close()
            return
        }
        if (sheetState.saveError !== "")
            AppFeedback.error(sheetState.saveError)
    }

    AddPrayerSheetState {
        id: sheetState
        onSaved: sheet.saved()
    }

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 24, parent ? parent.height : column.implicitHeight)
    modal: true
    interactive: false
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }
    onOpened: titleField.forceActiveFocus()
    EscapeCloses { sheet: sheet }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Math.max(20, (parent.width - 640) / 2)
            y: 12
            width: Math.min(parent.width - 40, 640)
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 36; height: 4; radius: 2
                color: AppTheme.colors.outlineVariant
            }
            Label {
                objectName: "prayerSheetHeading"
                text: sheetState.heading
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            PrayerField {
                label: AppMessages.t("prayer_title_label")
                OutlinedTextField {
                    id: titleField
                    objectName: "prayerTitleField"
                    Layout.fillWidth: true
                    placeholderText: AppMessages.t("prayer_title_hint")
                    text: sheetState.title
                    onTextEdited: sheetState.title = text
                }
            }
            PrayerField {
                label: AppMessages.t("prayer_text_label")
                TextArea {
                    id: bodyField
                    objectName: "prayerBodyField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(Math.max(implicitHeight, 2 * font.pixelSize * 1.6 + topPadding + bottomPadding),
                                                     4 * font.pixelSize * 1.6 + topPadding + bottomPadding)
                    background: FieldOutline { focused: bodyField.activeFocus }
                    color: AppTheme.colors.onSurface
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: sheetState.body
                    onTextChanged: if (text !== sheetState.body) sheetState.body = text
                }
            }
            PrayerField {
                visible: sheetState.showsAnswerNote
                label: AppMessages.t("prayer_answer_note_label")
                TextArea {
                    id: answerField
                    objectName: "prayerAnswerNoteField"
                    background: FieldOutline { focused: answerField.activeFocus }
                    color: AppTheme.colors.onSurface
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(Math.max(implicitHeight, 2 * font.pixelSize * 1.6 + topPadding + bottomPadding),
                                                     4 * font.pixelSize * 1.6 + topPadding + bottomPadding)
                    placeholderText: AppMessages.t("prayer_answer_note_hint")
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: sheetState.answerNote
                    onTextChanged: if (text !== sheetState.answerNote) sheetState.answerNote = text
                }
            }
            Flow {
                objectName: "prayerSheetVerses"
                visible: sheetState.verses.count > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: sheetState.verses
                    Rectangle {
                        id: verseChip
                        required property string reference
                        required property int index
                        implicitWidth: verseRow.implicitWidth + 16
                        implicitHeight: 32
                        radius: 8
                        color: AppTheme.colors.secondaryContainer
                        Row {
                            id: verseRow
                            anchors.centerIn: parent
                            spacing: 4
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: verseChip.reference
                                textFormat: Text.PlainText
                                font: AppTheme.text.labelMedium.font
                                color: AppTheme.colors.onSecondaryContainer
                            }
                            AppIconButton {
                                objectName: "prayerSheetVerseRemove" + verseChip.index
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                iconName: "close"
                                iconSize: 14
                                tint: AppTheme.colors.onSecondaryContainer
                                tip: AppMessages.t("common_remove")
                                onClicked: sheetState.removeVerse(verseChip.index)
                            }
                        }
                    }
                }
            }
            AppButton {
                objectName: "prayerSheetSave"
                Layout.fillWidth: true
                implicitHeight: 48
                text: sheetState.saveLabel
                onClicked: sheet.save()
                background: Rectangle { radius: 24; color: AppTheme.colors.primary }
                contentItem: Label {
                    text: parent.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: AppTheme.text.labelLarge.fontWith(0, 600)
                    color: AppTheme.colors.onPrimary
                }
            }
        }
    }

    component FieldOutline: Rectangle {
        property bool focused: false
        radius: 6
        color: "transparent"
        border.width: focused ? 2 : 1
        border.color: focused ? AppTheme.colors.primary : AppTheme.colors.outline
    }

    // An outlined field with its label above.
    component PrayerField: ColumnLayout {
        property string label
        default property alias content: holder.data
        Layout.fillWidth: true
        spacing: 4
        Label {
            text: parent.label
            font: AppTheme.text.labelLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
        ColumnLayout {
            id: holder
            Layout.fillWidth: true
        }
    }
}
