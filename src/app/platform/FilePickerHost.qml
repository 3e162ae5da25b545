import QtQuick
import Veltrane

// The window's file dialog, for the application's file picker (platform/FilePicker.h): it shows
// each request the picker passes on and hands the answer back. One per window; the dialog itself is
// made at the first request.
Item {
    Loader {
        id: dialogLoader
    }

    FilePickerPort {
        id: port
        onRequested: (mode, title, nameFilters, suggestedName, folder) => {
            if (!dialogLoader.item)
                dialogLoader.setSource(Qt.resolvedUrl("FilePickerWindowDialog.qml"), { port: port })
            dialogLoader.item.show(mode, title, nameFilters, suggestedName, folder)
        }
    }
}
