import QtQuick
import QtQuick.Dialogs

// The desktop's save-file dialog (platform/SaveFileDialog.h): the toolkit's file dialog in save mode.
// The C++ side reads `selectedFile` after `accepted`.
FileDialog {
    fileMode: FileDialog.SaveFile
    defaultSuffix: "png"
}
