import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The entry of a related Strong's number over the window: 600 wide and 80 % of the window's height, a
// header with the id and a close button, and the entry view below (from the lexicon alone; its
// occurrences loaded anew). Opening a verse from it closes it.
Popup {
    id: dialog
    objectName: "strongsEntryDialog"

    property string strongsId
    property var navigateHandler: null

    modal: true
    dim: true
    // The keys are its own while it is open: Escape closes it, not the panel under it.
    focus: true
    anchors.centerIn: Controls.Overlay.overlay
    width: Math.min(600, (parent ? parent.width : 600) - 32)
    height: (parent ? parent.height : 600) * 0.8
    padding: 0

    background: Rectangle {
        radius: 16
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            Label {
                objectName: "strongsEntryDialogTitle"
                Layout.fillWidth: true
                text: dialog.strongsId
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.titleMedium.fontWith(0, 800)
                color: AppTheme.colors.onSurface
            }
            AppIconButton { objectName: "strongsEntryDialogClose"; iconName: "close"; tip: AppMessages.t("common_close"); onClicked: dialog.close() }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.colors.outlineVariant }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: entryView.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            StrongsEntryDetails {
                id: entryView
                x: 20
                y: 20
                width: scroller.width - 40
                strongsId: dialog.strongsId
                entry: ({})
                navigateHandler: dialog.navigateHandler
                onVerseOpened: dialog.close()
            }
        }
    }
}
