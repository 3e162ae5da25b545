import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// Every verse note with a search, one folder or tag filter and four orders. A card opens the note in
// the note dialog; its menu shares or deletes it; the export shares the visible notes together.
// Embedded by the library's Notes tab and the workspace's Notes destination (no app bar of its own).
Item {
    id: page
    objectName: "notesPage"

    readonly property alias pageState: notesState
    readonly property alias noteDialog: noteDialog
    readonly property bool glass: ColorProvider.glassUiEnabled

    NotesPageState {
        id: notesState
        noteStore: NoteStore
    }

    function editNote(noteKey) {
        noteDialog.openForNote(noteKey)
    }
    function confirmDelete(noteKey) {
        deleteDialog.noteKey = noteKey
        deleteDialog.open()
    }

    AppEmptyState {
        objectName: "notesEmptyState"
        anchors.fill: parent
        visible: !notesState.hasNotes
        icon: "edit_note"
        title: AppMessages.t("notes_empty_title")
        message: AppMessages.t("notes_empty_hint")
    }

    ResponsiveCenter {
        anchors.fill: parent
        visible: notesState.hasNotes
        maxWidth: 900

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // The search bar with its clear, sort and export buttons.
            TextField {
                id: searchField
                objectName: "notesSearchField"
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.bottomMargin: 8
                leftPadding: 44
                rightPadding: searchButtons.width + 8
                placeholderText: AppMessages.t("notes_search_hint")
                color: AppTheme.colors.onSurface
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                text: notesState.query
                onTextEdited: notesState.query = text
                background: Rectangle {
                    radius: 24
                    color: page.glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerHigh
                    border.width: searchField.activeFocus ? 2 : 1
                    border.color: searchField.activeFocus ? AppTheme.colors.primary
                                  : page.glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant
                }
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 14
                    name: "search"
                    size: 20
                    color: AppTheme.colors.onSurfaceVariant
                }
                Row {
                    id: searchButtons
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    AppIconButton {
                        objectName: "notesSearchClear"
                        visible: notesState.query.length > 0
                        iconName: "close"
                        iconSize: 20
                        tip: AppMessages.t("notes_clear_search")
                        onClicked: notesState.query = ""
                    }
                    AppIconButton {
                        id: sortButton
                        objectName: "notesSortButton"
                        iconName: "sort"
                        iconSize: 20
                        tip: AppMessages.t("notes_sort_tip")
                        onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
                    }
                    AppIconButton {
                        objectName: "notesExportButton"
                        enabled: notesState.notes.count > 0
                        opacity: enabled ? 1 : 0.38
                        iconName: "share"
                        iconSize: 20
                        tip: AppMessages.t("notes_export_tip")
                        onClicked: notesState.exportVisible()
                    }
                }
                Menu {
                    id: sortMenu
                    objectName: "notesSortMenu"
                    Repeater {
                        model: notesState.sortLabels
                        MenuItem {
                            required property string modelData
                            required property int index
                            objectName: "notesSort" + index
                            text: modelData
                            checkable: true
                            checked: notesState.sort === index
                            onTriggered: notesState.sort = index
                        }
                    }
                }
            }

            // "All notes", then the folders, then the tags.
            Flickable {
                objectName: "notesChipRow"
                visible: notesState.chips.count > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                contentWidth: chipRow.width + 32
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chipRow
                    x: 16
                    height: parent.height
                    spacing: 8
                    AppFilterChip {
                        objectName: "notesChipAll"
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("notes_all")
                        selected: !notesState.hasFilter
                        onClicked: notesState.clearFilters()
                    }
                    Repeater {
                        model: notesState.chips
                        AppFilterChip {
                            id: chip
                            required property string name
                            required property string kind
                            required property bool selected
                            objectName: "notesChip-" + kind + "-" + name
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: chipLabel.implicitWidth + 46
                            text: name
                            onClicked: kind === "folder" ? notesState.toggleFolder(name) : notesState.toggleTag(name)
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    AppIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: chip.kind === "folder" ? "folder" : "label"
                                        size: 16
                                        color: chipLabel.color
                                    }
                                    Label {
                                        id: chipLabel
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: chip.text
                                        textFormat: Text.PlainText
                                        font: AppTheme.text.labelLarge.fontWith(13, chip.selected && chip.glass ? 700 : 500)
                                        color: chip.glass ? (chip.selected ? AppTheme.colors.primary : BibleGlass.foreground)
                                                          : (chip.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "notesNoMatch"
                visible: notesState.notes.count === 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: AppMessages.t("notes_none_match")
                font: AppTheme.text.bodyLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }

            ListView {
                objectName: "notesList"
                visible: notesState.notes.count > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 10
                topMargin: 8
                bottomMargin: 16
                model: notesState.notes
                delegate: NoteCard {
                    objectName: "noteCard" + index
                    width: ListView.view.width - 32
                    x: 16
                    onEditRequested: page.editNote(noteKey)
                    onShareRequested: notesState.shareNote(noteKey)
                    onDeleteRequested: page.confirmDelete(noteKey)
                }
            }
        }
    }

    NoteDialog {
        id: noteDialog
    }

    Dialog {
        id: deleteDialog
        objectName: "noteDeleteDialog"
        property string noteKey
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
        header: Label {
            topPadding: 20
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 8
            text: AppMessages.t("notes_delete_title")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }
        Label {
            objectName: "noteDeleteQuestion"
            width: parent.width
            text: deleteDialog.noteKey !== "" ? notesState.deleteQuestion(deleteDialog.noteKey) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            background: Item {}
            AppDialogButton {
                objectName: "noteDeleteCancel"
                text: AppMessages.t("common_cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            AppDialogButton {
                objectName: "noteDeleteConfirm"
                text: AppMessages.t("common_delete")
                filled: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: notesState.deleteNote(noteKey)
    }
}
