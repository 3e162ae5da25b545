import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Share marked verse": as text, or as a designed card in one of the card styles.
Drawer {
    id: sheet
    objectName: "markedShareSheet"

    property var entry
    property string reference
    property var presets: []

    signal shareAsText()
    signal cardStyleChosen(int index)
    // The studio is pushed once the sheet has slid away.
    readonly property CloseThen afterClose: CloseThen { sheet: sheet }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    modal: true
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    contentItem: ColumnLayout {
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            width: 36; height: 4; radius: 2
            color: AppTheme.colors.outlineVariant
        }
        Label {
            Layout.leftMargin: 20
            text: AppMessages.t("marked_share_title")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }
        Label {
            objectName: "shareReference"
            Layout.leftMargin: 20
            text: sheet.reference
            textFormat: Text.PlainText
            font: AppTheme.text.bodyMedium.fontWith(0, 700)
            color: AppTheme.colors.primary
        }
        ItemDelegate {
            objectName: "shareAsText"
            Layout.fillWidth: true
            contentItem: RowLayout {
                spacing: 14
                Rectangle {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 20
                    color: AppTheme.colors.secondaryContainer
                    AppIcon { anchors.centerIn: parent; name: "short_text"; size: 22; color: AppTheme.colors.onSecondaryContainer }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { Layout.fillWidth: true; text: AppMessages.t("marked_share_as_text"); font: AppTheme.text.bodyLarge.fontWith(0, 600); color: AppTheme.colors.onSurface }
                    Label { Layout.fillWidth: true; text: AppMessages.t("marked_share_as_text_hint"); font: AppTheme.text.bodySmall.font; color: AppTheme.colors.onSurfaceVariant }
                }
                AppIcon { name: "chevron_right"; size: 22; color: AppTheme.colors.onSurfaceVariant }
            }
            onClicked: {
                sheet.close()
                sheet.shareAsText()
            }
        }
        Label {
            Layout.leftMargin: 20
            text: AppMessages.t("marked_choose_card_style")
            font: AppTheme.text.titleSmall.font
            color: AppTheme.colors.onSurface
        }
        ListView {
            objectName: "shareCardStyles"
            Layout.fillWidth: true
            Layout.preferredHeight: 112
            orientation: ListView.Horizontal
            spacing: 10
            leftMargin: 20
            rightMargin: 20
            clip: true
            model: sheet.presets
            delegate: AbstractButton {
                id: tile
                required property var modelData
                required property int index
                objectName: "cardStyle" + index
                width: 92
                height: 112
                Accessible.name: modelData.name
                // The name sits on a pill of the preset's first colour: the gradient under it runs from
                // dark to light in some presets, where no one ink reads over its whole width.
                readonly property color plate: modelData.colors[0]
                readonly property color ink: AppTheme.onColor(plate)
                background: DiagonalGradientBox {
                    radius: 14
                    colors: tile.modelData.colors
                }
                contentItem: Column {
                    topPadding: 30
                    spacing: 8
                    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: tile.modelData.icon; size: 25; color: tile.ink }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, tile.width - 8)
                        leftPadding: 6
                        rightPadding: 6
                        topPadding: 2
                        bottomPadding: 2
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: tile.modelData.name
                        font: AppTheme.text.labelSmall.fontWith(11, 700)
                        color: tile.ink
                        background: Rectangle { radius: height / 2; color: tile.plate }
                    }
                }
                onClicked: {
                    const chosen = index
                    sheet.afterClose.run(() => sheet.cardStyleChosen(chosen))
                }
            }
        }
        Label {
            Layout.leftMargin: 20
            Layout.bottomMargin: 20
            text: AppMessages.t("marked_card_style_hint")
            wrapMode: Text.Wrap
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
