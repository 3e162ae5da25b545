import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A main destination whose page this version does not offer yet, in the same frame as every main page:
// the exit scope, the destination frame with its bottom bar (floating when so set), the glass backdrop
// in glass mode, and a plain statement of what the page is and that it is not available yet.
AppExitScope {
    id: page

    property int destinationIndex: 0
    property string icon
    property string title
    property string message
    property Component action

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

        PlaceholderContent {
            objectName: "placeholder" + page.destinationIndex
            anchors.fill: parent
            anchors.bottomMargin: frame.extendBody && frame.barShown
                                  ? Destinations.bottomExtent(Destinations.textScale, true, 0) : 0
            icon: page.icon
            title: page.title
            message: page.message
            action: page.action
        }
    }
}
