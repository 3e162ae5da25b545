import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Add note" / "Edit note": title, note, folder (with the folders in use as chips) and tags of the note
// on one verse or verse range. "Save" stores it in the notes (NoteStore) and closes; a blank note says
// "Please enter a note", and a save that did not reach the store keeps the dialog open with what was
// typed. Cancel, the close button, Escape or a tap outside close it without saving.
Dialog {
    id: dialog
    objectName: "noteDialog"

    readonly property alias dialogState: noteState

    // The reader: the note on a verse key ("Genesis-1-2", "Genesis-1-2-4"), new or stored.
    function openForKey(verseKey) {
        if (!noteState.startForKey(verseKey))
            return false
        open()
        return true
    }
    // The notes page: a listed note with its title, folder and tags.
    function openForNote(noteKey) {
        if (!noteState.startForNote(noteKey))
            return false
        open()
        return true
    }
    function saveNote() {
        if (noteState.save()) {
            close()
            return
        }
        if (noteState.saveError !== "")
            AppFeedback.error(noteState.saveError)
        else
            noteField.forceActiveFocus()
    }

    NoteDialogState {
        id: noteState
        noteStore: NoteStore
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    topPadding: 0
    bottomPadding: 0
    background: Rectangle {
        radius: 8
        color: AppTheme.colors.surfaceContainerHigh
    }
    onOpened: noteField.forceActiveFocus()

    header: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            spacing: 12
            AppIcon {
                name: noteState.editing ? "edit_note" : "note_add"
                size: 26
                color: AppTheme.colors.primary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "noteDialogHeading"
                    text: noteState.heading
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "noteDialogReference"
                    Layout.fillWidth: true
                    text: noteState.reference
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.primary
                }
            }
            AppIconButton {
                objectName: "noteDialogClose"
                iconName: "close"
                iconSize: 22
                tip: AppMessages.t("common_close")
                onClicked: dialog.close()
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
    }

    contentItem: Flickable {
        id: form
        implicitHeight: fields.implicitHeight + 40
        contentHeight: fields.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            x: 20
            y: 20
            width: form.width - 40
            spacing: 14

            NoteFormField {
                label: AppMessages.t("note_title_label")
                icon: "title"
                counter: titleField.length + "/" + titleField.maximumLength
                OutlinedTextField {
                    id: titleField
                    objectName: "noteTitleField"
                    Layout.fillWidth: true
                    maximumLength: 80
                    text: noteState.title
                    onTextEdited: noteState.title = text
                    Keys.onReturnPressed: noteField.forceActiveFocus()
                    Keys.onTabPressed: noteField.forceActiveFocus()
                }
            }

            NoteFormField {
                label: AppMessages.t("note_text_label")
                error: noteState.noteError
                TextArea {
                    id: noteField
                    objectName: "noteTextField"
                    readonly property real lineHeight: fontMetrics.height * 1.5
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(7 * lineHeight, Math.min(14 * lineHeight, contentHeight))
                                            + topPadding + bottomPadding
                    placeholderText: AppMessages.t("note_text_hint")
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: ColorProvider.fontSize
                    font.family: AppTheme.text.bodyLarge.font.family
                    text: noteState.text
                    onTextChanged: if (text !== noteState.text) noteState.text = text
                    color: AppTheme.colors.onSurface
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    background: Rectangle {
                        radius: 6
                        color: "transparent"
                        border.width: noteField.activeFocus ? 2 : 1
                        border.color: noteState.noteError !== "" ? AppTheme.colors.error
                                      : noteField.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
                    }
                    FontMetrics { id: fontMetrics; font: noteField.font }
                }
            }

            NoteFormField {
                label: AppMessages.t("note_folder_label")
                icon: "folder"
                OutlinedTextField {
                    id: folderField
                    objectName: "noteFolderField"
                    Layout.fillWidth: true
                    placeholderText: AppMessages.t("note_folder_hint")
                    text: noteState.folder
                    onTextEdited: noteState.folder = text
                }
            }

            Flow {
                objectName: "noteFolderChips"
                Layout.fillWidth: true
                visible: noteState.folders.count > 0
                spacing: 6
                Repeater {
                    model: noteState.folders
                    AbstractButton {
                        id: folderChip
                        required property string name
                        objectName: "noteFolderChip-" + name
                        implicitHeight: 30
                        implicitWidth: chipRow.implicitWidth + 20
                        Accessible.name: folderChip.name
                        onClicked: noteState.chooseFolder(folderChip.name)
                        background: Rectangle {
                            radius: 8
                            color: AppTheme.colors.surfaceContainerHighest
                            border.width: 1
                            border.color: AppTheme.colors.outlineVariant
                        }
                        contentItem: Item {
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                AppIcon { name: "folder"; size: 14; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: folderChip.name
                                    textFormat: Text.PlainText
                                    font: AppTheme.text.labelMedium.font
                                    color: AppTheme.colors.onSurface
                                }
                            }
                        }
                    }
                }
            }

            NoteFormField {
                label: AppMessages.t("note_tags_label")
                icon: "label"
                help: AppMessages.t("note_tags_help")
                OutlinedTextField {
                    id: tagsField
                    objectName: "noteTagsField"
                    Layout.fillWidth: true
                    placeholderText: AppMessages.t("note_tags_hint")
                    text: noteState.tags
                    onTextEdited: noteState.tags = text
                    onAccepted: dialog.saveNote()
                }
            }
        }
    }

    footer: ColumnLayout {
        spacing: 0
        Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 12
            Layout.rightMargin: 16
            spacing: 8
            AppDialogButton {
                objectName: "noteDialogCancel"
                text: AppMessages.t("common_cancel")
                onClicked: dialog.close()
            }
            AppDialogButton {
                id: saveButton
                objectName: "noteDialogSave"
                text: AppMessages.t("common_save")
                filled: true
                onClicked: dialog.saveNote()
                contentItem: Row {
                    spacing: 6
                    AppIcon { name: "save"; size: 18; color: saveButton.labelOnFill; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("common_save")
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: saveButton.labelOnFill
                    }
                }
            }
        }
    }
}
