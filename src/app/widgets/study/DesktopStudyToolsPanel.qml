import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reader's desktop study sidebar: the study center at the cross-references tab for the selected
// verse (a selection made by navigation does not count), else the current verse. A change of version
// or verse replaces the study center with a fresh one.
Rectangle {
    id: panel
    objectName: "desktopStudyToolsPanel"

    property MainProvider mainProvider
    // Hides the sidebar.
    property var closeHandler: null
    // Moves the reader to a study verse key.
    property var navigateHandler: null
    // Handed to the study center (see StudyCenterSheet).
    property Component strongsEntryDetails: null

    color: AppTheme.colors.surface

    StudyRoomState {
        id: room
        mainProvider: panel.mainProvider
    }

    function close() {
        if (typeof closeHandler === "function")
            closeHandler()
    }

    // One study center per identity: a new identity makes a new one.
    Repeater {
        model: room.sidebarIdentity !== "" ? [room.sidebarIdentity] : []
        StudyCenterSheet {
            required property string modelData
            objectName: "studyToolsCenter"
            width: panel.width
            height: panel.height
            mainProvider: panel.mainProvider
            verse: room.sidebarVerse
            comparisonVerses: room.sidebarComparisonVerses
            initialTab: 2
            // Renewed on every verse: a missing file is offered by the tab's button, not at each tap.
            offerDownloadsUnasked: false
            closeHandler: panel.close
            navigateHandler: panel.navigateHandler
            strongsEntryDetails: panel.strongsEntryDetails
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: room.sidebarIdentity === ""
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("study_tools_title")
                font.pixelSize: 18
                font.bold: true
                color: AppTheme.colors.onSurface
            }
            AppIconButton {
                objectName: "studyToolsClose"
                iconName: "close"
                tip: AppMessages.t("study_tools_close")
                onClicked: panel.close()
            }
        }
        Label {
            objectName: "studyToolsNoVerse"
            Layout.fillWidth: true
            Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: AppMessages.t("study_tools_select_verse")
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
