import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The cross references shown under a verse of a chapter view: a header counting the cards with
// "Dismiss", then one card per readable target naming the passage and previewing its text. A tap on
// a card clears the selection and asks to go to the target.
//
//     CrossReferenceBlock { versionId: "KJV"; fontSize: 18; onNavigateToVerse: key => ... }
Column {
    id: block
    objectName: "crossReferenceBlock"

    property alias versionId: blockModel.versionId
    property real fontSize: 18
    property real lineSpacing: 1.5
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property alias blockModel: blockModel

    signal navigateToVerse(string key)

    spacing: 8
    topPadding: 4
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 16

    CrossReferenceBlockModel {
        id: blockModel
        useGeezNumbers: FontProvider ? FontProvider.useGeezNumbers : false
    }

    // The identities of the cards shown so far: only a card shown for the first time enters animated.
    property var seen: ({})

    RowLayout {
        objectName: "crossReferenceHeader"
        visible: blockModel.count > 0
        width: block.width - block.leftPadding - block.rightPadding
        spacing: 8
        Rectangle {
            Layout.preferredHeight: headerRow.implicitHeight + 8
            Layout.preferredWidth: headerRow.implicitWidth + 20
            Layout.maximumWidth: parent.width * 0.6
            radius: height / 2
            color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.12)
            RowLayout {
                id: headerRow
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 20)
                spacing: 6
                AppIcon { name: "link"; size: block.fontSize * 0.85; color: AppTheme.colors.primary }
                Label {
                    objectName: "crossReferenceHeaderText"
                    Layout.fillWidth: true
                    text: blockModel.header
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: block.fontSize * 0.78
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.primary
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.colors.outlineVariant }
        AbstractButton {
            objectName: "dismissCrossReferences"
            Accessible.name: AppMessages.t("cross_references_dismiss")
            contentItem: RowLayout {
                spacing: 2
                AppIcon { name: "close"; size: block.fontSize * 0.8; color: AppTheme.colors.error }
                Label { text: AppMessages.t("cross_references_dismiss"); font.pixelSize: block.fontSize * 0.72; color: AppTheme.colors.error }
            }
            onClicked: blockModel.dismiss()
        }
    }

    Repeater {
        model: blockModel
        delegate: AbstractButton {
            id: card
            required property int index
            required property string toVerse
            required property string identity
            required property string reference
            required property string preview
            objectName: "crossReferenceCard_" + index
            width: block.width - block.leftPadding - block.rightPadding
            implicitHeight: cardColumn.implicitHeight + 20
            Accessible.name: reference

            background: Rectangle {
                radius: 14
                color: block.glass ? Qt.rgba(AppTheme.colors.surface.r, AppTheme.colors.surface.g, AppTheme.colors.surface.b, 0.75)
                                   : Qt.rgba(AppTheme.colors.primaryContainer.r, AppTheme.colors.primaryContainer.g,
                                             AppTheme.colors.primaryContainer.b, 0.35)
                clip: true
                Rectangle { width: 4; height: parent.height; radius: 2; color: AppTheme.colors.primary }
            }
            contentItem: Item {
                ColumnLayout {
                    id: cardColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Rectangle {
                            Layout.preferredHeight: pill.implicitHeight + 6
                            Layout.preferredWidth: pill.implicitWidth + 16
                            radius: height / 2
                            color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.14)
                            Row {
                                id: pill
                                anchors.centerIn: parent
                                spacing: 5
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "menu_book"
                                    size: block.fontSize * 0.8
                                    color: AppTheme.colors.primary
                                }
                                Label {
                                    objectName: "crossReferenceLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, cardColumn.width - 90)
                                    text: card.reference
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: block.fontSize * 0.85
                                    font.bold: true
                                    color: AppTheme.colors.primary
                                }
                            }
                        }
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            Layout.preferredWidth: 26
                            Layout.preferredHeight: 26
                            radius: 13
                            color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.14)
                            AppIcon { anchors.centerIn: parent; name: "arrow_forward"; size: 16; color: AppTheme.colors.primary }
                        }
                    }
                    Label {
                        objectName: "crossReferencePreview"
                        Layout.fillWidth: true
                        visible: card.preview.length > 0
                        text: card.preview
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: block.fontSize * 0.83
                        font.italic: true
                        lineHeight: 0.95 * block.lineSpacing
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
            onClicked: {
                const key = blockModel.open(index)
                if (key !== "")
                    block.navigateToVerse(key)
            }

            // Enters once: fades in while sliding up 8 pixels.
            property real lift: 0
            transform: Translate { y: card.lift }
            Component.onCompleted: {
                if (block.seen[identity])
                    return
                block.seen[identity] = true
                opacity = 0
                lift = 8
                entrance.start()
            }
            ParallelAnimation {
                id: entrance
                NumberAnimation { target: card; property: "opacity"; to: 1; duration: 240; easing.type: Easing.OutCubic }
                NumberAnimation { target: card; property: "lift"; to: 0; duration: 240; easing.type: Easing.OutCubic }
            }
        }
    }
}
