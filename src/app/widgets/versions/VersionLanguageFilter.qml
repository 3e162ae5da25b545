import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The language chips above a version list: "All languages" and one chip per known language of the
// listed versions (the sheet's state makes the list). `chosen` gives the code, "" for all.
Flickable {
    id: filter
    objectName: "versionLanguageFilter"

    property var chips // a ChipListModel: name (label), kind (code), selected
    signal chosen(string code)

    height: 36
    contentWidth: chipRow.width
    contentHeight: height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.HorizontalFlick

    Row {
        id: chipRow
        spacing: 8
        Repeater {
            model: filter.chips
            delegate: AbstractButton {
                id: chip
                required property string name
                required property string kind
                required property bool selected
                objectName: "languageChip_" + (kind === "" ? "all" : kind)
                height: 34
                leftPadding: 14
                rightPadding: 14
                onClicked: filter.chosen(kind)
                contentItem: Text {
                    text: chip.name
                    font.pixelSize: 13
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                    color: chip.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 17
                    color: chip.selected ? AppTheme.colors.primary : "transparent"
                    border.width: chip.selected ? 0 : 1
                    border.color: AppTheme.colors.outlineVariant
                }
            }
        }
    }
}
