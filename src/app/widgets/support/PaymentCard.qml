import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One giving channel: its logo (or the fallback icon in its accent), its title, the value masked until
// the eye reveals it, and "Copy", which copies the whole value.
Rectangle {
    id: card

    property SupportSheetState sheetState
    property string title
    property string value
    property string fallbackIcon
    property color accent
    property bool revealed: false

    Layout.fillWidth: true
    implicitHeight: 68
    radius: 14
    color: AppTheme.colors.surfaceContainerHighest
    border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.35)

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            id: logo
            implicitWidth: 40
            implicitHeight: 40
            radius: 8
            color: "white"
            // The build ships no logo images: the channel's icon stands in their place.
            AppIcon { anchors.centerIn: parent; name: card.fallbackIcon; size: 24; color: AppTheme.legibleAccent(card.accent, logo.color, 3) }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppTheme.text.titleSmall.fontWith(0, 600)
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: card.objectName + "Value"
                text: card.revealed ? card.value : (card.sheetState ? card.sheetState.masked(card.value) : "")
                textFormat: Text.PlainText
                font.family: "monospace"
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        AppIconButton {
            objectName: card.objectName + "Eye"
            iconName: card.revealed ? "visibility_off" : "visibility"
            tint: AppTheme.legibleAccent(card.accent, card.color, 3)
            onClicked: card.revealed = !card.revealed
        }
        Rectangle {
            objectName: card.objectName + "Copy"
            implicitWidth: copyLabel.implicitWidth + 20
            implicitHeight: 30
            radius: 15
            color: card.accent
            Label {
                id: copyLabel
                anchors.centerIn: parent
                text: AppMessages.t("support_copy")
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: AppTheme.onColor(card.accent)
            }
            TapHandler { onTapped: card.sheetState.copy(card.value, card.title) }
        }
    }
}
