import QtQuick
import Veltrane

// The reader's chrome and version sheets without the reader page, over the provided MainProvider:
// the app bar (narrow) or the desktop toolbar (wide) at the top, the chapter pills at the bottom.
Item {
    id: harness
    width: 1280
    height: 800

    property bool desktop: width >= 900
    property var audioPlayer: null
    property string selectedId: ""
    property int selections: 0
    // Set by a test: the callback sheet's handler waits until it is released.
    property bool holdSelection: false
    property var releaseSelection: null
    property var lastSheet: null

    AppBarWidget {
        id: appBar
        objectName: "appBar"
        visible: !harness.desktop
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: implicitHeight
        mainProvider: MainProvider
        blurSource: backdrop
        onVersionRequested: harness.openReaderSheet()
        AppIcon { name: "school"; size: 18; color: AppTheme.colors.primary }
        AppIcon { name: "tune"; size: 18; color: AppTheme.colors.primary }
    }

    DesktopReaderToolbar {
        id: toolbar
        visible: harness.desktop
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: ColorProvider.glassUiEnabled ? 12 : 0 }
        height: implicitHeight
        mainProvider: MainProvider
        blurSource: backdrop
        onVersionRequested: harness.openReaderSheet()
    }

    // A stand-in for the reading area, so that glass has something to blur.
    Item {
        id: backdrop
        anchors.fill: parent
        z: -1
        Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
        Column {
            anchors.centerIn: parent
            spacing: 10
            Repeater {
                model: 24
                Text {
                    text: "In the beginning God created the heaven and the earth."
                    font.pixelSize: 20
                    color: AppTheme.colors.onSurface
                }
            }
        }
    }

    NavigationButtonsWidget {
        objectName: "chapterPills"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        mainProvider: MainProvider
        audioPlayer: harness.audioPlayer
        blurSource: backdrop
        onNavigate: next => MainProvider.setCurrentIndex(MainProvider.currentIndex + (next ? 1 : -1))
    }

    VersionSheetLauncher { id: launcher }

    MessageHostView { anchors.fill: parent }

    function openReaderSheet() {
        lastSheet = launcher.showVersionSheet(harness, MainProvider, null)
        return lastSheet
    }

    function openSelectionSheet(selected, other, title) {
        lastSheet = launcher.showVersionSelectionSheet(harness, selected, other, id => {
            harness.selectedId = id
            harness.selections += 1
            if (!harness.holdSelection)
                return undefined
            return new Promise(resolve => { harness.releaseSelection = resolve })
        }, MainProvider, title)
        return lastSheet
    }
}
