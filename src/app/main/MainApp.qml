import QtQuick
import Veltrane
import QtQuick.Controls.Basic

// The root view: the account gate above the application's root navigator. Every route, sheet and
// dialog of the application lives inside that navigator, so the gate stands above all of them.
Item {
    id: mainApp
    objectName: "mainApp"
    anchors.fill: parent

    // The routes of the application's navigator by name; "/" is its first route.
    readonly property var routes: ({
        "/": homeRoute
    })

    Component {
        id: homeRoute
        HomeRoutePlaceholder {}
    }

    DesktopAccountGate {
        anchors.fill: parent
        child: Component {
            StackView {
                objectName: "appNavigator"
                initialItem: mainApp.routes["/"]
            }
        }
    }
}
