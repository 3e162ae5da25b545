import QtQuick
import Veltrane

// The application's root navigator, whose first route is the splash screen. The root view loads it
// beside its first frame (MainApp.qml): it names every page of the application.
AppNavigator {
    objectName: "appNavigator"
    isRoot: true
    pages: DestinationPages {}
    Component.onCompleted: replaceAll("", splashRoute, {}, 0)

    Component {
        id: splashRoute
        SplashScreen {}
    }
}
