import QtQuick
import Veltrane

// The root view: the account gate above the application's root navigator, whose first route is the
// splash screen. Every route, sheet and dialog of the application lives inside that navigator, so the
// gate stands above all of them: the splash screen and everything after it exist only while a user
// is signed in. The transient messages lie over everything. The file picker's dialog opens from here.
Item {
    id: mainApp
    objectName: "mainApp"
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }

    Component {
        id: splashRoute
        SplashScreen {}
    }

    DesktopAccountGate {
        anchors.fill: parent
        child: Component {
            AppNavigator {
                objectName: "appNavigator"
                isRoot: true
                pages: DestinationPages {}
                Component.onCompleted: replaceAll("", splashRoute, {}, 0)
            }
        }
    }

    // Asked by a sync over whatever the application shows.
    SyncAccountQuestion {}

    MessageHostView {
        anchors.fill: parent
    }

    FilePickerHost {}
}
