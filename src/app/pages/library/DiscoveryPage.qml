import QtQuick
import Veltrane

// Destination 2, the Library: the library sheet in the destination frame with its bottom bar, over the
// glass backdrop in glass mode (the sheet's lists then run under a floating bar).
AppExitScope {
    id: page
    objectName: "discoveryPage"

    // The section the page opens with; every caller passes "library", and the library sheet shows for any.
    property string destination: "library"
    // The page controller the library hands to the search page.
    readonly property QtObject pageController: QtObject { property int page: 0 }

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar
    isAmharic: ColorProvider.appLanguage === "am"

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        showNavigation: true
        navigator: page.navigator
        backgroundColor: page.glass ? "transparent" : AppTheme.scaffoldBackground
        extendBody: page.glass
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: 2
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

        LibrarySheet {
            anchors.fill: parent
            pageController: page.pageController
            navigator: page.navigator
        }
    }
}
