import QtQuick
import Veltrane

// The notes list. Not part of this version yet: the page says so.
PlaceholderContent {
    objectName: "notesPage"
    icon: "edit_note"
    title: AppMessages.t("notes")
    message: AppMessages.t("placeholder_notes_message")
}
