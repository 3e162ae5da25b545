import QtQuick
import Veltrane

// The application's navigator and message host without the start-up, for the shell's view tests.
Item {
    id: harness
    width: 1280
    height: 800

    property alias navigator: navigator

    AppNavigator {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        pages: DestinationPages {}
    }

    MessageHostView {
        anchors.fill: parent
    }

    ReadingSettingsLauncher {
        id: readingSettings
    }

    Component {
        id: splashPage
        SplashScreen {}
    }

    function openWorkspace(index) {
        navigator.replaceAll("DesktopWorkspace", navigator.pages.workspace(),
                             { showTour: false, initialIndex: index }, 0)
    }
    function openRoute(index) {
        navigator.replaceAll(Destinations.routeName(index), navigator.pages.routePage(index), {}, 0)
    }
    function openSplash() {
        navigator.replaceAll("", splashPage, {}, 0)
    }
    function openReadingSettings() {
        return readingSettings.show(navigator)
    }
}
