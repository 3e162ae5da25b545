import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One quotation: the writer's avatar, name and the verse, the quote beside an accent bar, the source,
// and buttons to copy, share and look up the quoted work. The derived texts come from the list model
// (CommentaryListModel's roles).
Rectangle {
    id: card
    objectName: "commentaryCard"

    property string author
    property string quote
    property string source
    property string referenceLabel
    property string displayAuthor
    property string initials
    property string shareText
    property url sourceLink

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: ColorProvider.glassUiEnabled ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: AppTheme.colors.outlineVariant

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            CommentaryAuthorAvatar {
                authorName: card.displayAuthor
                initials: card.initials
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "commentaryAuthor"
                    Layout.fillWidth: true
                    text: card.displayAuthor
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 16
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: card.referenceLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    color: AppTheme.colors.primary
                }
            }
            AppIcon { name: "format_quote"; size: 24; color: AppTheme.colors.primary }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 3
                radius: 1.5
                color: AppTheme.colors.primary
            }
            TextEdit {
                objectName: "commentaryQuote"
                Layout.fillWidth: true
                text: card.quote
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                font.pixelSize: 16
                color: AppTheme.colors.onSurface
                selectionColor: AppTheme.colors.primary
                selectedTextColor: AppTheme.colors.onPrimary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.source !== ""
            spacing: 8
            AppIcon { name: "description"; size: 16; color: AppTheme.colors.onSurfaceVariant }
            TextEdit {
                objectName: "commentarySource"
                Layout.fillWidth: true
                text: card.source
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.italic: true
                color: AppTheme.colors.onSurfaceVariant
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }

        Flow {
            Layout.fillWidth: true
            spacing: 4
            CommentaryCardButton {
                objectName: "commentaryCopy"
                iconName: "content_copy"
                text: AppMessages.t("common_copy")
                onClicked: CommentaryCardActions.copy(card.shareText)
            }
            CommentaryCardButton {
                objectName: "commentaryShare"
                iconName: "share"
                text: AppMessages.t("common_share")
                onClicked: CommentaryCardActions.share(card.shareText)
            }
            CommentaryCardButton {
                objectName: "commentaryFindWork"
                visible: card.sourceLink.toString() !== ""
                iconName: "library_books"
                text: AppMessages.t("commentary_find_original")
                onClicked: if (!CommentaryCardActions.openSource(card.sourceLink)) CommentaryCardActions.reportSourceFailure()
            }
        }
    }
}
