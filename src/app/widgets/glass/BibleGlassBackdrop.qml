import QtQuick
import Veltrane

// The backdrop of glass pages: a faint diagonal wash of the theme's colours over the page background
// and four soft light bleeds near the edges, with the page (`content`) laid over it.
Item {
    id: backdrop

    default property alias content: pageHolder.data
    // The painted backdrop alone (what glass over the page may blur).
    readonly property Item backdropLayer: backdropLayerItem

    readonly property color background: AppTheme.scaffoldBackground
    readonly property bool dark: AppTheme.isDark

    Item {
        id: backdropLayerItem
        objectName: "glassBackdropLayer"
        anchors.fill: parent
        clip: true
        // A layer of its own, repainted apart from the page above it.
        layer.enabled: true

        // Painted once the backdrop is first shown (glass pages hide it while glass is off), and loaded
        // by file then: a page that never shows it does not load its effects.
        Loader {
            id: paint
            anchors.fill: parent
            active: false
            readonly property bool wanted: backdrop.visible
            onWantedChanged: if (wanted) active = true
            Component.onCompleted: {
                setSource("BibleGlassBackdropPaint.qml", { backdrop: backdrop })
                if (wanted)
                    active = true
            }
        }
    }

    Item {
        id: pageHolder
        anchors.fill: parent
    }
}
