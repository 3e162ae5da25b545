import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// Destination 5 of the desktop workspace: the notes page in a frame of its own, titled "Notes".
AppExitScope {
    id: notesFrame
    isAmharic: false

    DestinationScaffold {
        anchors.fill: parent
        selectedIndex: 5
        showNavigation: true
        navigator: notesFrame.navigator
        appBar: ToolBar {
            implicitHeight: 56
            background: Rectangle { color: AppTheme.components.appBar.background }
            Label {
                anchors.centerIn: parent
                text: AppMessages.t("workspace_notes_title")
                font: AppTheme.components.appBar.titleStyle.font
                color: AppTheme.components.appBar.foreground
            }
        }

        NotesPage {
            anchors.fill: parent
        }
    }
}
