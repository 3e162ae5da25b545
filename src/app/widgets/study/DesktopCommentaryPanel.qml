import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The commentary of one verse in the reader's desktop tool panel: a search over author, quote and
// source, author chips, the result count and one card per shown quotation, in one scrolling list.
ListView {
    id: panel
    objectName: "desktopCommentaryPanel"

    // Maps {"author", "quote", "source"}, in the order the lookup gave them.
    property var commentaries: []
    property string referenceLabel

    readonly property DesktopCommentaryPanelState panelState: DesktopCommentaryPanelState {
        commentaries: panel.commentaries
        referenceLabel: panel.referenceLabel
    }

    clip: true
    spacing: 12
    topMargin: 16
    bottomMargin: 24
    leftMargin: 16
    rightMargin: 16
    boundsBehavior: Flickable.StopAtBounds
    model: panelState.shown

    header: Column {
        width: panel.width - panel.leftMargin - panel.rightMargin
        spacing: 12
        bottomPadding: 12

        TextField {
            objectName: "commentarySearch"
            width: parent.width
            placeholderText: AppMessages.t("commentary_search_hint")
            leftPadding: 40
            text: panel.panelState.query
            onTextEdited: panel.panelState.query = text
            color: AppTheme.colors.onSurface
            placeholderTextColor: AppTheme.colors.onSurfaceVariant
            background: Rectangle {
                radius: 12
                color: AppTheme.colors.surfaceContainerHighest
            }
            AppIcon {
                name: "search"
                size: 20
                color: AppTheme.colors.onSurfaceVariant
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            }
        }

        Flow {
            objectName: "commentaryAuthorChips"
            width: parent.width
            spacing: 8
            visible: panel.panelState.authorChips.count > 0
            AppFilterChip {
                objectName: "commentaryChipAll"
                text: AppMessages.t("common_all")
                selected: panel.panelState.selectedAuthor === ""
                onClicked: panel.panelState.selectAll()
            }
            Repeater {
                model: panel.panelState.authorChips
                AppFilterChip {
                    required property string name
                    required selected
                    objectName: "commentaryChip_" + name
                    text: name
                    onClicked: panel.panelState.selectAuthor(name)
                }
            }
        }

        Label {
            objectName: "commentaryResultCount"
            text: panel.panelState.resultCountText
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    delegate: CommentaryCard {
        width: panel.width - panel.leftMargin - panel.rightMargin
        author: model.author
        quote: model.quote
        source: model.source
        displayAuthor: model.displayAuthor
        initials: model.initials
        shareText: model.shareText
        sourceLink: model.sourceLink
        referenceLabel: panel.referenceLabel
    }

    ScrollBar.vertical: ScrollBar {}
}
