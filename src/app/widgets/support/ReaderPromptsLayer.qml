import QtQuick
import QtQuick.Templates as T
import Veltrane

// The reader page's prompts after its initial load (ReaderPrompts): the thank-you certificate, the
// supporter invitation with the support sheet it may open, and the store-rating prompt.
Item {
    id: layer
    objectName: "readerPromptsLayer"

    // The reader page; its navigator tells whether the reader is the route on top.
    property Item page: null
    // The prompts wait while this holds (the reader's tour).
    property bool held: false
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
        page: layer
        held: layer.held
        onThankYouRequested: popup => {
            thankYou.popup = popup
            thankYou.open()
        }
        onInvitationRequested: invitation.open()
        onRatingRequested: rating.open()
        onSupportSheetRequested: layer.openSupportSheet()
    }
    function openSupportSheet() {
        const sheet = supportSheet.createObject(layer)
        if (sheet)
            sheet.open()
    }

    SupportThankYouDialog {
        id: thankYou
        onClosed: prompts.thankYouClosed()
    }
    SupportInvitationDialog {
        id: invitation
        prompts: prompts
        onAnswered: support => prompts.invitationClosed(support)
    }
    AppRatingDialog {
        id: rating
        prompts: prompts
        onClosed: prompts.ratingClosed()
    }
    Component {
        id: supportSheet
        SupportSheet {}
    }
}
