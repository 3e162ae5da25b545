import QtQuick
import QtQuick.Templates as T
import Veltrane

// The reader page's prompts after its initial load (ReaderPrompts): the thank-you certificate, the
// supporter invitation with the support sheet it may open, and the store-rating prompt, each made when
// first asked for.
Item {
    id: promptsLayer
    objectName: "readerPromptsLayer"

    // The reader page; its navigator tells whether the reader is the route on top.
    property Item page: null
    // The prompts wait while this holds (the page out of reach, the tour); once the page has toured,
    // none follows in this pass.
    property bool held: false
    property bool toured: false
    readonly property alias prompts: prompts

    // No other route over the reader, and no dialog or sheet open over it.
    function isReaderOnTop() {
        const navigator = page ? page.navigator : null
        if (navigator && navigator.isReaderOnTop && !navigator.isReaderOnTop())
            return false
        const overlay = T.Overlay.overlay
        if (!overlay)
            return true
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].visible)
                return false
        }
        return true
    }
    function start() { Qt.callLater(prompts.run) }

    ReaderPrompts {
        id: prompts
        page: promptsLayer
        held: promptsLayer.held
        toured: promptsLayer.toured
        onThankYouRequested: popup => {
            const dialog = thankYou.made()
            dialog.popup = popup
            dialog.open()
        }
        onInvitationRequested: invitation.made().open()
        onRatingRequested: rating.made().open()
        onSupportSheetRequested: promptsLayer.openSupportSheet()
    }
    function openSupportSheet() {
        const sheet = supportSheet.component().createObject(promptsLayer)
        if (sheet)
            sheet.open()
    }
    // A fresh sheet each time: it goes away once closed.
    OnFirstUse {
        id: supportSheet
        source: "SupportSheet.qml"
    }

    OnFirstUse {
        id: thankYou
        source: "SupportThankYouDialog.qml"
    }
    OnFirstUse {
        id: invitation
        source: "SupportInvitationDialog.qml"
        onLoaded: item.prompts = promptsLayer.prompts
    }
    OnFirstUse {
        id: rating
        source: "AppRatingDialog.qml"
        onLoaded: item.prompts = promptsLayer.prompts
    }
    // The answers, through connections that go with the layer (a dialog closed as the window goes
    // away has nobody to tell).
    Connections {
        target: thankYou.item
        function onClosed() { promptsLayer.prompts.thankYouClosed() }
    }
    Connections {
        target: invitation.item
        function onAnswered(support) { promptsLayer.prompts.invitationClosed(support) }
    }
    Connections {
        target: rating.item
        function onClosed() { promptsLayer.prompts.ratingClosed() }
    }
}
