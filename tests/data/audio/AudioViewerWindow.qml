import QtQuick
import Veltrane

// The reader's reading area for the audio screenshots: the chapter view, the chapter pills and the
// player bar above them, as the reader page lays them out.
Rectangle {
    width: 800
    height: 900
    color: AppTheme.scaffoldBackground

    BibleGlassBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: ColorProvider.glassUiEnabled
    }

    Item {
        anchors.fill: parent

        ChapterView {
            objectName: "chapterView"
            anchors.fill: parent
        }

        NavigationButtonsWidget {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            mainProvider: MainProvider
            blurSource: backdrop
            onNavigate: next => MainProvider.setCurrentIndex(MainProvider.currentIndex + (next ? 1 : -1))
        }

        AudioPlayerPopup {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 70 }
            blurSource: backdrop
        }
    }
}
