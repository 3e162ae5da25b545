import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One entry of the saved-verses list: its reference, text, mark colour and tags, with share, tags and
// remove (plain look) or share, tags and "More" (glass look). A tap opens the entry in the reader.
Item {
    id: card

    required property int index
    required property string verseKey
    required property string reference
    required property string text
    required property string trimmedText
    required property color markColor
    required property bool hasMarkColor
    required property var tags
    // The ribbon colour of a glass card without a mark colour.
    property color fallbackColor: "transparent"

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property color ribbonColor: hasMarkColor ? markColor : fallbackColor

    signal openRequested()
    signal shareRequested()
    signal tagsRequested()
    signal removeRequested()
    signal moreRequested()

    implicitHeight: glass ? glassLook.implicitHeight : plainLook.implicitHeight

    component TagPills: Flow {
        id: pills
        property var names: []
        spacing: 6
        visible: names.length > 0
        Repeater {
            model: pills.names
            Rectangle {
                required property string modelData
                objectName: "entryTag-" + modelData
                radius: 10
                height: pillLabel.implicitHeight + 6
                width: pillLabel.implicitWidth + 16
                // Opaque: the pills lie on the mark's tint, which a translucent pill would take on.
                color: AppTheme.colors.primaryContainer
                Label {
                    id: pillLabel
                    anchors.centerIn: parent
                    text: parent.modelData
                    textFormat: Text.PlainText
                    font: AppTheme.text.labelSmall.fontWith(11, 500)
                    color: AppTheme.colors.onPrimaryContainer
                }
            }
        }
    }

    // Under the content, so the card's buttons take their own clicks.
    MouseArea {
        objectName: "entryOpenArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.openRequested()
    }

    // Plain look.
    ColumnLayout {
        id: plainLook
        visible: !card.glass
        width: parent.width
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppIcon {
                name: "bookmark"
                size: 16
                color: card.hasMarkColor ? AppTheme.legibleAccent(card.markColor, AppTheme.colors.surface, 3) : "transparent"
            }
            Label {
                objectName: "entryReference"
                Layout.fillWidth: true
                text: card.reference
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.titleSmall.fontWith(0, 600)
                color: AppTheme.colors.primary
            }
            AppIconButton { objectName: "entryShare"; iconName: "share"; tip: AppMessages.t("marked_share_verse"); onClicked: card.shareRequested() }
            AppIconButton { objectName: "entryTags"; iconName: "label_outline"; tip: AppMessages.t("marked_tags_tip"); onClicked: card.tagsRequested() }
            AppIconButton {
                objectName: "entryRemove"
                iconName: "remove_circle_outline"
                tint: AppTheme.colors.error
                tip: AppMessages.t("common_remove")
                onClicked: card.removeRequested()
            }
        }
        Rectangle {
            objectName: "entryTextBox"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            implicitHeight: plainColumn.implicitHeight + 24
            radius: 8
            color: card.hasMarkColor ? BibleGlass.withOpacity(card.markColor, 0.5) : "transparent"
            border.width: card.hasMarkColor ? 0 : 1
            border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.6)
            ColumnLayout {
                id: plainColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                spacing: 8
                Label {
                    objectName: "entryText"
                    Layout.fillWidth: true
                    text: card.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.4
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurface
                }
                TagPills { Layout.fillWidth: true; names: card.tags }
            }
        }
    }

    // Glass look.
    GlassCard {
        id: glassLook
        visible: card.glass
        width: parent.width
        implicitHeight: glassColumn.implicitHeight + 32
        borderRadius: 16
        tint: BibleGlass.fill(0.32)
        hasTint: true
        borderColor: BibleGlass.rim(0.22)
        hasBorderColor: true
        shadows: [{ color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12), x: 0, y: 6, blur: 18 }]

        GlassBookmarkRibbon {
            objectName: "entryRibbon"
            x: 16
            y: 0
            color: card.ribbonColor
        }
        ColumnLayout {
            id: glassColumn
            x: 40
            y: 12
            width: glassLook.width - 52
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "entryReference"
                    Layout.fillWidth: true
                    text: card.reference
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.titleSmall.fontWith(14.5, 700)
                    color: AppTheme.colors.primary
                }
                AppIconButton { objectName: "entryShare"; iconName: "share"; tip: AppMessages.t("common_share"); tint: BibleGlass.muted; onClicked: card.shareRequested() }
                AppIconButton { objectName: "entryTags"; iconName: "label_outline"; tip: AppMessages.t("marked_tags_tip"); tint: BibleGlass.muted; onClicked: card.tagsRequested() }
                AppIconButton { objectName: "entryMore"; iconName: "more_vert"; tip: AppMessages.t("marked_more_tip"); tint: BibleGlass.muted; onClicked: card.moreRequested() }
            }
            Label {
                objectName: "entryText"
                Layout.fillWidth: true
                text: card.trimmedText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.48
                font: AppTheme.text.bodyMedium.fontWith(14.5, 400)
                color: BibleGlass.foreground
            }
            TagPills { Layout.fillWidth: true; names: card.tags }
        }
    }
}
