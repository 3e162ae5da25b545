import QtQuick
import QtQuick.Dialogs
import Veltrane

// The window's file dialog of FilePickerHost, made at the picker's first request: the dialog module
// is costly to load and no start of the application needs it.
Item {
    id: holder
    required property FilePickerPort port

    // Shows one request of the picker.
    function show(mode, title, nameFilters, suggestedName, folder) {
        dialog.fileMode = mode === FilePicker.SaveFile ? FileDialog.SaveFile
                        : mode === FilePicker.OpenFiles ? FileDialog.OpenFiles
                        : FileDialog.OpenFile
        dialog.title = title
        // The toolkit's dialog says "Open" unless told otherwise.
        dialog.acceptLabel = mode === FilePicker.SaveFile ? AppMessages.t("common_save") : ""
        dialog.nameFilters = nameFilters
        if (folder.toString() !== "")
            dialog.currentFolder = folder
        if (mode === FilePicker.SaveFile)
            dialog.selectedFile = port.fileIn(dialog.currentFolder, suggestedName)
        dialog.open()
        port.keepChosenRowReadable(holder.Window.window)
    }

    FileDialog {
        id: dialog
        objectName: "filePickerDialog"
        // The host may be put into its window after it was made (a dialog finds none by itself then).
        parentWindow: holder.Window.window
        currentFolder: port.homeFolder
        onAccepted: port.accept(selectedFiles)
        onRejected: port.reject()
    }
}
