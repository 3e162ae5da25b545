import QtQuick

// One route of an AppNavigator: a name (empty for an ordinary pushed page) and the page it shows,
// created from `page` with `pageProperties` when the route is made.
Item {
    id: route

    readonly property bool isRouteHost: true
    property string routeName
    property Component page
    property var pageProperties: ({})
    property Item pageItem: null

    Component.onCompleted: {
        if (!page)
            return
        const properties = Object.assign({ width: route.width, height: route.height }, pageProperties)
        pageItem = page.createObject(route, properties)
        if (pageItem) {
            pageItem.width = Qt.binding(() => route.width)
            pageItem.height = Qt.binding(() => route.height)
        } else {
            console.warn("Route " + routeName + " could not be built: " + page.errorString())
        }
    }
}
