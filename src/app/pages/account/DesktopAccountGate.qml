import QtQuick
import Veltrane
import QtQuick.Controls.Basic

// The account gate above everything the application's navigator shows. Until the session service has
// finished its start-up load it shows a progress indicator; while a session token is set, `child` (the
// application's navigator); otherwise a navigator of its own whose only route is the sign-in screen.
// Switching discards what was shown: signing out, or losing the token anywhere, takes every page,
// sheet and dialog of the application away at once, and a sign-in starts the application afresh.
Item {
    id: gate
    objectName: "desktopAccountGate"

    // Creates the content of the application's navigator; an empty box when unset.
    property Component child

    // What the gate shows: "progress", "application" or "signIn".
    readonly property string shown: !AuthService.isInitialized ? "progress"
                                    : AuthService.hasToken ? "application" : "signIn"

    Loader {
        anchors.fill: parent
        sourceComponent: gate.shown === "progress" ? progressPage
                         : gate.shown === "application" ? (gate.child ? gate.child : emptyBox)
                         : signInNavigator
    }

    Component {
        id: progressPage
        Rectangle {
            objectName: "accountGateProgress"
            color: AppTheme.scaffoldBackground
            BusyIndicator {
                anchors.centerIn: parent
                running: true
            }
        }
    }

    Component {
        id: emptyBox
        Item {}
    }

    Component {
        id: signInNavigator
        // Keyboard focus moves only among the sign-in screen's controls while it is shown.
        FocusScope {
            focus: true
            // By its file: a start with a session does not compile the sign-in screen.
            OnFirstUse { id: signInScreen; source: "AccountSignInScreen.qml" }
            StackView {
                id: signInStack
                objectName: "signInNavigator"
                anchors.fill: parent
                focus: true
                initialItem: signInScreen.component()
            }
        }
    }
}
