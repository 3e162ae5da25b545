import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The verse card studio. Designing cards is not part of this version yet: the page shows the verse it
// was given and says so, with a way back.
Item {
    id: page
    objectName: "verseOfTheDayPage"

    property string text
    property string reference
    property int initialPresetIndex: 0
    property bool compact: false
    property bool pickerMode: false
    property AppNavigator navigator: null

    Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ToolBar {
            Layout.fillWidth: true
            implicitHeight: 56
            background: Rectangle { color: AppTheme.components.appBar.background }
            ToolButton {
                objectName: "verseCardBack"
                anchors.verticalCenter: parent.verticalCenter
                x: 4
                Accessible.name: AppMessages.t("common_back")
                contentItem: AppIcon { name: "chevron_left"; size: 26; color: AppTheme.components.appBar.foreground }
                onClicked: if (page.navigator) page.navigator.pop()
            }
        }
        PlaceholderContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: "palette"
            title: page.reference
            message: page.text + "\n\n" + AppMessages.t("placeholder_verse_card_message")
        }
    }
}
