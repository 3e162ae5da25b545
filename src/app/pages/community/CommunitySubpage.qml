import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The frame of a page the community screens push: a title bar with "Back" and the page's list below,
// beside the window's navigation sidebar on a wide window, as the community destination is.
Item {
    id: subpage

    property string title
    property AppNavigator navigator: null
    property RouteHost route: null
    readonly property bool glass: ColorProvider.glassUiEnabled
    default property alias content: body.data

    DestinationScaffold {
        anchors.fill: parent
        selectedIndex: 3
        navigator: subpage.navigator
        backgroundColor: "transparent"

        Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
        BibleGlassBackdrop { anchors.fill: parent; visible: subpage.glass }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            ToolBar {
                Layout.fillWidth: true
                implicitHeight: 56
                background: Rectangle { color: subpage.glass ? "transparent" : AppTheme.components.appBar.background }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 8
                    spacing: 8
                    AppIconButton {
                        objectName: "communitySubpageBack"
                        iconName: "chevron_left"
                        iconSize: 26
                        tint: AppTheme.components.appBar.foreground
                        tip: AppMessages.t("tour_back")
                        onClicked: if (subpage.navigator) subpage.navigator.pop()
                    }
                    Label {
                        objectName: "communitySubpageTitle"
                        Layout.fillWidth: true
                        text: subpage.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: AppTheme.text.titleLarge.fontWith(0, 700)
                        color: AppTheme.components.appBar.foreground
                    }
                }
            }
            Item {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
