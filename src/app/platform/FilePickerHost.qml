import QtQuick
import QtQuick.Dialogs
import Veltrane

// The window's file dialog, for the application's file picker (platform/FilePicker.h): it shows
// each request the picker passes on and hands the answer back. One per window.
Item {
    id: host

    FileDialog {
        id: dialog
        objectName: "filePickerDialog"
        // The host may be put into its window after it was made (a dialog finds none by itself then).
        parentWindow: host.Window.window
        currentFolder: port.homeFolder
        onAccepted: port.accept(selectedFiles)
        onRejected: port.reject()
    }

    FilePickerPort {
        id: port
        onRequested: (mode, title, nameFilters, suggestedName, folder) => {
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
        }
    }
}
