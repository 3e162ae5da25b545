import QtQuick
import QtQuick.Templates as T

// What a button of a modal sheet opens, run once the sheet has slid away: a dialog or sheet opened
// while the sheet still slides out leaves the window deaf to the next click once it is gone.
//
//     CloseThen { id: after; sheet: sheet }
//     ... onClicked: after.run(() => page.showOther())
QtObject {
    id: after

    required property T.Popup sheet
    property var pending: null

    function run(action) {
        pending = action
        sheet.close()
    }

    readonly property Connections closing: Connections {
        target: after.sheet
        function onClosed() {
            const action = after.pending
            after.pending = null
            if (action)
                action()
        }
    }
}
