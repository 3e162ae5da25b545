import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One search result: the reference chip, the copy button and a forward arrow over the verse text
// (the matches bold). A tap anywhere else opens the verse.
AbstractButton {
    id: card

    required property int index
    required property string reference
    required property string highlightedText
    property bool glass: false
    property string copyTip

    signal opened()
    signal copied()

    objectName: "searchResult" + index
    implicitHeight: column.implicitHeight + 24
    onClicked: card.opened()

    background: Rectangle {
        radius: 14
        color: card.glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: card.glass ? BibleGlass.rim(0.18) : AppTheme.colors.outlineVariant
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "searchResultReference"
                text: card.reference
                textFormat: Text.PlainText
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                font: AppTheme.text.labelLarge.fontWith(13, 700)
                color: AppTheme.colors.onPrimary
                background: Rectangle { radius: 10; color: AppTheme.colors.primary }
            }
            Item { Layout.fillWidth: true }
            AppIconButton {
                objectName: "searchResultCopy"
                iconName: "content_copy"
                iconSize: 18
                tip: card.copyTip
                onClicked: card.copied()
            }
            AppIcon { name: "arrow_forward"; size: 18; color: AppTheme.colors.onSurfaceVariant }
        }
        Label {
            objectName: "searchResultText"
            Layout.fillWidth: true
            // Escaped by the model: only its own bold runs are markup.
            text: card.highlightedText
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            font: AppTheme.text.bodyLarge.font
            lineHeight: 1.3
            color: AppTheme.colors.onSurface
        }
    }
}
