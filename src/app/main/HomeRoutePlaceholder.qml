import QtQuick
import Veltrane
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Stands in for the application's first route (the splash and the workspace) until they exist:
// shows that the application is open behind the account gate, and lets the user sign out.
Page {
    objectName: "homeRoutePlaceholder"

    background: Rectangle { color: AppTheme.scaffoldBackground }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            objectName: "mainAppTitle"
            Layout.alignment: Qt.AlignHCenter
            text: "Veltrane"
            font: AppTheme.text.headlineMedium.font
            color: AppTheme.colors.onSurface
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: AuthService.email
            textFormat: Text.PlainText
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Button {
            objectName: "signOutButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Sign out"
            onClicked: AuthService.startSignOut()
        }
    }
}
