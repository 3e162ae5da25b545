import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The hub's "Notes": the heading above the notes page.
Item {
    id: sheet
    objectName: "settingsNotesSheet"
    signal closeRequested()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
        radius: 20
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        spacing: 8
        Label {
            Layout.leftMargin: 24
            text: AppMessages.t("notes")
            font: AppTheme.text.titleLarge.fontWith(20, 700)
            color: AppTheme.colors.onSurface
        }
        NotesPage {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
