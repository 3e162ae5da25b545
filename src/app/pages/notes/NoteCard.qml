import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One note of the notes page: title, reference, the text in at most four lines and, when the note has
// metadata, its folder, tags and last change as small chips. A tap edits it (when its key names a
// verse); the menu shares or deletes it.
Rectangle {
    id: card

    required property int index
    required property string noteKey
    required property string title
    required property string reference
    required property string text
    required property bool hasMetadata
    required property string folder
    required property var tags
    required property string updatedLabel
    required property bool canEdit

    signal editRequested()
    signal shareRequested()
    signal deleteRequested()

    readonly property bool glass: ColorProvider.glassUiEnabled

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant

    TapHandler {
        onTapped: if (card.canEdit) card.editRequested()
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        anchors.rightMargin: 4
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "noteTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "noteReference"
                    Layout.fillWidth: true
                    text: card.reference
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.labelLarge.font
                    color: AppTheme.colors.primary
                }
            }
            AppIconButton {
                id: menuButton
                objectName: "noteActions"
                Layout.alignment: Qt.AlignTop
                iconName: "more_vert"
                iconSize: 20
                tip: AppMessages.t("notes_actions_tip")
                onClicked: actions.popup(menuButton, 0, menuButton.height)
            }
        }

        Label {
            objectName: "noteText"
            Layout.fillWidth: true
            Layout.rightMargin: 10
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }

        Flow {
            objectName: "noteInfoChips"
            visible: card.hasMetadata
            Layout.fillWidth: true
            Layout.rightMargin: 10
            spacing: 6
            InfoChip { visible: card.folder !== ""; icon: "folder"; label: card.folder }
            Repeater {
                model: card.tags
                InfoChip {
                    required property string modelData
                    objectName: "noteTag-" + modelData
                    icon: "label"
                    label: modelData
                }
            }
            InfoChip { icon: "schedule"; label: card.updatedLabel }
        }
    }

    Menu {
        id: actions
        MenuItem {
            objectName: "noteShare"
            text: AppMessages.t("common_share")
            onTriggered: card.shareRequested()
        }
        MenuItem {
            objectName: "noteDelete"
            text: AppMessages.t("common_delete")
            onTriggered: card.deleteRequested()
        }
    }

    component InfoChip: Rectangle {
        property string icon
        property string label
        implicitWidth: chipRow.implicitWidth + 12
        implicitHeight: chipRow.implicitHeight + 6
        radius: 6
        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.1)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            AppIcon { name: parent.parent.icon; size: 12; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.label
                textFormat: Text.PlainText
                font: AppTheme.text.labelSmall.font
                color: AppTheme.colors.onSurface
            }
        }
    }
}
