import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The reader's way into the personal records: the note dialog for a verse (the note icon and the
// selection's note action), "Memorize" for the selection with its "Review" message, and the
// memorization page.
Item {
    id: recordsLayer
    objectName: "readerRecordsLayer"

    // The navigator that shows the reader (MemorizationPage is pushed on it).
    property AppNavigator navigator: null

    // The note on a verse key ("Genesis-1-2", or "Genesis-1-2-4" for a range): "Add note" or "Edit note"
    // with its stored title, folder and tags. False when the key names no verse.
    function openNoteFor(verseKey) {
        return noteDialog.made().openForKey(verseKey)
    }
    // "Memorize": the selected verses become cards; the message offers "Review".
    function addToMemorization() {
        memorize.run()
    }
    function openMemorization() {
        if (reviewMessage.item)
            reviewMessage.item.close()
        if (navigator)
            navigator.pushPage(navigator.pages.memorization(), {})
    }

    OnFirstUse { id: noteDialog; source: "../notes/NoteDialog.qml" }

    MemorizeSelection {
        id: memorize
        provider: MainProvider
        onAdded: message => {
            const shown = reviewMessage.made()
            shown.text = message
            shown.open()
        }
        onAlreadyThere: message => MessageHost.showSnackBar(message, 4000)
        onNotStored: message => AppFeedback.error(message)
    }

    // "2 verses added to memorization." with "Review"; it stays until acted on or dismissed.
    OnFirstUse {
        id: reviewMessage
        sourceComponent: Popup {
            id: reviewPopup
            objectName: "memorizeMessage"
            property string text
            parent: T.Overlay.overlay
            // The overlay is gone while the window closes.
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? parent.height - height - 16 : 0
            width: Math.min(parent ? parent.width - 32 : 560, 560)
            modal: false
            closePolicy: Popup.CloseOnEscape
            padding: 6
            leftPadding: 16
            background: Rectangle {
                radius: AppTheme.components.snackBar.radius
                color: AppTheme.components.snackBar.background
            }
            contentItem: RowLayout {
                spacing: 8
                Label {
                    objectName: "memorizeMessageText"
                    Layout.fillWidth: true
                    text: reviewPopup.text
                    wrapMode: Text.Wrap
                    color: "white"
                    font: AppTheme.text.bodyMedium.font
                }
                AppButton {
                    objectName: "memorizeReview"
                    flat: true
                    text: AppMessages.t("memorization_review")
                    onClicked: recordsLayer.openMemorization()
                    background: Item {}
                    contentItem: Label {
                        text: AppMessages.t("memorization_review")
                        font: AppTheme.text.labelLarge.fontWith(0, 700)
                        color: AppTheme.components.snackBar.actionColor
                    }
                }
                AppIconButton {
                    objectName: "memorizeDismiss"
                    iconName: "close"
                    iconSize: 18
                    tint: "white"
                    tip: AppMessages.t("common_close")
                    onClicked: reviewPopup.close()
                }
            }
        }
    }
}
