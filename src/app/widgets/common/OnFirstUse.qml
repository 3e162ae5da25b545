import QtQuick

// A sheet or dialog made when it is first wanted rather than with the view that offers it. Named by
// its file, its type is loaded then too (a type named in the view, even inside a Component, is loaded
// with the view); its handlers are connected once it is loaded:
//
//     OnFirstUse { id: noteDialog; source: "../notes/NoteDialog.qml"; onLoaded: item.saved.connect(...) }
//     ... noteDialog.made().openForKey(key)
Loader {
    active: false

    // The object, made on the first call.
    function made() {
        active = true
        return item
    }
}
