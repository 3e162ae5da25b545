import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veltrane

// The verse of a tapped notification in a card over the current screen: title, text ("—" when the
// version had not loaded it), a footer line and the reference. Destroys itself when closed.
Popup {
    id: sheet
    objectName: "dailyVerseSheet"

    property var verse: null
    readonly property string verseText: verse && verse.text.length > 0 ? verse.text : "—"
    readonly property string reference: verse ? verse.book + " " + verse.chapter + ":" + verse.verse : ""

    parent: Overlay.overlay
    modal: true
    // The keys are its own while it is open: Escape closes it, not what the reader shows under it.
    focus: true
    width: Math.min(parent ? parent.width : 400, 560)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(0, parent.height - height) : 0
    padding: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 24
    bottomPadding: 24
    background: null
    onClosed: destroy()

    contentItem: Rectangle {
        implicitHeight: card.implicitHeight + 28
        radius: 24
        color: AppTheme.colors.surface

        ColumnLayout {
            id: card
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24; topMargin: 8 }
            spacing: 0

            ToolButton {
                objectName: "dailyVerseClose"
                Layout.alignment: Qt.AlignRight
                text: "✕"
                ToolTip.text: AppMessages.t("action_close")
                ToolTip.visible: ButtonTip.shown
                onClicked: sheet.close()
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: AppMessages.t("daily_verse_title")
                font.pixelSize: 22
                font.weight: 700
                color: AppTheme.colors.onSurface
            }
            Item { implicitHeight: 16 }
            Text {
                objectName: "dailyVerseText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: sheet.verseText
                font.pixelSize: 20
                font.weight: 500
                color: AppTheme.colors.onSurface
            }
            Item { implicitHeight: 20 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: AppMessages.t("daily_verse_footer")
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurface
                    opacity: 0.5
                }
                Text {
                    objectName: "dailyVerseReference"
                    text: sheet.reference
                    font.pixelSize: 14
                    font.weight: 700
                    color: "#1976D2"
                }
            }
        }
    }
}
