import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A main destination whose page this version does not offer yet, in the same frame as every main page:
// the exit scope, the destination frame with its bottom bar (floating when so set), the glass backdrop
// in glass mode, and a plain statement of what the page is and that it is not available yet, below what
// the page already offers (`topContent`).
AppExitScope {
    id: page

    property int destinationIndex: 0
    property string icon
    property string title
    property string message
    property Component action
    // What the page already offers, above the statement (optional).
    property Component topContent: null

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar
    isAmharic: ColorProvider.appLanguage === "am"

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        selectedIndex: page.destinationIndex
        navigator: page.navigator
        backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
        extendBody: page.floating
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: Math.min(page.destinationIndex, 4)
            floating: page.floating
            blurSource: backdrop
            navigator: page.navigator
            route: page.route
            insideDestinationPage: true
        }

        BibleGlassBackdrop {
            id: backdrop
            anchors.fill: parent
            visible: page.glass
        }

        Loader {
            id: topLoader
            objectName: "placeholderTop" + page.destinationIndex
            anchors.top: parent.top
            anchors.topMargin: active ? 16 : 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 640)
            active: page.topContent !== null
            sourceComponent: page.topContent
        }

        PlaceholderContent {
            objectName: "placeholder" + page.destinationIndex
            anchors.top: topLoader.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: frame.extendBody && frame.barShown
                                  ? Destinations.bottomExtent(Destinations.textScale, true, 0) : 0
            icon: page.icon
            title: page.title
            message: page.message
            action: page.action
        }
    }
}
