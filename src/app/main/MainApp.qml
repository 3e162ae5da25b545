import QtQuick
import Veltrane

// The root view: the account gate above the application's root navigator (ApplicationNavigator.qml),
// whose first route is the splash screen. Every route, sheet and dialog of the application lives
// inside that navigator, so the gate stands above all of them: the splash screen and everything after
// it exist only while a user is signed in. The transient messages lie over everything. The file picker's dialog opens from here.
Item {
    id: mainApp
    objectName: "mainApp"
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }

    DesktopAccountGate {
        anchors.fill: parent
        // Loaded from its file on the engine's loader thread, beside the first frame, which shows the
        // gate's progress page until the session is known (a declared component would load it first).
        child: Qt.createComponent("ApplicationNavigator.qml", Component.Asynchronous, mainApp)
    }

    // Asked by a sync over whatever the application shows; made only while it is asked. Named by its
    // file, as the message layer below, so that neither is compiled before the first frame.
    Loader {
        active: SyncService.accountQuestion
        source: "../widgets/account/SyncAccountQuestion.qml"
    }

    // The first frame shows no message: the layer is made beside it. A message given before then is
    // held by MessageHost and shown once the layer is there.
    Loader {
        anchors.fill: parent
        asynchronous: true
        source: "../widgets/common/MessageHostView.qml"
    }

    FilePickerHost {}
}
