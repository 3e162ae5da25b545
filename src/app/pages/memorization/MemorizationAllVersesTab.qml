import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The All Verses tab: every card, most recently added first, with its reviews and when it is due; the
// delete button removes a card at once.
Item {
    id: tab

    property MemorizationPageState pageState: null

    Column {
        objectName: "allVersesEmpty"
        visible: tab.pageState && tab.pageState.allCards.count === 0
        anchors.centerIn: parent
        spacing: 12
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "menu_book"
            size: 56
            color: AppTheme.colors.outlineVariant
        }
        Label {
            horizontalAlignment: Text.AlignHCenter
            text: AppMessages.t("memorization_empty")
            font: AppTheme.text.bodyLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    ListView {
        objectName: "allVersesList"
        visible: tab.pageState && tab.pageState.allCards.count > 0
        anchors.fill: parent
        clip: true
        spacing: 8
        topMargin: 12
        bottomMargin: 16
        model: tab.pageState ? tab.pageState.allCards : null
        delegate: Rectangle {
            id: entry
            required property int index
            required property string cardId
            required property string reference
            required property string text
            required property string reviewsLabel
            required property string dueLabel
            required property bool isDue
            objectName: "cardEntry" + index
            width: ListView.view.width - 32
            x: 16
            implicitHeight: entryRow.implicitHeight + 24
            radius: 14
            color: ColorProvider.glassUiEnabled ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: AppTheme.colors.outlineVariant

            RowLayout {
                id: entryRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 20
                    color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                    AppIcon { anchors.centerIn: parent; name: "menu_book"; size: 20; color: AppTheme.colors.primary }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "cardReference"
                        Layout.fillWidth: true
                        text: entry.reference
                        textFormat: Text.PlainText
                        font: AppTheme.text.titleSmall.fontWith(0, 700)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: AppTheme.text.bodySmall.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Row {
                        spacing: 14
                        StatChip {
                            objectName: "cardReviews"
                            icon: "replay"
                            label: entry.reviewsLabel
                            tint: AppTheme.colors.primary
                        }
                        StatChip {
                            objectName: "cardDue"
                            icon: "schedule"
                            label: entry.dueLabel
                            tint: entry.isDue ? "#FFA726" : "#9E9E9E"
                        }
                    }
                }
                AppIconButton {
                    objectName: "cardRemove"
                    iconName: "delete"
                    iconSize: 22
                    tint: "#EF5350"
                    tip: AppMessages.t("common_remove")
                    onClicked: tab.pageState.remove(entry.cardId)
                }
            }
        }
    }

    component StatChip: Row {
        id: chip
        property string icon
        property string label
        property color tint
        // What the entry's card shows behind the chip: in glass its translucent fill over the page.
        readonly property color behind: ColorProvider.glassUiEnabled ? Qt.tint(AppTheme.scaffoldBackground, BibleGlass.fill(0.3))
                                                                     : AppTheme.colors.surfaceContainerLow
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 11
            color: AppTheme.legibleAccent(chip.tint, chip.behind, 3)
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            font: AppTheme.text.labelSmall.fontWith(11, 500)
            color: AppTheme.legibleAccent(chip.tint, chip.behind)
        }
    }
}
