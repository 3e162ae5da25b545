import QtQuick

// A sheet or dialog made when it is first wanted rather than with the view that offers it. Named by
// its file, its type is loaded then too (a type named in the view, even inside a Component, is loaded
// with the view); its handlers are connected once it is loaded:
//
//     OnFirstUse { id: noteDialog; source: "../notes/NoteDialog.qml"; onLoaded: item.saved.connect(...) }
//     ... noteDialog.made().openForKey(key)
//
// A view made afresh each time it is shown (a sheet that goes away once closed) takes the component
// instead, loaded on its first call and kept as long as this object:
//
//     OnFirstUse { id: supportSheet; source: "SupportSheet.qml" }
//     ... supportSheet.component().createObject(parent, { ... }).open()
Loader {
    id: firstUse
    active: false

    // The component once loaded, kept here: a view must not outlive the component it was made from
    // (Qt 6.4 then crashes when the view makes its deferred parts). Held in an object that does not
    // notify, so that a binding may ask for the component.
    readonly property var loaded: ({})

    // The object, made on the first call.
    function made() {
        active = true
        return item
    }

    // The component of the file, loaded on the first call. The file is named relative to the view that
    // declares this object, as the Loader reads it.
    function component() {
        if (!loaded.component)
            loaded.component = Qt.createComponent(Qt.resolvedUrl(source, firstUse), Component.PreferSynchronous, firstUse)
        return loaded.component
    }
}
