import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A passage on a designed card (the part that is captured), with "Open in Studio" and "Share Card
// Image" under it.
ColumnLayout {
    id: view
    objectName: "communityVerseCard"

    property string reference
    property string text
    // Where the studio is pushed.
    property AppNavigator navigator: null

    spacing: 6

    Component { id: studioPage; VerseOfTheDayPage {} }

    Rectangle {
        id: cardArea
        objectName: "verseCardArea"
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 40
        radius: 18
        border.width: 1
        border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.6)
        // The gradient's middle, where the quote mark and the reference lie.
        readonly property color middle: Qt.tint(AppTheme.colors.primaryContainer,
                                                BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHighest, 0.5))
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppTheme.colors.primaryContainer }
            GradientStop { position: 1; color: AppTheme.colors.surfaceContainerHighest }
        }
        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "format_quote"
                size: 34
                color: AppTheme.legibleAccent(AppTheme.colors.primary, cardArea.middle, 3)
            }
            Label {
                objectName: "verseCardText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: view.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.6
                font.pixelSize: 16
                font.weight: Font.Medium
                color: AppTheme.colors.onSurface
            }
            Rectangle {
                id: refPill
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Math.min(refLabel.implicitWidth + 24, cardColumn.width)
                implicitHeight: refLabel.implicitHeight + 10
                radius: height / 2
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.15)
                Label {
                    id: refLabel
                    objectName: "verseCardReference"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, cardColumn.width - 24)
                    text: view.reference
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.weight: Font.Bold
                    color: AppTheme.legibleAccent(AppTheme.colors.primary, Qt.tint(cardArea.middle, refPill.color))
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: AppMessages.t("community_verse_card_footer")
                font.pixelSize: 11
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: 4
        ToolButton {
            objectName: "openInStudio"
            text: AppMessages.t("community_open_in_studio")
            icon.width: 0
            contentItem: RowLayout {
                spacing: 6
                AppIcon { name: "palette"; size: 18; color: AppTheme.colors.primary }
                Label { text: AppMessages.t("community_open_in_studio"); color: AppTheme.colors.primary; font: AppTheme.text.labelLarge.font }
            }
            onClicked: if (view.navigator) view.navigator.pushPage(studioPage, { text: view.text, reference: view.reference })
        }
        ToolButton {
            objectName: "shareCardImage"
            text: AppMessages.t("community_share_card_image")
            contentItem: RowLayout {
                spacing: 6
                AppIcon { name: "share"; size: 18; color: AppTheme.colors.primary }
                Label { text: AppMessages.t("community_share_card_image"); color: AppTheme.colors.primary; font: AppTheme.text.labelLarge.font }
            }
            onClicked: {
                const reference = view.reference
                const text = view.text
                if (!cardArea.grabToImage(result => CommunityActions.shareCard(result.image, reference, text)))
                    CommunityActions.shareCard(undefined, reference, text)
            }
        }
    }
}
