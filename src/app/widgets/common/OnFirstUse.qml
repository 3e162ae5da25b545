import QtQuick

// A sheet or dialog made when it is first wanted rather than with the view that offers it:
//
//     OnFirstUse { id: noteDialog; sourceComponent: NoteDialog {} }
//     ... noteDialog.made().openForKey(key)
Loader {
    active: false

    // The object, made on the first call.
    function made() {
        active = true
        return item
    }
}
