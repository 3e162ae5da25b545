import QtQuick

// One route of an AppNavigator: a name (empty for an ordinary pushed page) and the page it shows,
// created from `page` with `pageProperties` when the route is made, or made before (`madePage`). A page that declares `navigator`
// or `route` is given the navigator and this route. A focus scope: the page that asks for the focus
// (focus: true) has the keys while its route is current.
FocusScope {
    id: route

    property string routeName
    property Component page
    property var pageProperties: ({})
    property Item navigator: null
    property Item pageItem: null
    property Item madePage: null

    Component.onCompleted: {
        if (madePage) {
            madePage.parent = route
            pageItem = madePage
        } else if (page) {
            const properties = Object.assign({ width: route.width, height: route.height }, pageProperties)
            pageItem = page.createObject(route, properties)
        } else {
            return
        }
        if (!pageItem) {
            console.warn("Route " + routeName + " could not be built: " + page.errorString())
            return
        }
        pageItem.width = Qt.binding(() => route.width)
        pageItem.height = Qt.binding(() => route.height)
        if ("navigator" in pageItem)
            pageItem.navigator = route.navigator
        if ("route" in pageItem)
            pageItem.route = route
    }
}
